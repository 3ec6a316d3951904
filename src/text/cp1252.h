// SPDX-License-Identifier: MIT
#pragma once
// Windows code page 1252 in both directions (exact mappings only).

#include <optional>

namespace torvel {

/// The character of a cp1252 byte; the five unassigned bytes map to U+0081, U+008D,
/// U+008F, U+0090 and U+009D, as Windows decodes them.
char16_t Cp1252ToUnicode(unsigned char byte);

/// The cp1252 byte of `c`, when the code page holds it.
std::optional<unsigned char> UnicodeToCp1252(char16_t c);

}  // namespace torvel
