// SPDX-License-Identifier: MIT
#pragma once
// Reading RTF bytes into a RichDocument, safely on any input. No product path reads RTF: this is
// the independent reading through which tests, benchmarks and fuzzers check what the writers
// made (and the RTF fuzzer's target), kept in the library so all of them read alike.

#include <optional>
#include <string_view>

#include "richtext/rich_document.h"

namespace torvel {

/// Groups nested deeper than this are still matched brace for brace, but their content
/// is skipped: the property stack never grows past it.
inline constexpr int kMaxRtfGroupDepth = 1000;

/// The document of `bytes`, or nothing when they do not begin with "{\rtf".
/// Never throws; malformed input gives what can be read, in time and memory linear in its size.
/// Reading stops at the brace that closes the outermost group; text after the last \par is a
/// final paragraph only when it is not empty.
std::optional<RichDocument> ReadRtf(std::string_view bytes);

}  // namespace torvel
