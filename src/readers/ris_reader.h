// SPDX-License-Identifier: MIT
#pragma once
// The RIS reader: tagged lines into entries.

#include <string>
#include <string_view>

#include "readers/read_result.h"
#include "records/entry.h"

namespace torvel {

/// Empties `list`, reads the file at `fileName` and appends one entry per TY line.
/// Returns the number of entries. Throws Error when the file cannot be opened or decoded.
int LoadRIS(const std::string& fileName, EntryList& list);

/// The in-memory twin of LoadRIS: `bytes` are the file's contents.
int ReadRIS(std::string_view bytes, EntryList& list);

/// The line rules on text already decoded; `list` must be empty. A byte-order mark (U+FEFF)
/// that opens a line is skipped, as the file's first one is. A file that ends inside a
/// record (no ER line after its last TY) adds a warning naming that record's line.
int ParseRIS(Text&& text, EntryList& list, std::vector<ReadWarning>* warnings = nullptr);

}  // namespace torvel
