// SPDX-License-Identifier: MIT
#pragma once
// The CSL-JSON reader: an array of items, or {"items": [...]}, into entries with RIS tags.

#include <string>
#include <string_view>
#include <vector>

#include "readers/read_result.h"
#include "records/entry.h"

namespace torvel {

/// Bytes past the end of the text that ParseCslJson may read (whatever they hold): with them
/// a file read whole is parsed where it lies.
inline constexpr std::size_t kCslJsonPadding = 64;

/// Empties `list` and appends one entry per item of the CSL-JSON `bytes` (UTF-8, a byte-order
/// mark allowed); returns the count. A blank file holds no items. Throws Error, leaving the
/// list empty, with the decoding message on ill-formed UTF-8 and, naming `name`, the line and
/// the column, on text that is not JSON. Items and fields of an unexpected shape are left out,
/// each with a warning.
int ReadCslJson(std::string_view bytes, std::string_view name, EntryList& list,
                std::vector<ReadWarning>* warnings = nullptr);

/// ReadCslJson on `bytes` that are followed in memory by kCslJsonPadding bytes it may read.
int ParseCslJson(std::string_view bytes, std::string_view name, EntryList& list,
                 std::vector<ReadWarning>* warnings = nullptr);

}  // namespace torvel
