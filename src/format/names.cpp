// SPDX-License-Identifier: MIT
#include "format/names.h"

#include <algorithm>
#include <cstdint>

#include "text/person_name.h"
#include "text/unicode.h"

namespace torvel {

namespace {

// A letter or a digit as far as initials need to know: ASCII letters and digits, and every
// character from U+00C0 on but the signs between (× ÷), combining marks, general punctuation and
// symbols, and the ideographic and full-width punctuation.
bool IsLetterOrDigit(char32_t c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
  if (c < 0xC0 || c == 0xD7 || c == 0xF7) return false;
  if (c >= 0x0300 && c <= 0x036F) return false;
  if (c >= 0x2000 && c <= 0x2BFF) return false;
  if ((c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFF0F)) return false;
  return true;
}

// The combining diacritical marks that follow a letter: "G" and U+0303 are one letter G̃.
bool IsCombiningMark(char16_t c) { return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1DC0 && c <= 0x1DFF); }

// Names take the full simple case mapping, so "Müller" gives MÜLLER; tags and types elsewhere
// stay ASCII-only.
char32_t InitialOf(TextView word) {
  std::size_t i = 0;
  return UpperCaseOf(NextCodePoint(word, i));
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
    used += PutCodePoint(buf + used, UpperCaseOf(NextCodePoint(family, i)));
  }
  out.Write(TextView(buf, used));
}

// How many initials `word` gives: one a letter of initials written with full stops ("T.W.",
// "T.W"), else one; a hyphenated name ("Jean-Paul", "J.-P.") is one.
std::size_t InitialCount(TextView word) {
  std::size_t letters = 0, i = 0;
  while (i < word.size()) {
    const char32_t c = NextCodePoint(word, i);
    if (!IsLetterOrDigit(c) || (c >= u'0' && c <= u'9')) return 1;
    ++letters;
    while (i < word.size() && IsCombiningMark(word[i])) ++i;  // an accent of its own
    if (i == word.size()) break;
    if (word[i++] != u'.') return 1;
  }
  return letters >= 2 ? letters : 1;
}

// The n-th initial of `word` (see InitialCount): the n-th letter of dotted initials.
char32_t InitialAt(TextView word, std::size_t n) {
  std::size_t i = 0;
  char32_t c = NextCodePoint(word, i);
  for (; n > 0; --n) {
    while (word[i] != u'.') ++i;  // past the accents to the full stop
    ++i;
    c = NextCodePoint(word, i);
  }
  return UpperCaseOf(c);
}

// Initials run together, as Web of Science and Google Scholar write them ("Feldmann, RM"): two
// to four capital letters in a name that holds small letters elsewhere. In a name all in
// capitals such a word may be a name ("LI, JO") and stays one initial.
bool IsRunTogether(TextView word, bool smallLetters) {
  if (!smallLetters || word.size() < 2 || word.size() > 4) return false;
  for (const char16_t c : word)
    if (c < u'A' || c > u'Z') return false;
  return true;
}

bool HasSmallLetter(TextView s) {
  for (const char16_t c : s)
    if (c >= u'a' && c <= u'z') return true;
  return false;
}

// Whether `word` holds a letter or a digit: a lone ";" or "&" is no name.
bool HasLetterOrDigit(TextView word) {
  for (std::size_t i = 0; i < word.size();)
    if (IsLetterOrDigit(NextCodePoint(word, i))) return true;
  return false;
}

// Calls f(initial) for each initial of the given names, in order. A name in parentheses
// ("Fatemeh (Shadi)") is another form of the names before it, and "-M." after "J." the second
// half of "J.-M.": neither adds initials.
template <class F>
void ForEachInitial(TextView given, bool smallLetters, F f) {
  bool inParentheses = false, any = false;
  for (std::size_t pos = 0;;) {
    TextView word = NextWord(given, pos);
    if (word.empty()) break;
    if (inParentheses || word.front() == u'(') {
      inParentheses = word.back() != u')';
      continue;
    }
    if (word.front() == u'-' && any) continue;
    while (word.size() > 1 && word.front() == u'.') word.remove_prefix(1);  // "S .U." is "S. U."
    if (!HasLetterOrDigit(word)) continue;
    any = true;
    if (IsRunTogether(word, smallLetters)) {
      for (const char16_t c : word) f(c);
      continue;
    }
    const std::size_t n = InitialCount(word);
    for (std::size_t k = 0; k < n; ++k) f(n == 1 ? InitialOf(word) : InitialAt(word, k));
  }
}

// Initials are "X Y Z" trimmed: initials that are controls drop out only at the ends. Only given
// names that hold a control character need a first pass to find where they end.
void WriteInitials(ReferenceSink& out, TextView given, bool smallLetters) {
  std::size_t count = 0, first = 0, last = SIZE_MAX;
  bool any = std::none_of(given.begin(), given.end(), [](char16_t c) { return c < 32; });
  if (!any)
    ForEachInitial(given, smallLetters, [&](char32_t c) {
      if (c > 32) {
        if (!any) first = count;
        last = count + 1;
        any = true;
      }
      ++count;
    });
  if (!any) return;
  count = 0;
  ForEachInitial(given, smallLetters, [&](char32_t c) {
    if (count >= first && count < last) {
      char16_t unit[4] = {u' ', u'('};
      const std::size_t lead = count > first ? 1 : 2;  // " (" before the first
      out.Write(TextView(unit, lead + PutCodePoint(unit + lead, c)));
    }
    ++count;
  });
  if (count > first) out.Write(u')');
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
    if (!p.particle.empty()) {
      WriteUpper(out, p.particle);
      out.Write(u' ');
    }
    WriteUpper(out, family);
    out.SetBold(false);
  }
  if (!p.suffix.empty()) {
    out.Write(u' ');
    out.Write(p.suffix);
  }
  WriteInitials(out, p.given, HasSmallLetter(p.trimmed));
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
