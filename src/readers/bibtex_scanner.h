// SPDX-License-Identifier: MIT
#pragma once
// The BibTeX scanner: entries found in the text, split into type and fields.

#include <cstdint>
#include <memory>
#include <vector>

#include "readers/bibtex_fields.h"
#include "readers/read_result.h"
#include "text/scan.h"

namespace torvel {

/// What an entry's type makes of it: a record, or one of the types that make none.
enum class EntryKind : std::uint8_t { Record, Comment, String, Set, XData };

/// Where an entry stands: "@" at `start`, its delimiter at `open`, its text up to `end`.
struct ScannedEntry {
  std::uint32_t start = 0, end = 0, open = 0, typeStart = 0, typeLength = 0;
  EntryKind kind = EntryKind::Record;
};

namespace detail {
class EntryLines;
}

/// Finds the entries of a text one after the other: an "@" that begins a line or stands
/// outside an entry, a type, and "{" or "("; an entry whose delimiters never balance ends
/// before the next line that begins an entry, with a warning.
class EntryScanner {
 public:
  EntryScanner(TextView text, WarningCollector<char16_t>& warnings);
  ~EntryScanner();
  /// The next entry; for a braced entry that closed, the commas that split its key and fields
  /// and `plain` true when nothing but plain text stands before the first of them (then
  /// TakeFieldsBetweenCommas reads it as ParseBibEntry would). False at the end of the text.
  bool Next(ScannedEntry& e, std::vector<std::uint32_t>& commas, bool& plain);

 private:
  std::size_t EntryEnd(const ScannedEntry& e, std::vector<std::uint32_t>& commas, bool& plain);
  std::size_t Unclosed(const ScannedEntry& e, bool braced, std::size_t k);
  bool InCommentLine(std::size_t at);

  TextView text_;
  WarningCollector<char16_t>& warnings_;
  std::size_t pos_ = 0;
  std::size_t checked_ = 0;
  bool commentLine_ = false;
  std::unique_ptr<detail::EntryLines> lines_;
};

/// The fields of the braced entry `e` of `text`, split at the `commas` its scan found `plain`.
void TakeFieldsBetweenCommas(TextView text, const ScannedEntry& e, const std::vector<std::uint32_t>& commas,
                             BibFields& fields);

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

}  // namespace torvel
