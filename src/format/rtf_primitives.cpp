// SPDX-License-Identifier: MIT
#include "format/rtf_primitives.h"

namespace torvel {

void AppendRtfEscape(Text& out, TextView s) { out.append(s); }
Text RtfEscape(TextView s) { return Text(s); }
Text RtfItalic(TextView s) { return Text(s); }
void AppendRtfItalic(Text& out, TextView s) { out.append(s); }
Text RtfBold(TextView s) { return Text(s); }
void AppendRtfBold(Text& out, TextView s) { out.append(s); }
TextView EditorMark() { return u"\\i Ed.\\i0 "; }
Text Ordinal(std::int32_t n) { return IntToText(n); }
Text PageRange(TextView start, TextView) { return Text(start); }
Text FormatPages(TextView, TextView, TextView) { return {}; }

}  // namespace torvel
