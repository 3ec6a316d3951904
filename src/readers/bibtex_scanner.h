// SPDX-License-Identifier: MIT
#pragma once
// The BibTeX scanner: entries found in the text, split into type and fields.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "readers/read_result.h"
#include "records/entry.h"
#include "text/scan.h"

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

/// Empties `list`, reads and scans the file, appends one entry per BibTeX entry.
/// Throws Error when the file cannot be read or decoded.
int LoadBibTeX(const std::string& fileName, EntryList& list);

/// The in-memory twin of LoadBibTeX: `bytes` are the file's contents.
int ReadBibTeX(std::string_view bytes, EntryList& list);

/// The scan on text already decoded; `list` must be empty. What the user should know about
/// the text goes to `warnings`.
int ParseBibTeX(TextView text, EntryList& list, std::vector<ReadWarning>* warnings = nullptr);

/// Splits one entry text ("@type{key, name = value, ...}" or with parentheses) into its
/// trimmed type (a view into `entryText`) and its fields. The text before the first comma is
/// the citation key unless it holds an "="; with `keyed` false nothing is taken for a key (a
/// @string body is all definitions). False, with both outputs empty, when the text is empty or
/// has no "{" or "(".
bool ParseBibEntry(TextView entryText, TextView& entryType, BibFields& bibFields, bool keyed = true);

/// Calls each(piece) for every piece of `s` between the `sep`s that stand outside braces:
/// pieces trimmed (views into `s`), an empty last piece dropped.
template <class Each>
void SplitTopLevel(TextView s, TextView sep, Each&& each) {
  long depth = 0;
  std::size_t start = 0, i = 0;
  // Look for the separator's last letter but one: the blanks of " and " are everywhere, "d" is rarer.
  const std::size_t k = sep.size() > 2 ? sep.size() - 2 : 0;
  const char16_t probe = sep.empty() ? u'{' : sep[k];
  while ((i = FindAny(s, i, u'{', u'}', probe)) < s.size()) {
    const char16_t c = s[i];
    if (c == u'{') {
      ++depth;
    } else if (c == u'}') {
      --depth;
    } else if (depth == 0 && !sep.empty() && i >= start + k && s.substr(i - k, sep.size()) == sep) {
      each(TrimView(s.substr(start, i - k - start)));
      i += sep.size() - k;
      start = i;
      continue;
    }
    ++i;
  }
  const TextView last = TrimView(s.substr(start));
  if (!last.empty()) each(last);
}

/// Removes at most one outer delimiter ("{" or '"') at each end, turns line breaks into spaces.
Text StripBibValue(TextView s);

}  // namespace torvel
