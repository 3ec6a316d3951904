// SPDX-License-Identifier: MIT
#pragma once
// ASCII's character classes, for bytes and UTF-16 code units alike, and trimming bytes.

#include <string_view>

namespace torvel {

/// '0' to '9'.
template <class Char>
constexpr bool IsAsciiDigit(Char c) {
  return c >= Char('0') && c <= Char('9');
}

/// 'a' to 'z' and 'A' to 'Z'.
template <class Char>
constexpr bool IsAsciiLetter(Char c) {
  return (c >= Char('a') && c <= Char('z')) || (c >= Char('A') && c <= Char('Z'));
}

/// A blank as the readers trim: any code of value 32 or less.
constexpr bool IsBlankByte(char c) { return static_cast<unsigned char>(c) <= 32; }

/// True when `bytes` holds blanks only.
constexpr bool IsBlank(std::string_view bytes) {
  for (const char c : bytes)
    if (!IsBlankByte(c)) return false;
  return true;
}

/// `s` without blanks at its end.
constexpr std::string_view TrimBytesRight(std::string_view s) {
  while (!s.empty() && IsBlankByte(s.back())) s.remove_suffix(1);
  return s;
}

/// `s` without blanks at either end.
constexpr std::string_view TrimBytes(std::string_view s) {
  while (!s.empty() && IsBlankByte(s.front())) s.remove_prefix(1);
  return TrimBytesRight(s);
}

/// True when `a` and `b` are the same but for the case of ASCII letters.
constexpr bool SameAsciiIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] >= 'a' && a[i] <= 'z' ? char(a[i] - 32) : a[i];
    const char y = b[i] >= 'a' && b[i] <= 'z' ? char(b[i] - 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

}  // namespace torvel
