// SPDX-License-Identifier: MIT
#pragma once
// What the readers of UTF-8 formats (CSL-JSON, MEDLINE, EndNote XML) share: room for their
// entries, positions in the file, and syntax errors worded once.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "readers/read_result.h"
#include "records/entry.h"

namespace torvel::detail {

/// Gives `list`, which must be empty, room for the entries of a file of `bytes` bytes: its
/// values take at most about one code unit a byte, and a field takes at least four bytes (a
/// MEDLINE record of one short line makes two). Room that stays untouched costs no memory,
/// while growing the store at the end would hold it twice for a moment.
void ReserveStore(EntryList& list, std::size_t bytes);

/// Line and column of a byte offset, both from 1; the column counts characters.
struct TextPosition {
  std::size_t line = 1, column = 1;
};
TextPosition PositionOf(std::string_view bytes, std::size_t offset);

/// How a message that opens with the file named `name` calls it: QuotedName, or "Standard
/// input" for "-".
std::string FileSubject(std::string_view name);

/// Throws Error `<FileSubject(name)> is not valid <language>: <reason> (line L, column C).`,
/// with the detail `<MessageName(name)>:L:C`.
[[noreturn]] void ThrowSyntaxError(std::string_view language, std::string_view name, std::string_view reason,
                                   TextPosition at);

/// `bytes` without a leading UTF-8 byte-order mark; throws DecodeError, with the byte offset,
/// when the rest is not well-formed UTF-8.
std::string_view CheckedUtf8(std::string_view bytes);

}  // namespace torvel::detail
