// SPDX-License-Identifier: MIT
#pragma once
// Writing a RichDocument as RTF.

#include <string>

#include "richtext/rich_document.h"

namespace torvel {

/// RTF bytes in cp1252 (\ansi\ansicpg1252, \uc1), characters written by the rule of the
/// reference list's document (AppendRtfBytes: the cp1252 byte, spelt \'hh above 0x7F, else
/// \uN, a space and the best-fit byte); "\", "{" and "}" escaped, tab as \tab, U+2028 as
/// \line, other control characters as \'hh, one \par per paragraph. ReadRtf gives back the same document, except that
/// empty runs vanish and neighbouring runs of equal format merge.
std::string WriteRtf(const RichDocument& doc);

}  // namespace torvel
