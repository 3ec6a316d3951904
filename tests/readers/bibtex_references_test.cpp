// SPDX-License-Identifier: MIT
// BibTeX as users write it, checked on the formatted reference: TeX notation, names with
// braces, string macros and the fields that references need.
#include <gtest/gtest.h>

#include <string>

#include "format/format_entry.h"
#include "readers/bibtex_reader.h"
#include "support/cases.h"
#include "support/rtf_support.h"
#include "support/test_support.h"

namespace torvel {
namespace {

using test::U8;

// The formatted reference of every record read from `bib`, joined by "\n".
std::string References(const std::string& bib) {
  // ReadBibTeX fills the list from the text; its returned count is not needed here, since every
  // record in the list is formatted.
  EntryList list;
  ReadBibTeX(bib, list);
  // A fixed date keeps output that depends on today stable: online references print it as
  // "(Retrieved on Jan 15, 2024)".
  const Today today = EnglishToday(2024, 1, 15);
  std::string out;
  int number = 0;
  for (const auto& entry : list) {
    // The separator goes only between references, so one record gives no trailing newline and a
    // text without records gives "".
    if (number > 0) out += "\n";
    // Numbers count from 1 in list order, which gives the "1. " that starts every expected
    // reference here.
    out += test::ParagraphRtf(entry, ++number, today);
  }
  return out;
}

// One case: label names the case in failure traces, value is the BibTeX text placed in a field,
// and shown is the text expected for it in the reference.
struct Row {
  const char* label;
  std::string value;
  std::string shown;
};

// The title of an article without journal is the reference's only text: "1. . TITLE. . ."
TEST(BibTeXReferences, TexNotationInTitles) {
  // Each row's value becomes the whole title; shown is the UTF-8 text expected once TeX accents,
  // special letters, dashes, quotes, braces and commands are resolved, with braces the text really
  // holds kept RTF-escaped as "\{" and "\}".
  const Row rows[] = {
      {"umlaut", R"(M\"uller)", "Müller"},
      {"acute", R"(caf\'e)", "café"},
      {"grave", R"(\`a la)", "à la"},
      {"circumflex", R"(h\^otel)", "hôtel"},
      {"tilde accent", R"(Espa\~na)", "España"},
      {"macron", R"(\=a)", "ā"},
      {"dot above", R"(\.Zory)", "Żory"},
      {"breve", R"(Erdo\u{g}an)", "Erdoğan"},
      {"caron", R"(\v{S}koda)", "Škoda"},
      {"double acute", R"(Erd\H{o}s)", "Erdős"},
      {"cedilla", R"(Fran\c{c}ais)", "Français"},
      {"ogonek", R"(\k{a})", "ą"},
      {"ring", R"(\r{u})", "ů"},
      {"dot below", R"(\d{s})", "ṣ"},
      {"line below", R"(\b{b})", "ḇ"},
      {"accent in braces", R"(M{\"u}ller)", "Müller"},
      {"braced argument", R"(M\"{u}ller)", "Müller"},
      {"blank before the letter", R"(M{\" u}ller)", "Müller"},
      {"letter accent with a blank", R"({\v S}koda)", "Škoda"},
      {"letter accent doubly braced", R"({\v{S}}koda)", "Škoda"},
      {"accent on a dotless i", R"(Anton{\'\i}n)", "Antonín"},
      {"accent on a braced dotless i", R"(na\"{\i}ve)", "naïve"},
      {"no precomposed letter", R"({\=P}ot)", "P\xCC\x84ot"},
      {"accent with nothing to sit on", R"(\~{})", "~"},
      {"sharp s", R"(Stra\ss e)", "Straße"},
      {"ligatures", R"({\ae} \AE{} \oe{} \OE)", "æ Æ œ Œ"},
      {"slashed o", R"(S{\o}ren \O)", "Søren Ø"},
      {"ring a", R"(\aa{} \AA)", "å Å"},
      {"barred l", R"(\L{}\'od\'z \l)", "Łódź ł"},
      {"dotless i and j", R"(\i{} \j)", "ı ȷ"},
      {"escapes", R"(\& \% \$ \# \_)", "& % $ # _"},
      {"escaped braces stay as braces", R"(\{x\})", "\\{x\\}"},
      {"tie", "J.~Doe",
       "J.\xC2\xA0"
       "Doe"},
      {"en dash", "1990--2000", "1990–2000"},
      {"em dash", "yes---no", "yes—no"},
      {"single hyphen", "so-called", "so-called"},
      {"quotes", "``quoted''", "“quoted”"},
      {"case protection", "{DNA} repair", "DNA repair"},
      {"nested braces", "{{The} {LaTeX} Book}", "The LaTeX Book"},
      {"unknown command keeps its argument", R"(\emph{word} and \textbf{bold})", "word and bold"},
      {"unknown declaration", R"({\em word} end)", "word end"},
      {"unknown command without argument", R"(a \relax b)", "a b"},
      {"sorting key is not printed", R"({\noopsort{1973b}}Title)", "Title"},
      {"logo", R"(The \LaTeX\ Companion)", "The LaTeX Companion"},
      {"formula", R"(The $\lambda$-calculus in $O(n \log n)$)", "The λ-calculus in O(n log n)"},
      {"line breaks and runs of blanks", "A long\n      title", "A long title"},
      {"lone backslash at the end", "A\\", "A"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    // The raw string goes inside one pair of braces, so a row's own braces are nested ones, as TeX
    // case protection writes them.
    EXPECT_EQ(References("@article{k, title = {" + row.value + "}}"), "1. . " + row.shown + ". . .");
  }
}

// Addresses are printed as written: only commands and braces are TeX in them.
TEST(BibTeXReferences, AddressesStayVerbatim) {
  // Unlike a title, an address keeps "~", "--" and "$" as characters; escapes and accent commands
  // are still resolved, and a line break with its indentation becomes one blank.
  const Row rows[] = {
      {"tilde, dashes, dollar", R"(http://x.org/~ada/a_b--c?q=$2$)", "http://x.org/~ada/a_b--c?q=$2$"},
      {"escapes", R"(http://x.org/\~ada/a\_b?q=1\&r=2\%20)", "http://x.org/~ada/a_b?q=1&r=2%20"},
      {"accent", R"(http://x.org/{\"u}ber.html)", "http://x.org/über.html"},
      {"wrapped list", "http://a.org/1;\n      http://b.org/2", "http://a.org/1; http://b.org/2"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    // An @online record with only a url prints it, followed by the retrieval date that References
    // fixes.
    EXPECT_EQ(References("@online{k, url = {" + row.value + "}}"),
              "1. . " + row.shown + ". (Retrieved on Jan 15, 2024).");
  }
}

TEST(BibTeXReferences, DeepAccentNestingStaysBounded) {
  std::string deep;
  // Each repetition adds three characters, a backslash, a quote and an opening brace, so 20000
  // accents nest 20000 levels deep around one letter, closed by 20000 braces: 80001 characters in
  // all.
  for (int i = 0; i < 20000; ++i) deep += "\\\"{";
  deep += "u";
  for (int i = 0; i < 20000; ++i) deep += "}";
  const std::string shown = References("@article{k, title = {" + deep + "}}");
  // The search starts at index 2, past "1.", so any later backslash, whether a TeX command left in
  // place or an RTF code, fails the test; only the first 80 characters are printed on failure.
  EXPECT_EQ(shown.find('\\', 2), std::string::npos) << shown.substr(0, 80);
}

// Authors of the same article: "1. NAMES. T. . .", the full stop after the names left out when
// they end in one.
TEST(BibTeXReferences, NamesWithBracesAndAccents) {
  // Family names come out uppercased between the RTF bold codes "\b" and "\b0", given names as
  // initials in parentheses; a fully braced name stays whole as one corporate name with no
  // initials, and a braced "and" is a word of a name rather than a separator, so "Jane {and} Doe"
  // gives the initials J A.
  const Row rows[] = {
      {"accent in the family name", R"(M{\"u}ller, Hans)", "\\b MÜLLER\\b0  (H)."},
      {"accented given name first", R"({\'E}lodie Durand)", "\\b DURAND\\b0  (É)."},
      {"braced accent command", R"({\v{S}}koda, Jan)", "\\b ŠKODA\\b0  (J)."},
      {"corporate name", "{World Health Organization}", "\\b WORLD HEALTH ORGANIZATION\\b0 ."},
      {"corporate name with a comma", "{Adobe Systems, Inc.}", "\\b ADOBE SYSTEMS, INC.\\b0 "},
      {"corporate name with and", "{Barnes and Noble} and Doe, Jane",
       "\\b BARNES AND NOBLE\\b0  and \\b DOE\\b0  (J)."},
      {"and inside braces of a name", "Jane {and} Doe", "\\b DOE\\b0  (J A)."},
      {"braced family name of two words", "Ludwig {van Beethoven}", "\\b VAN BEETHOVEN\\b0  (L)."},
      {"tie between given names", "Donald~E. Knuth", "\\b KNUTH\\b0  (D E)."},
      {"three names", "Doe, Jane and Roe, R. and {ACME}", "\\b DOE\\b0  (J), \\b ROE\\b0  (R), and \\b ACME\\b0 ."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(References("@article{k, author = {" + row.value + "}, title = {T}}"), "1. " + row.shown + " T. . .");
  }
}

// What the lists of real libraries hold: "and others", name suffixes, page ranges.
TEST(BibTeXReferences, OthersSuffixesAndPages) {
  // Each value is a complete "field = value" text placed before the title: "others" becomes "et
  // al.", a suffix such as "Jr." follows the family name, and a page range with equal ends prints
  // as one page.
  const Row rows[] = {
      {"and others", "author = {Doe, Jane and Roe, R. and others}",
       "1. \\b DOE\\b0  (J), \\b ROE\\b0  (R), et al. T. . ."},
      {"braced Others is others too", "author = {Doe, Jane and {Others}}", "1. \\b DOE\\b0  (J), et al. T. . ."},
      {"suffix between family and given names", "author = {Costa, Jr., P. T.}", "1. \\b COSTA\\b0  Jr. (P T). T. . ."},
      {"end page longer than the start", "pages = {1--10}", "1. . T. . p1-10."},
      {"single page as a range", "pages = {1395--1395}", "1. . T. . p1395."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(References("@article{k, " + row.value + ", title = {T}}"), row.shown);
  }
}

TEST(BibTeXReferences, StringMacros) {
  // Unlike Row, each case holds the whole BibTeX text, so it can define macros with @string
  // entries before the record that uses them.
  const struct {
    const char* label;
    std::string bib;
    std::string shown;
  } rows[] = {
      {"bare macro", "@string{jss = {Journal of Soil Studies}}\n@article{k, title = {T}, journal = jss}",
       "1. . T. \\i Journal of Soil Studies\\i0 . ."},
      {"name in any case", "@STRING{JSS = \"J. Soil\"}\n@article{k, title = {T}, journal = Jss}",
       "1. . T. \\i J. Soil\\i0 . ."},
      {"parenthesised definition", "@string(jss = {J. Soil})\n@article{k, title = {T}, journal = jss}",
       "1. . T. \\i J. Soil\\i0 . ."},
      {"concatenation with a macro",
       "@string{j = {Journal}}\n@article{k, title = {T}, journal = j # \" of \" # {Soil}}",
       "1. . T. \\i Journal of Soil\\i0 . ."},
      {"macro defined by a macro", "@string{a = {Soil}}\n@string{b = \"Journal of \" # a}\n@article{k, journal = b}",
       "1. . . \\i Journal of Soil\\i0 . ."},
      {"number and macro as value", "@string{v = 12}\n@article{k, journal = {J}, volume = v, number = 3}",
       "1. . . \\i J\\i0 . 12, 3; ."},
      {"later definition wins", "@string{j = {Old}}\n@string{j = {New}}\n@article{k, journal = j}",
       "1. . . \\i New\\i0 . ."},
      {"list grown from itself",
       "@string{l = {A}}\n@string{l = l # {, B}}\n@string{L = L # \", C\"}\n@article{k, journal = l}",
       "1. . . \\i A, B, C\\i0 . ."},
      {"macro doubled from itself", "@string{l = {A}}\n@string{l = l # l}\n@article{k, journal = l}",
       "1. . . \\i AA\\i0 . ."},
      {"growing a macro not yet defined keeps its name", "@string{l = l # {x}}\n@article{k, journal = l}",
       "1. . . \\i lx\\i0 . ."},
      {"undefined macro stays as its name", "@article{k, title = {T}, journal = jsoil}", "1. . T. \\i jsoil\\i0 . ."},
      {"macro with TeX inside", "@string{j = {Z. f{\\\"u}r Physik}}\n@article{k, journal = j}",
       "1. . . \\i Z. für Physik\\i0 . ."},
      {"comma inside a string value", "@string{pub = {Wiley, New York}}\n@book{k, title = {T}, publisher = pub}",
       "1. . \\i T\\i0 . Wiley, New York."},
      {"month macro", "@article{k, journal = {J}, year = 2020, month = mar}", "1. . . \\i J\\i0 . 2020, Mar, ."},
      {"month macro with a day", "@article{k, journal = {J}, year = 2020, month = \"10~\" # jan}",
       "1. . . \\i J\\i0 . 2020, Jan, ."},
      {"macro in an author list", "@string{me = {Doe, Jane}}\n@article{k, author = me # { and Roe, R.}, title = {T}}",
       "1. \\b DOE\\b0  (J) and \\b ROE\\b0  (R). T. . ."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    // Journal names print in italics between "\i" and "\i0". Per the rows, macro names match in
    // any case, a later @string replaces an earlier one and may use its previous value, and an
    // undefined macro prints its own name; month macros print as "Mar" or "Jan", and a day joined
    // before them is dropped.
    EXPECT_EQ(References(row.bib), row.shown);
  }
}

// Whole references of every kind, from example files (heading, BibTeX, ".", reference).
TEST(BibTeXReferences, FollowsReferenceCases) {
  // Both case files live under the test data folder's "cases" directory; each case supplies a
  // heading, its BibTeX input and the expected reference.
  for (const char* file : {"bibtex_references.txt", "bibtex_crossref.txt"})
    for (const test::Case& c : test::ReadCases(std::string(TORVEL_TEST_DATA_DIR) + "/cases/" + file)) {
      // Failures point at the case's own file and line, labelled with its heading, rather than at
      // this loop.
      testing::ScopedTrace trace(c.file.c_str(), c.line, c.heading);
      EXPECT_EQ(References(c.input), c.Expected());
    }
}

// What TeX notation leaves behind: a backslash or a brace that is not an escaped one.
bool ShowsTex(const std::string& rtf) {
  // Only backslashes matter: RTF writes a literal brace or backslash of the text with a backslash
  // before it, and its control words as a backslash followed by letters.
  for (std::size_t i = 0; i < rtf.size(); ++i) {
    if (rtf[i] != '\\') continue;
    // Past the end the next character counts as a blank, so a lone backslash at the very end is
    // reported as TeX.
    const char next = i + 1 < rtf.size() ? rtf[i + 1] : ' ';
    if (next == '{' || next == '}') {
      ++i;  // a brace the text holds, escaped for RTF: not ours to judge here
      continue;
    }
    if (next == '\\') return true;  // a backslash in the text
    // Our own codes: \b, \b0, \i, \i0 and the like.
    std::size_t j = i + 1;
    while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j]))) ++j;
    // A backslash followed by neither a brace, a backslash nor a letter, as in a leftover "\'"
    // accent, counts as TeX notation.
    if (j == i + 1) return true;
  }
  return false;
}

TEST(BibTeXReferences, RealFilesShowNoTexNotation) {
  const Today today = EnglishToday(2024, 1, 15);
  // Four real BibTeX files from the test data's "bib" folder; every entry of each is formatted
  // with the same fixed date that References uses.
  for (const char* file : {"xampl.bib", "btxdoc.bib", "biblatex-examples.bib", "serif.bib"}) {
    SCOPED_TRACE(file);
    EntryList list;
    LoadBibTeX(std::string(TORVEL_TEST_DATA_DIR) + "/bib/" + file, list);
    int number = 0;
    for (const auto& entry : list) {
      // Each entry's RTF is checked twice below: by ShowsTex, and for any RTF-escaped brace, which
      // ShowsTex passes over.
      const std::string rtf = test::ParagraphRtf(entry, ++number, today);
      // Escaped braces are text, not TeX: none of these files asks for a literal brace.
      EXPECT_FALSE(ShowsTex(rtf) || rtf.find("\\{") != std::string::npos || rtf.find("\\}") != std::string::npos)
          << rtf;
    }
  }
}

// Journals, books and proceedings that contain a work, and the universities and bodies
// that issue theses and reports, all reach the reference.
TEST(BibTeXReferences, RealFilesShowContainersAndIssuers) {
  const Today today = EnglishToday(2024, 1, 15);
  for (const char* file : {"xampl.bib", "btxdoc.bib", "biblatex-examples.bib", "serif.bib"}) {
    SCOPED_TRACE(file);
    EntryList list;
    LoadBibTeX(std::string(TORVEL_TEST_DATA_DIR) + "/bib/" + file, list);
    int number = 0;
    for (const auto& entry : list) {
      const std::string rtf = test::ParagraphRtf(entry, ++number, today);
      const TextView ty = entry.GetOne(u"TY");
      // Only theses (THES) and reports (RPRT) have their PB field checked below.
      const bool issued = ty == u"THES" || ty == u"RPRT";
      for (const char16_t* tag : {u"JO", u"BT", u"C3", u"PB"}) {
        const std::string value = U8(entry.GetOne(tag));
        // Wrapping the literal in std::u16string_view makes == compare characters; comparing the
        // two char16_t pointers directly would compare addresses. Empty fields are skipped, as are
        // publishers of other types.
        if (value.empty() || (tag == std::u16string_view(u"PB") && !issued)) continue;
        // A book's booktitle is its own title again (in biblatex's proceedings), not a container.
        if (tag == std::u16string_view(u"BT") && ty == u"BOOK") continue;
        // The stored value, converted to UTF-8, must appear as written somewhere in the entry's
        // RTF.
        EXPECT_NE(rtf.find(value), std::string::npos) << U8(tag) << " " << value << " in " << rtf;
      }
    }
  }
}

}  // namespace
}  // namespace torvel
