// SPDX-License-Identifier: MIT
#pragma once
// UTF-16 text and the text rules every module shares.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace torvel {

/// A text is a sequence of UTF-16 code units; a "character" is one code unit.
using Text = std::u16string;
using TextView = std::u16string_view;

/// True for every code unit of value 32 or less (space, tab, CR, LF, other controls).
constexpr bool IsTrimmable(char16_t c) { return c <= 32; }

/// Removes every code unit of value 32 or less from both ends; the no-break space stays.
inline TextView TrimView(TextView s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsTrimmable(s[b])) ++b;
  while (e > b && IsTrimmable(s[e - 1])) --e;
  return s.substr(b, e - b);
}

/// Only a-z / A-Z change case: accented letters keep theirs on purpose.
constexpr char16_t UpperAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }
constexpr char16_t LowerAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }
Text UpperAscii(TextView s);
Text LowerAscii(TextView s);

/// Case-insensitive equality folding a-z onto A-Z; lengths must agree.
bool SameTextAscii(TextView a, TextView b);

/// The integer rule: leading spaces (32 only), one sign, decimal in int32 range or
/// hexadecimal after "$", "x", "X", "0x", "0X" (at most FFFFFFFF, two's complement).
/// Empty on any other character, a trailing space included.
std::optional<std::int32_t> TryStrToInt(TextView s);
std::int32_t StrToIntDef(TextView s, std::int32_t fallback);

/// Appends `n` in decimal, with a leading minus when negative and no leading zeros.
void AppendInt(Text& out, std::int64_t n);
/// AppendInt zero-padded to at least two digits after any minus sign: 5 gives 05, 123 stays 123.
void AppendTwoDigits(Text& out, std::int32_t n);

/// Builds a Text from ASCII or UTF-8 source text (literals, messages); ill-formed bytes become U+FFFD.
Text FromUtf8(std::string_view utf8);
/// UTF-8 of a Text; a lone surrogate becomes U+FFFD.
std::string ToUtf8(TextView s);
void AppendUtf8(std::string& out, TextView s);

}  // namespace torvel
