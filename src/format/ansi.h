// SPDX-License-Identifier: MIT
#pragma once
// RTF text to Windows code page 1252 bytes, losing no character.

#include <optional>
#include <string>

#include "text/text.h"

namespace torvel {

/// The cp1252 byte of `c`, when the code page has one (exact mapping, not best fit).
std::optional<unsigned char> Cp1252Byte(char16_t c);

/// The best-fit substitute byte for a character cp1252 lacks, else '?'.
unsigned char BestFitByte(char16_t c);

/// Appends `rtf` as cp1252; every other code unit becomes "\uN " (signed 16-bit, then a
/// delimiting space) and its fallback byte, written as "\'hh" when it is a backslash or brace.
void AppendAnsi(std::string& out, TextView rtf);

}  // namespace torvel
