// SPDX-License-Identifier: MIT
#pragma once
// Reading RTF bytes into a RichDocument, safely on any input.

#include <optional>
#include <string_view>

#include "richtext/rich_document.h"

namespace torvel {

/// The document of `bytes`, or nothing when they do not begin with "{\rtf".
/// Never throws; malformed input gives what can be read, bounded in depth and memory.
std::optional<RichDocument> ReadRtf(std::string_view bytes);

/// `bytes` as plain text in cp1252, one paragraph per line (the fallback for non-RTF).
RichDocument ReadPlainText(std::string_view bytes);

}  // namespace torvel
