// SPDX-License-Identifier: MIT
#pragma once
// The entries as read, as JSON: to check what a file holds.

#include "records/entry.h"
#include "text/output.h"

namespace torvel {

/// One object per entry, its tags sorted, each with its values as stored (untrimmed), written
/// to `output` in blocks; "[]" for an empty list.
void WriteRecordsJson(const EntryList& entries, ByteOutput& output);

}  // namespace torvel
