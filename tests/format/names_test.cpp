// SPDX-License-Identifier: MIT
#include "format/names.h"

#include <gtest/gtest.h>

#include "support/rtf_support.h"
#include "support/test_support.h"

namespace torvel {
namespace {

using test::U8;

using Row = test::TextCase;

// Every expected value writes the family name in capitals between \b and \b0, then the initials in
// parentheses. The space after \b0 ends the control word, so the printed text has one space before
// "(". Tracing "Jane Q. Public": there is no comma, so the last word PUBLIC is the family name and
// the words before it give J and Q. In "Public, Jane Q." the part before the first comma is the
// family name.
TEST(Names, FormatPersonNameGivesBoldCapitalsAndInitials) {
  // Text is UTF-16, so writing 0xD800 over the first code unit leaves a high surrogate followed by
  // a comma, with which it cannot form a pair. The expected value takes that same unit from the
  // input, so no literal is needed for it.
  Text loneSurrogate = u"x, y";
  loneSurrogate[0] = 0xD800;  // a high surrogate with no low one passes through unchanged
  // The rows are grouped by what they pin down: order of family and given names, suffixes kept
  // upright after the family name, dotted or run-together initials, particles written after the
  // given names that move to the front of the family name, loose punctuation, upper-casing and RTF
  // escaping. ß has no single upper-case letter, so it stays ß, and an input that is empty, blank
  // or only a comma writes nothing.
  const Row rows[] = {
      {"given names first", u"Jane Q. Public", u"\\b PUBLIC\\b0  (J Q)"},
      {"family first", u"Public, Jane Q.", u"\\b PUBLIC\\b0  (J Q)"},
      {"lower case", u"public, jane", u"\\b PUBLIC\\b0  (J)"},
      {"hyphenated given name is one initial", u"Jean-Paul Sartre", u"\\b SARTRE\\b0  (J)"},
      {"particles kept in a family-first name", u"de la Cruz, Juan", u"\\b DE LA CRUZ\\b0  (J)"},
      {"particles become initials otherwise", u"Juan de la Cruz", u"\\b CRUZ\\b0  (J D L)"},
      {"one word", u"Plato", u"\\b PLATO\\b0 "},
      {"family name and comma only", u"Public,", u"\\b PUBLIC\\b0 "},
      {"corporate name ending in a comma", u"World Health Organization,", u"\\b WORLD HEALTH ORGANIZATION\\b0 "},
      {"corporate name with a comma of its own", u"Adobe Systems, Inc.,", u"\\b ADOBE SYSTEMS, INC.\\b0 "},
      {"empty family name", u", Jane", u" (J)"},
      {"further commas stay in the given part", u"Public, Jane, Q.", u"\\b PUBLIC\\b0  (J Q)"},
      // A suffix is never an initial: it follows the family name, upright, as written.
      {"suffix between family and given names", u"Costa, Jr., P. T.", u"\\b COSTA\\b0  Jr. (P T)"},
      {"suffix after the given names", u"Yumul, G. P., Jr.", u"\\b YUMUL\\b0  Jr. (G P)"},
      {"given family, suffix", u"Paul T. Costa, Jr.", u"\\b COSTA\\b0  Jr. (P T)"},
      {"family and suffix only", u"Costa, Sr", u"\\b COSTA\\b0  Sr"},
      {"numeral suffix", u"Rockefeller, John D., III", u"\\b ROCKEFELLER\\b0  III (J D)"},
      {"suffix in capitals", u"Heck, K. L., JR.", u"\\b HECK\\b0  JR. (K L)"},
      {"V is an initial, not a numeral", u"Smith, John, V", u"\\b SMITH\\b0  (J V)"},
      {"ordinal suffix after the given names", u"Smith, John, 3rd", u"\\b SMITH\\b0  3rd (J)"},
      {"ordinal suffixes 2nd and 4th", u"Smith, 2nd, John", u"\\b SMITH\\b0  2nd (J)"},
      {"ordinal suffix of a name given first", u"John Smith, 4th", u"\\b SMITH\\b0  4th (J)"},
      // Given names written as initials with full stops give one initial a letter.
      {"dotted initials", u"Anderson, T.W.", u"\\b ANDERSON\\b0  (T W)"},
      {"dotted initials given first", u"T.W. Anderson", u"\\b ANDERSON\\b0  (T W)"},
      {"dotted initials after a given name", u"Peters, Sanne A.E.", u"\\b PETERS\\b0  (S A E)"},
      {"dotted initials without the last stop", u"Peters, A.E", u"\\b PETERS\\b0  (A E)"},
      {"lower-case dotted initials", u"Peters, a.e.", u"\\b PETERS\\b0  (A E)"},
      {"an abbreviated name is one initial", u"More, Th.", u"\\b MORE\\b0  (T)"},
      {"hyphenated initials are one", u"Kang, J.-H.", u"\\b KANG\\b0  (J)"},
      {"initials after the family name, as Embase writes names", u"Cerfolio R.J.", u"\\b CERFOLIO\\b0  (R J)"},
      {"one initial after a family name of several words", u"van der Poel W.", u"\\b VAN DER POEL\\b0  (W)"},
      {"initials alone are a family name", u"R.J.", u"\\b R.J.\\b0 "},
      {"initials run together", u"Feldmann, RM", u"\\b FELDMANN\\b0  (R M)"},
      {"initials run together after a given name", u"Johnson, Alistair EW", u"\\b JOHNSON\\b0  (A E W)"},
      {"a name in capitals is a name", u"LI, JO", u"\\b LI\\b0  (J)"},
      {"five capitals are a name", u"Smith, JOHNS", u"\\b SMITH\\b0  (J)"},
      {"a numeral after the given names is a suffix", u"Dengah, H. J. Fran\u00E7ois II", u"\\b DENGAH\\b0  II (H J F)"},
      {"Jr after the given names", u"Smith, John A Jr", u"\\b SMITH\\b0  Jr (J A)"},
      {"dotted initials with an accent of their own", u"Shreter, Y.G\u0303.", u"\\b SHRETER\\b0  (Y G)"},
      // Google Scholar writes a particle after the given names; it leads the family name.
      {"particle after initials", u"Wesenbeeck, B. K. van", u"\\b VAN WESENBEECK\\b0  (B K)"},
      {"two particles after initials", u"Wal, D. van der", u"\\b VAN DER WAL\\b0  (D)"},
      {"particle after a given name", u"Ermgassen, Philine S. E. zu", u"\\b ZU ERMGASSEN\\b0  (P S E)"},
      {"capitalised particles", u"Goot, F. Van Der", u"\\b VAN DER GOOT\\b0  (F)"},
      {"capitalised particle after initials", u"Roux, X. Le", u"\\b LE ROUX\\b0  (X)"},
      {"capitalised word after a given name stays a name", u"Nguyen, Thi Van", u"\\b NGUYEN\\b0  (T V)"},
      {"a particle alone is a given name", u"Smith, Van", u"\\b SMITH\\b0  (V)"},
      {"a particle before the given names stays", u"Souza, de Maria", u"\\b SOUZA\\b0  (D M)"},
      // Given names written loosely.
      {"second half of a hyphenated name", u"Bonard, J. -M.", u"\\b BONARD\\b0  (J)"},
      {"a stray full stop before an initial", u"Nanayakkara, S .U.", u"\\b NANAYAKKARA\\b0  (S U)"},
      {"a word of punctuation alone", u"Kowalczyk, S. P. ;", u"\\b KOWALCZYK\\b0  (S P)"},
      {"a name in parentheses is another form", u"Sandvik, Fatemeh (Shadi)", u"\\b SANDVIK\\b0  (F)"},
      {"a longer form in parentheses", u"Du Bois, W. E. B. (William Edward Burghardt)", u"\\b DU BOIS\\b0  (W E B)"},
      {"no-break spaces part the words", u"Prasetya, Mochyudho\u00A0E", u"\\b PRASETYA\\b0  (M E)"},
      {"no-break space before the family name", u"Jane\u00A0Public", u"\\b PUBLIC\\b0  (J)"},
      // Family names and initials use full simple case mapping, unlike every other upper-casing.
      {"umlaut upper-cased", u"Müller, Hans", u"\\b MÜLLER\\b0  (H)"},
      {"accented initial upper-cased", u"Durand, élodie", u"\\b DURAND\\b0  (É)"},
      {"other scripts", u"Ærø, ñandú", u"\\b ÆRØ\\b0  (Ñ)"},
      {"simple mapping keeps the length of sharp s", u"Straße, ß", u"\\b STRAßE\\b0  (ß)"},
      {"dotless i without a locale", u"ışık, i", u"\\b IŞIK\\b0  (I)"},
      {"surrogate pairs are one character", u"\U00010428\U0001042F, \U00010428x",
       u"\\b \U00010400\U00010407\\b0  (\U00010400)"},
      {"lone surrogate", loneSurrogate, Text(u"\\b ") + loneSurrogate.substr(0, 1) + u"\\b0  (Y)"},
      {"brace initial escaped", u"Public, {Jane}", u"\\b PUBLIC\\b0  (\\{)"},
      {"braces in the family name escaped", u"{Barnes}, Jo", u"\\b \\{BARNES\\}\\b0  (J)"},
      {"initial of punctuation", u"Public, \"Jane\"", u"\\b PUBLIC\\b0  (\")"},
      {"family name from a last word starting with a tab", u"Jane \tPublic", u"\\b PUBLIC\\b0  (J)"},
      {"control initial trimmed at the end", u"Public, Jane \x01x", u"\\b PUBLIC\\b0  (J)"},
      {"control initial kept inside", u"Public, Jane \x01x Quincy", u"\\b PUBLIC\\b0  (J   Q)"},
      {"empty", u"", u""},
      {"all blank", u"   ", u""},
      {"comma only", u",", u""},
  };
  // Every row runs even after an earlier one fails, and the trace adds the row's label to each
  // failure.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    // RtfOf returns bytes, so U8 turns the UTF-16 expectation into UTF-8 before comparing. Letters
    // such as Ü and the supplementary characters of the surrogate-pair row are therefore compared
    // by their UTF-8 encoding.
    EXPECT_EQ(test::RtfOf([&](ReferenceSink& out) { FormatPersonName(out, row.input); }), U8(row.expected));
  }
}

// Names are joined according to how many there are. One name stands alone, two are joined by " and
// ", and three or more take ", " with ", and " before the last, as in the four-name row: B, D, F,
// and H. An empty name still takes its place and its separators, which gives ", , and " in the
// middle row. A last entry of "others" (any case, surrounding blanks trimmed) or "et al." is
// written as "et al." after a comma, even after a single name. Anywhere else, "others" is an
// ordinary name.
TEST(Names, FormatNameListJoinsWithCommasAndAnd) {
  // The names are views into string literals, which last for the whole program, so the views stay
  // valid once the rows are built.
  struct ListRow {
    const char* label;
    std::vector<TextView> names;
    Text expected;
  };
  // The "none" row checks that an empty list writes nothing at all, not even a separator.
  const ListRow rows[] = {
      {"none", {}, u""},
      {"one", {u"Jane Q. Public"}, u"\\b PUBLIC\\b0  (J Q)"},
      {"two", {u"Jane Q. Public", u"Richard Roe"}, u"\\b PUBLIC\\b0  (J Q) and \\b ROE\\b0  (R)"},
      {"three with a serial comma",
       {u"Jane Q. Public", u"Richard Roe", u"John Doe"},
       u"\\b PUBLIC\\b0  (J Q), \\b ROE\\b0  (R), and \\b DOE\\b0  (J)"},
      {"four", {u"A B", u"C D", u"E F", u"G H"}, u"\\b B\\b0  (A), \\b D\\b0  (C), \\b F\\b0  (E), and \\b H\\b0  (G)"},
      {"name without initials", {u"Plato", u"Richard Roe"}, u"\\b PLATO\\b0  and \\b ROE\\b0  (R)"},
      {"empty name keeps its separator", {u"Jane Q. Public", u""}, u"\\b PUBLIC\\b0  (J Q) and "},
      {"empty name in the middle", {u"A B", u"", u"C D"}, u"\\b B\\b0  (A), , and \\b D\\b0  (C)"},
      // BibTeX's "and others", and what RIS exporters write for it, end the list.
      {"others after one name", {u"Doe, Jane", u"others"}, u"\\b DOE\\b0  (J), et al."},
      {"et al. after two names", {u"A B", u"C D", u"et al."}, u"\\b B\\b0  (A), \\b D\\b0  (C), et al."},
      {"Others in capitals", {u"A B", u"  OTHERS "}, u"\\b B\\b0  (A), et al."},
      {"others alone", {u"others"}, u"et al."},
      {"others not last is a name", {u"others", u"A B"}, u"\\b OTHERS\\b0  and \\b B\\b0  (A)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    // FormatNameList is given the whole vector, so the separators it picks depend on how many
    // names there are, empty ones included.
    EXPECT_EQ(test::RtfOf([&](ReferenceSink& out) { FormatNameList(out, row.names); }), U8(row.expected));
  }
}

}  // namespace
}  // namespace torvel
