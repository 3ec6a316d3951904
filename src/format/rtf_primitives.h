// SPDX-License-Identifier: MIT
#pragma once
// The RTF pieces every formatter is built from: escaping, italic, bold, ordinals, pages.

#include <cstdint>

#include "text/text.h"

namespace torvel {

/// Backslash and braces get a backslash; CR and LF each become one space; all else unchanged.
Text RtfEscape(TextView s);
void AppendRtfEscape(Text& out, TextView s);

/// "\i " + escaped text + "\i0 "; empty for an empty (untrimmed) text.
Text RtfItalic(TextView s);
void AppendRtfItalic(Text& out, TextView s);

/// "\b " + escaped text + "\b0 "; empty for an empty (untrimmed) text.
Text RtfBold(TextView s);
void AppendRtfBold(Text& out, TextView s);

/// The editor marker "\i Ed.\i0 " (its closing code's space included).
TextView EditorMark();

/// The number followed by its English suffix: 1st, 2nd, 3rd, 11th, 21st; 0 and negatives get "th".
Text Ordinal(std::int32_t n);
void AppendOrdinal(Text& out, std::int32_t n);

/// Start, "-", and the end without the leading characters it shares with the start (both trimmed).
Text PageRange(TextView start, TextView end);
void AppendPageRange(Text& out, TextView start, TextView end);

/// "p" + range, else total + "p.", else "p" + start, else empty (plain text, unescaped).
Text FormatPages(TextView start, TextView end, TextView total);
void AppendFormatPages(Text& out, TextView start, TextView end, TextView total);
/// FormatPages escaped for RTF, appended without building the plain text first.
void AppendRtfPages(Text& out, TextView start, TextView end, TextView total);

}  // namespace torvel
