// SPDX-License-Identifier: MIT
#pragma once
// The fields of one BibTeX entry as written: names to raw values, cleaned when first asked for.

#include <cstdint>
#include <optional>
#include <vector>

#include "text/text.h"

namespace torvel {

/// Text that is a view of text from outside (`ptr` set) or a stretch of a store the holder
/// owns (`ptr` null): the store may grow without the stretch going stale.
struct TextSpan {
  const char16_t* ptr = nullptr;
  std::uint32_t offset = 0, length = 0;
  TextView In(const Text& store) const { return ptr ? TextView(ptr, length) : TextView(store).substr(offset, length); }
};

/// Field name (lower-case) to value, in the order first seen; a repeated name replaces the
/// earlier value in place. It refers to the text it was given: views it returns stay valid
/// while that text lives and until the next Set or Clear.
class BibFields {
 public:
  /// Forgets every field but keeps the memory for the next entry.
  void Clear();
  /// Room for `fields` fields: an entry of millions of them would otherwise be copied as the
  /// table grows, twice its size for a moment.
  void Reserve(std::size_t fields);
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
  // Text given to Set, or a stretch of store_ made by lower-casing or line breaks.
  struct Field {
    TextSpan name, raw;
    mutable TextSpan value;  // cleaned on first use: most fields are never read
    mutable bool cleaned;
  };
  TextView View(TextSpan s) const { return s.In(store_); }
  const Field* Find(TextView name) const;
  std::size_t Slot(TextView name) const;
  void BuildIndex(std::size_t capacity);
  TextView Clean(const Field& f) const;
  // Never reallocated between two calls of Set: capacity covers every name and raw value.
  mutable Text store_;
  std::size_t budget_ = 0;
  std::uint64_t seen_ = 0;
  std::vector<Field> fields_;
  // Past a few fields, names are found through a hash table: field number + 1, 0 for free.
  std::vector<std::uint32_t> index_;
  bool indexed_ = false;
};

/// Removes at most one outer delimiter ("{" or '"') at each end, turns line breaks into spaces.
Text StripBibValue(TextView s);

}  // namespace torvel
