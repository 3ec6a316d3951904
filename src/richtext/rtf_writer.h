// SPDX-License-Identifier: MIT
#pragma once
// Writing a RichDocument as RTF.

#include <string>

#include "richtext/rich_document.h"

namespace torvel {

/// RTF bytes in cp1252 (\ansi\ansicpg1252, \uc1): other characters as \uN per UTF-16 code
/// unit with the fallback "?", "\", "{" and "}" escaped, tab as \tab, U+2028 as \line, one
/// \par per paragraph. ReadRtf gives back the same document, except that empty runs vanish
/// and neighbouring runs of equal format merge.
std::string WriteRtf(const RichDocument& doc);

}  // namespace torvel
