// SPDX-License-Identifier: MIT
#pragma once
// The BibTeX scanner: entries found in the text, split into type and fields.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "records/entry.h"

namespace torvel {

/// Field name (lower-case) to raw value, in the order first seen; a repeated name
/// replaces the earlier value in place.
class BibFields {
 public:
  void Set(Text name, Text value);
  /// The value stored under `name`, or nullptr.
  const Text* Get(TextView name) const;
  const std::vector<std::pair<Text, Text>>& Items() const { return items_; }
  bool Empty() const { return items_.empty(); }

 private:
  std::vector<std::pair<Text, Text>> items_;
};

/// Empties `list`, reads and scans the file, appends one entry per BibTeX entry.
/// Throws Error when the file cannot be read or decoded.
int LoadBibTeX(const std::string& fileName, EntryList& list);

/// The in-memory twin of LoadBibTeX: `bytes` are the file's contents.
int ReadBibTeX(std::string_view bytes, EntryList& list);

/// Splits one entry text ("@type{key, name = value, ...}") into its type and fields.
/// False, with both outputs empty, when the text is empty or has no "{" or "(".
bool ParseBibEntry(TextView entryText, Text& entryType, BibFields& bibFields);

/// Splits `s` at every `sep` outside braces; pieces trimmed, an empty last piece dropped.
std::vector<Text> SplitTopLevel(TextView s, TextView sep);

/// Removes at most one outer delimiter ("{" or '"') at each end, turns line breaks into spaces.
Text StripBibValue(TextView s);

}  // namespace torvel
