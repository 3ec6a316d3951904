// SPDX-License-Identifier: MIT
#pragma once
// The few Unicode character properties the style needs, from tables made with ICU, so that
// every build (also the page's, which has no ICU) gives the same results.

#include <cstddef>

#include "text/text.h"

namespace torvel {

/// True for the first and the second code unit of a surrogate pair.
constexpr bool IsLeadSurrogate(char16_t c) { return (c & 0xFC00) == 0xD800; }
constexpr bool IsTrailSurrogate(char16_t c) { return (c & 0xFC00) == 0xDC00; }

/// The code point at `s[i]`, a surrogate pair counting as one; advances `i` past it.
constexpr char32_t NextCodePoint(TextView s, std::size_t& i) {
  const char16_t c = s[i++];
  if (IsLeadSurrogate(c) && i < s.size() && IsTrailSurrogate(s[i]))
    return 0x10000 + ((char32_t{c} - 0xD800) << 10) + (s[i++] - 0xDC00);
  return c;
}

/// Writes `c` as one or two code units at `at`; returns how many.
constexpr std::size_t PutCodePoint(char16_t* at, char32_t c) {
  if (c <= 0xFFFF) {
    at[0] = static_cast<char16_t>(c);
    return 1;
  }
  at[0] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
  at[1] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
  return 2;
}

/// The simple upper-case mapping of `c` (as ICU's u_toupper: "ü" gives "Ü", "ß" stays).
char32_t UpperCaseOf(char32_t c);

/// The canonical composite of `base` and the combining mark `mark` (U+0300 to U+036F) when
/// there is one in the BMP (as ICU's NFC composePair), else 0.
char16_t ComposeWithMark(char16_t base, char16_t mark);

}  // namespace torvel
