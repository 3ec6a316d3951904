// SPDX-License-Identifier: MIT
#include "format/names.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <vector>

#include "text/person_name.h"

namespace torvel {

namespace {

// One character of a family name or an initial, as a code point: a surrogate pair is one.
char32_t CodePointAt(TextView s, std::size_t& i) {
  const char16_t c = s[i++];
  if (U16_IS_LEAD(c) && i < s.size() && U16_IS_TRAIL(s[i])) {
    return static_cast<char32_t>(U16_GET_SUPPLEMENTARY(c, s[i++]));
  }
  return c;
}

// Full simple case mapping, so "Müller" gives MÜLLER; tags and types elsewhere stay ASCII-only.
char32_t ToUpper(char32_t c) {
  if (c < 0x80) return UpperAscii(static_cast<char16_t>(c));
  return static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
}

// Appends the code point as one or two code units; returns how many.
std::size_t PutCodePoint(char16_t* at, char32_t c) {
  if (c <= 0xFFFF) {
    at[0] = static_cast<char16_t>(c);
    return 1;
  }
  at[0] = static_cast<char16_t>(U16_LEAD(c));
  at[1] = static_cast<char16_t>(U16_TRAIL(c));
  return 2;
}

char32_t InitialOf(TextView word) {
  std::size_t i = 0;
  return ToUpper(CodePointAt(word, i));
}

// The family name upper-cased, written in pieces through a small buffer: no allocation.
void WriteUpper(ReferenceSink& out, TextView family) {
  char16_t buf[64];
  std::size_t used = 0;
  for (std::size_t i = 0; i < family.size();) {
    if (used + 2 > std::size(buf)) {
      out.Write(TextView(buf, used));
      used = 0;
    }
    used += PutCodePoint(buf + used, ToUpper(CodePointAt(family, i)));
  }
  out.Write(TextView(buf, used));
}

// How many initials `word` gives: one a letter of initials written with full stops ("T.W.",
// "T.W"), else one; a hyphenated name ("Jean-Paul", "J.-P.") is one.
std::size_t InitialCount(TextView word) {
  std::size_t letters = 0, i = 0;
  while (i < word.size()) {
    const char32_t c = CodePointAt(word, i);
    if (!u_isalpha(static_cast<UChar32>(c))) return 1;
    ++letters;
    while (i < word.size() && u_charType(word[i]) == U_NON_SPACING_MARK) ++i;  // an accent of its own
    if (i == word.size()) break;
    if (word[i++] != u'.') return 1;
  }
  return letters >= 2 ? letters : 1;
}

// The n-th initial of `word` (see InitialCount): the n-th letter of dotted initials.
char32_t InitialAt(TextView word, std::size_t n) {
  std::size_t i = 0;
  char32_t c = CodePointAt(word, i);
  for (; n > 0; --n) {
    while (word[i] != u'.') ++i;  // past the accents to the full stop
    ++i;
    c = CodePointAt(word, i);
  }
  return ToUpper(c);
}

// Whether `word` holds a letter or a digit: a lone ";" or "&" is no name.
bool HasLetterOrDigit(TextView word) {
  for (std::size_t i = 0; i < word.size();)
    if (u_isalnum(static_cast<UChar32>(CodePointAt(word, i)))) return true;
  return false;
}

// The initials of the given names. A name in parentheses ("Fatemeh (Shadi)") is another form of
// the names before it, and "-M." after "J." the second half of "J.-M.": neither adds initials.
void CollectInitials(TextView given, std::vector<char32_t>& initials) {
  bool inParentheses = false;
  for (std::size_t pos = 0;;) {
    TextView word = NextWord(given, pos);
    if (word.empty()) break;
    if (inParentheses || word.front() == u'(') {
      inParentheses = word.back() != u')';
      continue;
    }
    if (word.front() == u'-' && !initials.empty()) continue;
    while (word.size() > 1 && word.front() == u'.') word.remove_prefix(1);  // "S .U." is "S. U."
    if (!HasLetterOrDigit(word)) continue;
    const std::size_t n = InitialCount(word);
    for (std::size_t k = 0; k < n; ++k) initials.push_back(n == 1 ? InitialOf(word) : InitialAt(word, k));
  }
}

// Initials are "X Y Z" trimmed: initials that are blanks or controls drop out only at the ends.
void WriteInitials(ReferenceSink& out, TextView given) {
  std::vector<char32_t> initials;
  CollectInitials(given, initials);
  std::size_t first = 0, last = initials.size();
  while (first < last && initials[first] <= 32) ++first;
  while (last > first && initials[last - 1] <= 32) --last;
  if (first == last) return;
  out.Write(u" (");
  for (std::size_t k = first; k < last; ++k) {
    char16_t unit[3] = {u' '};
    const std::size_t lead = k > first ? 1 : 0;
    out.Write(TextView(unit, lead + PutCodePoint(unit + lead, initials[k])));
  }
  out.Write(u')');
}

// BibTeX's "and others", and what RIS exporters write for it.
bool StandsForOthers(TextView name) {
  name = TrimView(name);
  for (const TextView word : {u"others", u"et al.", u"et al", u"et. al."})
    if (SameTextAscii(name, word)) return true;
  return false;
}

}  // namespace

void FormatPersonName(ReferenceSink& out, TextView name) {
  const NameParts p = SplitName(name);
  // The family name read back from the inverted form is trimmed; a last word can start with a tab.
  const TextView family = TrimView(p.family);
  if (!family.empty()) {
    out.SetBold(true);
    WriteUpper(out, family);
    out.SetBold(false);
  }
  if (!p.suffix.empty()) {
    out.Write(u' ');
    out.Write(p.suffix);
  }
  WriteInitials(out, p.given);
}

void FormatNameList(ReferenceSink& out, const std::vector<TextView>& names) {
  const std::size_t n = names.size();
  if (n > 0 && StandsForOthers(names.back())) {
    for (std::size_t i = 0; i + 1 < n; ++i) {
      FormatPersonName(out, names[i]);
      out.Write(u", ");
    }
    out.Write(u"et al.");
    return;
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (n == 2 && i == 1) {
      out.Write(u" and ");
    } else if (n > 2 && i == n - 1) {
      out.Write(u"and ");
    }
    FormatPersonName(out, names[i]);
    if (n > 2 && i + 1 < n) out.Write(u", ");
  }
}

}  // namespace torvel
