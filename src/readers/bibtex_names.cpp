// SPDX-License-Identifier: MIT
#include "readers/bibtex_names.h"

#include <array>

#include "text/ascii.h"
#include "text/scan.h"
#include "text/unicode.h"

namespace torvel {

namespace {

bool IsBlankChar(char16_t c) { return IsTrimmable(c); }

// TeX's commands that are letters themselves: their case is their own.
bool IsLetterCommand(TextView name) {
  static constexpr std::array<TextView, 13> kLetters = {u"oe", u"OE", u"ae", u"AE", u"aa", u"AA", u"o",
                                                        u"O",  u"l",  u"L",  u"ss", u"i",  u"j"};
  for (const TextView letter : kLetters)
    if (name == letter) return true;
  return false;
}

// Whether a word begins with a lower-case letter, as BibTeX finds its case: by its first letter at
// brace depth 0, or by the letter a special character ("{\'E}", "{\ae}") stands for. A word
// without such a letter has no case.
bool BeginsLowerCase(TextView w) {
  long depth = 0;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const char16_t c = w[i];
    if (c == u'{') {
      if (depth == 0 && i + 1 < w.size() && w[i + 1] == u'\\') {
        // A special character: the case of its command when that is a letter, else of the first
        // letter after the command inside the group.
        std::size_t j = i + 2;
        const std::size_t start = j;
        while (j < w.size() && IsAsciiLetter(w[j])) ++j;
        const TextView command = w.substr(start, j - start);
        if (IsLetterCommand(command)) return command[0] >= u'a' && command[0] <= u'z';
        for (long d = 1; j < w.size() && d > 0; ++j) {
          if (w[j] == u'{') ++d;
          if (w[j] == u'}') --d;
          if (IsAsciiLetter(w[j])) return w[j] >= u'a' && w[j] <= u'z';
        }
        i = j - 1;
        continue;
      }
      ++depth;
      continue;
    }
    if (c == u'}') {
      if (depth > 0) --depth;
      continue;
    }
    if (depth > 0 || c == u'\\') continue;
    if (IsAsciiLetter(c)) return c >= u'a' && c <= u'z';
    // A letter outside ASCII: lower case when it has an upper case of its own.
    if (c >= 0xC0 && !IsLeadSurrogate(c) && !IsTrailSurrogate(c)) return UpperCaseOf(c) != c;
  }
  return false;
}

// Without blanks and ties ("~") at either end.
TextView TrimTies(TextView s) {
  while (!s.empty() && (IsBlankChar(s.front()) || s.front() == u'~')) s.remove_prefix(1);
  while (!s.empty() && (IsBlankChar(s.back()) || s.back() == u'~')) s.remove_suffix(1);
  return s;
}

// Without its one pair of outer braces, when it has them.
TextView Unbraced(TextView s) {
  s = TrimView(s);
  if (s.size() < 2 || s.front() != u'{' || s.back() != u'}') return s;
  long depth = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'{') ++depth;
    if (s[i] == u'}' && --depth == 0 && i + 1 != s.size()) return s;
  }
  return s.substr(1, s.size() - 2);
}

// biblatex's extended name format: every part between commas is "key=value".
bool ReadExtendedName(TextView name, BibName& parts) {
  if (name.find(u'=') == TextView::npos) return false;
  std::vector<TextView> pieces;
  long depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size() && name[i] == u'{') ++depth;
    if (i < name.size() && name[i] == u'}' && depth > 0) --depth;
    if (i == name.size() || (depth == 0 && name[i] == u',')) {
      pieces.push_back(TrimView(name.substr(start, i - start)));
      start = i + 1;
    }
  }
  for (const TextView piece : pieces) {
    std::size_t k = 0;
    while (k < piece.size() && (IsAsciiLetter(piece[k]) || piece[k] == u'-')) ++k;
    const std::size_t eq = piece.find(u'=');
    if (k == 0 || eq == TextView::npos || !TrimView(piece.substr(k, eq - k)).empty()) return false;
  }
  for (const TextView piece : pieces) {
    const std::size_t eq = piece.find(u'=');
    const TextView key = TrimView(piece.substr(0, eq)), value = Unbraced(piece.substr(eq + 1));
    if (SameTextAscii(key, u"family")) parts.last = value;
    if (SameTextAscii(key, u"given")) parts.first = value;
    if (SameTextAscii(key, u"prefix")) parts.von = value;
    if (SameTextAscii(key, u"suffix")) parts.jr = value;
  }
  return true;
}

}  // namespace

const std::vector<TextView>& BibNameReader::Split(TextView field) {
  names_.clear();
  const auto add = [&](TextView name) {
    name = TrimView(name);
    if (!name.empty()) names_.push_back(name);
  };
  // The search jumps from brace to brace and to the "d" of each "and", the rarest of its letters
  // in names.
  long depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; (i = FindAny(field, i, u'd', u'D', u'{', u'}')) < field.size(); ++i) {
    const char16_t c = field[i];
    if (c == u'{') ++depth;
    if (c == u'}' && depth > 0) --depth;
    if (depth != 0 || c == u'{' || c == u'}') continue;
    // A blank, "and" in any case, a blank.
    if (i >= 3 && i + 1 < field.size() && (field[i - 1] | 0x20) == u'n' && (field[i - 2] | 0x20) == u'a' &&
        IsBlankChar(field[i - 3]) && IsBlankChar(field[i + 1])) {
      add(field.substr(start, i - 2 - start));
      // The blank after "and" may begin the next separator ("Doe and and Roe").
      start = i + 1;
    }
  }
  add(field.substr(start));
  return names_;
}

BibName BibNameReader::Parse(TextView name) {
  BibName parts;
  name = TrimView(name);
  if ((name.size() == 6 || name.size() == 8) && SameTextAscii(Unbraced(name), u"others")) {
    parts.others = true;
    return parts;
  }
  // "Family, Given" (or "Family, Jr, Given") without braces, as most exports write names: its
  // parts are between its commas. Braces and "=" (biblatex's names) need the whole grammar.
  const std::size_t comma = FindAny(name, 0, u',', u'{', u'=');
  if (comma < name.size() && name[comma] == u',') {
    const std::size_t second = FindAny(name, comma + 1, u',', u'{', u'=');
    const std::size_t other =
        second < name.size() && name[second] == u',' ? FindAny(name, second + 1, u'{', u'=') : second;
    if (other == name.size()) {
      parts.last = TrimTies(name.substr(0, comma));
      if (second == name.size()) {
        parts.first = TrimTies(name.substr(comma + 1));
      } else {
        parts.jr = TrimTies(name.substr(comma + 1, second - comma - 1));
        parts.first = TrimTies(name.substr(second + 1));
      }
      return parts;
    }
  }
  if (ReadExtendedName(name, parts)) return parts;
  FindWords(name);
  const std::vector<Word>& words = words_;
  // The text from the first to the last of words[from, to), as written between them.
  const auto span = [&](std::size_t from, std::size_t to) {
    return from >= to ? TextView() : name.substr(words[from].begin, words[to - 1].end - words[from].begin);
  };
  std::size_t firstComma = words.size(), secondComma = words.size();
  for (std::size_t k = 0; k < words.size() && secondComma == words.size(); ++k)
    if (words[k].comma) (firstComma == words.size() ? firstComma : secondComma) = k;
  if (firstComma == words.size()) {
    const std::size_t n = words.size();
    if (n == 1 && Unbraced(name) != name) {
      parts.corporate = true;
      parts.last = Unbraced(name);
      return parts;
    }
    if (n == 0) return parts;
    // First von Last: the von part from the first to the last lower-case word before the last.
    const auto lower = [&](std::size_t k) { return BeginsLowerCase(span(k, k + 1)); };
    std::size_t vonStart = 0;
    while (vonStart + 1 < n && !lower(vonStart)) ++vonStart;
    std::size_t lastStart = n - 1;
    if (vonStart + 1 < n) {
      lastStart = vonStart + 1;
      for (std::size_t k = vonStart + 1; k + 1 < n; ++k)
        if (lower(k)) lastStart = k + 1;
    } else {
      vonStart = n - 1;
    }
    parts.first = span(0, vonStart);
    parts.von = span(vonStart, lastStart);
    parts.last = span(lastStart, n);
    return parts;
  }
  // von Last, First and von Last, Jr, First: all before the first comma is the family name.
  parts.last = span(0, firstComma);
  if (secondComma == words.size()) {
    parts.first = span(firstComma + 1, words.size());
  } else {
    parts.jr = span(firstComma + 1, secondComma);
    parts.first = TrimView(name.substr(words[secondComma].end));
  }
  return parts;
}

// The words and commas of a name at brace depth 0: a comma is a word of its own.
void BibNameReader::FindWords(TextView name) {
  words_.clear();
  long depth = 0;
  std::size_t start = TextView::npos;
  const auto close = [&](std::size_t at) {
    if (start != TextView::npos) words_.push_back({start, at, false});
    start = TextView::npos;
  };
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char16_t c = name[i];
    if (c == u'{') ++depth;
    if (c == u'}' && depth > 0) --depth;
    if (depth == 0 && (IsBlankChar(c) || c == u'~' || c == u',')) {
      close(i);
      if (c == u',') words_.push_back({i, i + 1, true});
      continue;
    }
    if (start == TextView::npos) start = i;
  }
  close(name.size());
}

}  // namespace torvel
