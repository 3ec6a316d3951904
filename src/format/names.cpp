// SPDX-License-Identifier: MIT
#include "format/names.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include "format/rtf_primitives.h"

namespace torvel {

namespace {

// The next word of `s` from `pos` (split at the space character only), or empty at the end.
TextView NextWord(TextView s, std::size_t& pos) {
  while (pos < s.size() && s[pos] == u' ') ++pos;
  const std::size_t start = pos;
  while (pos < s.size() && s[pos] != u' ') ++pos;
  return s.substr(start, pos - start);
}

// A name in family-first reading. For a name without a comma `given` is the text before the family
// name: its words are the given names, still with their original spacing.
struct NameParts {
  TextView trimmed;
  TextView family;
  TextView given;
  bool hasComma = false;
};

NameParts SplitName(TextView name) {
  NameParts p;
  p.trimmed = TrimView(name);
  const std::size_t comma = p.trimmed.find(u',');
  if (comma != TextView::npos && comma + 1 < p.trimmed.size() && p.trimmed.back() == u',') {
    // A name that ends in a comma is a family name only, commas and all: the BibTeX reader
    // stores corporate authors ({Adobe Systems, Inc.}) so, and "Public," reads the same anyway.
    p.hasComma = true;
    p.family = TrimView(p.trimmed.substr(0, p.trimmed.size() - 1));
    return p;
  }
  if (comma != TextView::npos) {
    p.hasComma = true;
    p.family = TrimView(p.trimmed.substr(0, comma));
    p.given = TrimView(p.trimmed.substr(comma + 1));
    return p;
  }
  // The last word is always the family name, particles included: "Juan de la Cruz" is Cruz.
  const std::size_t lastSpace = p.trimmed.rfind(u' ');
  if (lastSpace == TextView::npos) {
    p.family = p.trimmed;
  } else {
    p.family = p.trimmed.substr(lastSpace + 1);
    p.given = p.trimmed.substr(0, lastSpace);
  }
  return p;
}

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

void AppendEscapedCodePoint(Text& out, char32_t c) {
  if (c == u'\\' || c == u'{' || c == u'}') {
    out.push_back(u'\\');
    out.push_back(static_cast<char16_t>(c));
  } else if (c == u'\r' || c == u'\n') {
    out.push_back(u' ');
  } else if (c <= 0xFFFF) {
    out.push_back(static_cast<char16_t>(c));
  } else {
    out.push_back(static_cast<char16_t>(U16_LEAD(c)));
    out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
  }
}

char32_t InitialOf(TextView word) {
  std::size_t i = 0;
  return ToUpper(CodePointAt(word, i));
}

// Initials are "X Y Z" trimmed: initials that are blanks or controls drop out only at the ends.
void AppendInitials(Text& out, TextView given) {
  std::size_t first = 0, last = 0, count = 0;
  bool any = false;
  for (std::size_t pos = 0;;) {
    const TextView word = NextWord(given, pos);
    if (word.empty()) break;
    if (InitialOf(word) > 32) {
      if (!any) first = count;
      last = count;
      any = true;
    }
    ++count;
  }
  if (!any) return;
  out.append(u" (");
  count = 0;
  for (std::size_t pos = 0; count <= last;) {
    const TextView word = NextWord(given, pos);
    if (count >= first) {
      if (count > first) out.push_back(u' ');
      AppendEscapedCodePoint(out, InitialOf(word));
    }
    ++count;
  }
  out.push_back(u')');
}

}  // namespace

Text InvertName(TextView name) {
  const NameParts p = SplitName(name);
  if (p.hasComma || p.given.empty()) return Text(p.trimmed);
  Text r(p.family);
  r.append(u", ");
  const std::size_t givenStart = r.size();
  for (std::size_t pos = 0;;) {
    const TextView word = NextWord(p.given, pos);
    if (word.empty()) break;
    if (r.size() > givenStart) r.push_back(u' ');
    r.append(word);
  }
  // A last given word of tabs or controls alone is trimmed away with the joined text.
  while (r.size() > givenStart && IsTrimmable(r.back())) r.pop_back();
  return r;
}

void AppendPersonName(Text& out, TextView name) {
  const NameParts p = SplitName(name);
  // The family name read back from the inverted form is trimmed; a last word can start with a tab.
  const TextView family = TrimView(p.family);
  if (!family.empty()) {
    out.append(u"\\b ");
    for (std::size_t i = 0; i < family.size();)
      AppendEscapedCodePoint(out, ToUpper(CodePointAt(family, i)));
    out.append(u"\\b0 ");
  }
  AppendInitials(out, p.given);
}

Text FormatPersonName(TextView name) {
  Text r;
  AppendPersonName(r, name);
  return r;
}

void AppendNameList(Text& out, const std::vector<TextView>& names) {
  const std::size_t n = names.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (n == 2 && i == 1) {
      out.append(u" and ");
    } else if (n > 2 && i == n - 1) {
      out.append(u"and ");
    }
    AppendPersonName(out, names[i]);
    if (n > 2 && i + 1 < n) out.append(u", ");
  }
}

Text FormatNameList(const std::vector<TextView>& names) {
  Text r;
  AppendNameList(r, names);
  return r;
}

}  // namespace torvel
