// SPDX-License-Identifier: MIT
#pragma once
// The EndNote XML reader: <xml><records><record>... into entries with RIS tags.

#include <string_view>
#include <vector>

#include "readers/read_result.h"
#include "records/entry.h"

namespace torvel {

/// Empties `list` and appends one entry per <record> of the EndNote XML `bytes`; returns the
/// count. UTF-8 (a byte-order mark allowed) unless a UTF-16 mark or the XML declaration names
/// another encoding, which ICU then reads. A blank file holds no records. Throws Error,
/// leaving the list empty, with the decoding message on bytes that are not of the encoding,
/// and, naming `name`, the line and the column, on text that is not XML. Parts of a record of
/// an unexpected shape are left out, each with a warning.
int ReadEndNoteXml(std::string_view bytes, std::string_view name, EntryList& list,
                   std::vector<ReadWarning>* warnings = nullptr);

/// ReadEndNoteXml on text already decoded to UTF-8 (its byte-order mark removed), whatever its
/// declaration says.
int ParseEndNoteXml(std::string_view text, std::string_view name, EntryList& list,
                    std::vector<ReadWarning>* warnings = nullptr);

}  // namespace torvel
