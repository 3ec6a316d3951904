// SPDX-License-Identifier: MIT
#pragma once
// The torvel command's options and the run they describe.

#include <optional>
#include <string>
#include <vector>

#include "format/today.h"
#include "readers/bibliography.h"

namespace torvel::cli {

enum class Output { Rtf, Text, Html, Json };

struct Options {
  std::vector<std::string> files;  ///< read in order into one list; "-": standard input
  std::string outFile = "-";       ///< "-": standard output
  Output output = Output::Rtf;
  std::optional<InputKind> from;
  std::string encoding;        ///< empty: UTF-8, or what a BibTeX file declares
  std::optional<Today> today;  ///< empty: the system clock and LC_TIME
  bool quiet = false;          ///< no warnings on standard error
};

/// Today from the system clock with the month abbreviation of the user's LC_TIME locale.
Today SystemToday();

/// The abbreviated name of `month` (1 to 12) in the user's LC_TIME locale, decoded from that
/// locale's own character set; English when the locale is not available.
Text LocaleMonthAbbrev(int month);

/// Parses YYYY-MM-DD, a four-digit year from 0001 and a day that the month has (29 February
/// only in leap years), into a date with English month names; nothing otherwise.
std::optional<Today> ParseTodayOption(const std::string& value);

}  // namespace torvel::cli
