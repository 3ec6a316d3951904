// SPDX-License-Identifier: MIT
#pragma once
// The reference list of a file in each form the product writes.

#include "format/today.h"
#include "records/entry.h"
#include "text/output.h"

namespace torvel {

enum class ListFormat {
  Rtf,        ///< the document's RTF bytes
  PlainText,  ///< one reference per line, UTF-8, as the window shows the list
  Html,       ///< a standalone UTF-8 page, one <p> per reference
};

/// Formats every entry and hands the list to `output` in blocks: no form holds the whole
/// list in memory.
void WriteReferenceList(const EntryList& entries, const Today& today, ListFormat format, ByteOutput& output);

}  // namespace torvel
