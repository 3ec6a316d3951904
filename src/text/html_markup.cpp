// SPDX-License-Identifier: MIT
#include "text/html_markup.h"

#include <array>

#include "text/ascii.h"
#include "text/scan.h"

namespace torvel {

namespace {

// <sc> is the small capitals of Zotero's rich text, as <span class="nocase"> is its case guard.
constexpr std::array<TextView, 8> kTags = {u"i", u"b", u"em", u"strong", u"sup", u"sub", u"span", u"sc"};

// The length of the tag that starts at `s[0]` ("<"), or 0 when it is not one that is read.
// `lineBreak` tells a <br>.
std::size_t TagLength(TextView s, bool& lineBreak) {
  // Tags are short; looking further would make a long text of lone "<" quadratic.
  constexpr std::size_t kLongestTag = 256;
  const std::size_t close = s.substr(0, kLongestTag).find(u'>');
  if (close == TextView::npos) return 0;
  std::size_t i = 1;
  const bool closing = i < s.size() && s[i] == u'/';
  if (closing) ++i;
  const std::size_t nameStart = i;
  while (i < close && IsAsciiLetter(s[i])) ++i;
  const TextView name = s.substr(nameStart, i - nameStart);
  // After the name: nothing, blanks and attributes, or the "/" of <br />.
  if (i < close && !IsTrimmable(s[i]) && s[i] != u'/') return 0;
  lineBreak = SameTextAscii(name, u"br");
  if (lineBreak) return closing ? 0 : close + 1;
  for (const TextView tag : kTags)
    if (SameTextAscii(name, tag)) return close + 1;
  return 0;
}

// The length of the entity that starts at `s[0]` ("&") and its character, or 0.
std::size_t EntityLength(TextView s, char32_t& c) {
  static constexpr struct {
    TextView name;
    char16_t c;
  } kNamed[] = {{u"&amp;", u'&'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&quot;", u'"'}};
  for (const auto& e : kNamed)
    if (s.starts_with(e.name)) {
      c = e.c;
      return e.name.size();
    }
  if (s.size() < 4 || s[1] != u'#') return 0;
  const bool hex = s[2] == u'x' || s[2] == u'X';
  std::size_t i = hex ? 3 : 2;
  char32_t value = 0;
  const std::size_t digitsStart = i;
  for (; i < s.size() && i < digitsStart + 8; ++i) {
    const char16_t d = s[i];
    unsigned digit;
    if (d >= u'0' && d <= u'9') {
      digit = d - u'0';
    } else if (hex && ((d >= u'a' && d <= u'f') || (d >= u'A' && d <= u'F'))) {
      digit = (d | 0x20) - u'a' + 10;
    } else {
      break;
    }
    value = value * (hex ? 16 : 10) + digit;
  }
  if (i == digitsStart || i >= s.size() || s[i] != u';') return 0;
  // Only characters a text can hold: no NUL, no surrogate halves, nothing past U+10FFFF.
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  c = value;
  return i + 1;
}

}  // namespace

void AppendHtmlAsText(TextView s, Text& out) {
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t at = FindAny(s, i, u'<', u'&');
    out.append(s.substr(i, at - i));
    if (at == s.size()) break;
    const TextView rest = s.substr(at);
    std::size_t length = 0;
    if (rest[0] == u'<') {
      bool lineBreak = false;
      length = TagLength(rest, lineBreak);
      if (length > 0 && lineBreak) out.push_back(u' ');
    } else {
      char32_t c = 0;
      length = EntityLength(rest, c);
      if (length > 0 && c <= 0xFFFF) {
        out.push_back(static_cast<char16_t>(c));
      } else if (length > 0) {
        out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
      }
    }
    if (length == 0) {
      out.push_back(rest[0]);
      length = 1;
    }
    i = at + length;
  }
}

}  // namespace torvel
