// SPDX-License-Identifier: MIT
#pragma once
// What the readers of UTF-8 formats (CSL-JSON, MEDLINE, EndNote XML) share: values stored as
// text, names, pages and dates in the shapes the formatters read, and syntax errors worded once.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "readers/bibliography.h"
#include "records/entry.h"

namespace torvel::detail {

/// Year, month and day; 0 where not known.
struct DateParts {
  int year = 0, month = 0, day = 0;
};

/// The parts of a free date: "2020 May 12", "2018 Jan-Feb" (the first month), "2019 Spring"
/// (the year), "2020-05-12", "12 May 2020", "May 2020". A year has four digits; a month is a
/// month name or abbreviation in English, or the middle number of YYYY-MM-DD.
DateParts ParseLooseDate(std::string_view text);

/// Adds values given as UTF-8 to entries. Its buffer is reused from one value to the next.
class FieldWriter {
 public:
  /// Adds `utf8` under `tag`; a blank value adds nothing. Line ends inside the value become
  /// one space each, as a RIS continuation line joins. `utf8` must be well-formed.
  void Add(TRisEntry& entry, TextView tag, std::string_view utf8);
  /// Adds `family, given` (and `, suffix`); a name without a given part is added whole.
  void AddName(TRisEntry& entry, TextView tag, std::string_view family, std::string_view given,
               std::string_view suffix = {});
  /// Adds a name to be shown whole (a corporate name): a trailing comma keeps the formatters
  /// from taking its last word as the family name.
  void AddWholeName(TRisEntry& entry, TextView tag, std::string_view name);
  /// SP and EP from "233-241" (hyphen or en dash; the last page as written); a list after
  /// ";" or "," is left out. A single page gives SP alone.
  void AddPages(TRisEntry& entry, std::string_view pages);
  /// `tag` as YYYY, YYYY/MM or YYYY/MM/DD; `fallback` as written when the date has no year.
  void AddDate(TRisEntry& entry, TextView tag, DateParts date, std::string_view fallback = {});

 private:
  void AddWhole(TRisEntry& entry, TextView tag, TextView name);
  Text text_, family_, given_;
};

/// Gives `list`, which must be empty, room for the entries of a file of `bytes` bytes: its
/// values take at most about one code unit a byte and one field per 32 bytes. Room that stays
/// untouched costs no memory.
void ReserveStore(EntryList& list, std::size_t bytes);

/// Line and column of a byte offset, both from 1; the column counts characters.
struct TextPosition {
  std::size_t line = 1, column = 1;
};
TextPosition PositionOf(std::string_view bytes, std::size_t offset);

/// Lines of byte offsets that only grow, counted once: a file with many warnings stays linear.
class LineCounter {
 public:
  explicit LineCounter(std::string_view bytes) : bytes_(bytes) {}
  /// The line (from 1) of `offset`; offsets before the last one asked give that one's line.
  std::size_t LineOf(std::size_t offset);

 private:
  std::string_view bytes_;
  std::size_t at_ = 0, line_ = 1;
};

/// Throws Error `<QuotedName(name)> is not valid <language>: <reason> (line L, column C).`,
/// with the detail `<MessageName(name)>:L:C`; "-" is "Standard input" in the message.
[[noreturn]] void ThrowSyntaxError(std::string_view language, std::string_view name, std::string_view reason,
                                   TextPosition at);

/// `bytes` without a leading UTF-8 byte-order mark; throws the decoding error when the rest
/// is not well-formed UTF-8.
std::string_view CheckedUtf8(std::string_view bytes);

/// True when `bytes` holds only code units of value 32 or less.
bool IsBlank(std::string_view bytes);

}  // namespace torvel::detail
