// SPDX-License-Identifier: MIT
#pragma once
// Writing a RichDocument as RTF.

#include <string>

#include "richtext/rich_document.h"

namespace torvel {

/// RTF bytes (\ansi\ansicpg1252, \uN for characters outside cp1252) that ReadRtf reads back
/// as the same document.
std::string WriteRtf(const RichDocument& doc);

}  // namespace torvel
