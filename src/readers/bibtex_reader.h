// SPDX-License-Identifier: MIT
#pragma once
// The BibTeX reader: a file's entries read into records, with the string macros they use and
// the entries they name.

#include <string>
#include <string_view>
#include <vector>

#include "readers/read_result.h"
#include "records/entry.h"

namespace torvel {

/// Empties `list`, reads and scans the file, appends one entry per BibTeX entry.
/// Throws Error when the file cannot be read or decoded.
int LoadBibTeX(const std::string& fileName, EntryList& list);

/// The in-memory twin of LoadBibTeX: `bytes` are the file's contents.
int ReadBibTeX(std::string_view bytes, EntryList& list);

/// The scan on text already decoded; `list` must be empty. What the user should know about
/// the text goes to `warnings`.
int ParseBibTeX(TextView text, EntryList& list, std::vector<ReadWarning>* warnings = nullptr);

}  // namespace torvel
