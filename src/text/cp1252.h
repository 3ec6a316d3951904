// SPDX-License-Identifier: MIT
#pragma once
// Windows code page 1252, and the one way the product writes characters into RTF bytes.

#include <optional>
#include <string>

#include "text/text.h"

namespace torvel {

/// The character of a cp1252 byte; the five unassigned bytes map to U+0081, U+008D,
/// U+008F, U+0090 and U+009D, as Windows decodes them.
char16_t Cp1252ToUnicode(unsigned char byte);

/// The cp1252 byte of `c`, when the code page holds it (exact mapping, not best fit).
std::optional<unsigned char> UnicodeToCp1252(char16_t c);

/// The best-fit substitute byte for a character cp1252 lacks (Windows' table), else '?'.
unsigned char BestFitByte(char16_t c);

/// How AppendRtfBytes takes its text: as RTF already (codes and escapes kept as written), or
/// as the text of a document, whose "\", "{" and "}" get a backslash and whose CR and LF
/// each become a space (every other character, tab and controls included, stays).
enum class RtfInput { Rtf, PlainText };

/// How AppendRtfBytes spells the bytes 0x80 to 0xFF: as they are (the reference list's
/// document, whose byte form is fixed), or as "\'hh", which every RTF reader takes through
/// \ansicpg1252 while some read raw 8-bit bytes as Latin-1.
enum class HighBytes { Raw, Hex };

/// Appends `text` as RTF bytes in cp1252: a character the code page holds is its byte; any
/// other code unit is "\uN" (N as a signed 16-bit number), a space that ends the control
/// word, and the fallback byte that "\uc1" announces: the best fit, else "?", written "\'hh"
/// when it is a backslash or brace.
void AppendRtfBytes(std::string& out, TextView text, RtfInput input, HighBytes high = HighBytes::Raw);

/// "\'hh" with two lower-case hex digits.
void AppendRtfHexByte(std::string& out, unsigned char byte);

}  // namespace torvel
