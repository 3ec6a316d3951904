// SPDX-License-Identifier: MIT
#pragma once
// The BibTeX scanner: entries found in the text, split into type and fields.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/entry.h"

namespace torvel {

/// Field name (lower-case) to value, in the order first seen; a repeated name replaces the
/// earlier value in place. It refers to the text it was given: views it returns stay valid
/// while that text lives and until the next Set or Clear.
class BibFields {
 public:
  /// Forgets every field but keeps the memory for the next entry.
  void Clear();
  /// Stores `raw` (the text after "=") trimmed under `name` trimmed and lower-cased.
  void Set(TextView name, TextView raw);
  /// The cleaned value StripBibValue(raw) under the lower-case `name`, or nothing.
  std::optional<TextView> Get(TextView name) const;
  /// The value as written (delimiters, "#" and macro names kept), or nothing.
  std::optional<TextView> GetRaw(TextView name) const;
  std::size_t Size() const { return fields_.size(); }
  bool Empty() const { return fields_.empty(); }
  /// Name, cleaned value and raw value of the i-th field (0-based, first-seen order).
  TextView NameAt(std::size_t i) const { return View(fields_[i].name); }
  TextView ValueAt(std::size_t i) const;
  TextView RawAt(std::size_t i) const { return View(fields_[i].raw); }

 private:
  // Text given to Set, or (ptr null) a stretch of store_ made by lower-casing or line breaks.
  struct Span {
    const char16_t* ptr;
    std::uint32_t offset, length;
  };
  struct Field {
    Span name, raw;
    mutable Span value;  // cleaned on first use: most fields are never read
    mutable bool cleaned;
  };
  TextView View(Span s) const { return s.ptr ? TextView(s.ptr, s.length) : TextView(store_).substr(s.offset, s.length); }
  const Field* Find(TextView name) const;
  TextView Clean(const Field& f) const;
  // Never reallocated between two calls of Set: capacity covers every name and raw value.
  mutable Text store_;
  std::size_t budget_ = 0;
  std::uint64_t seen_ = 0;
  std::vector<Field> fields_;
};

/// Empties `list`, reads and scans the file, appends one entry per BibTeX entry.
/// Throws Error when the file cannot be read or decoded.
int LoadBibTeX(const std::string& fileName, EntryList& list);

/// The in-memory twin of LoadBibTeX: `bytes` are the file's contents.
int ReadBibTeX(std::string_view bytes, EntryList& list);

/// Splits one entry text ("@type{key, name = value, ...}" or with parentheses) into its
/// trimmed type and its fields. False, with both outputs empty, when the text is empty or
/// has no "{" or "(".
bool ParseBibEntry(TextView entryText, Text& entryType, BibFields& bibFields);

/// Splits `s` at every `sep` outside braces; pieces trimmed, an empty last piece dropped.
std::vector<Text> SplitTopLevel(TextView s, TextView sep);

/// Removes at most one outer delimiter ("{" or '"') at each end, turns line breaks into spaces.
Text StripBibValue(TextView s);

}  // namespace torvel
