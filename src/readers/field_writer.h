// SPDX-License-Identifier: MIT
#pragma once
// How the readers of UTF-8 formats (CSL-JSON, MEDLINE, EndNote XML) store values: as text, and
// names, pages and dates in the shapes the formatters read.

#include <string_view>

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

}  // namespace torvel::detail
