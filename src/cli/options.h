// SPDX-License-Identifier: MIT
#pragma once
// The torvel command's options and the run they describe.

#include <optional>
#include <string>

#include "format/today.h"
#include "readers/bibliography.h"

namespace torvel::cli {

enum class Output { Rtf, Text, Html, Json };

struct Options {
  std::string file;
  std::string outFile;  ///< empty or "-": standard output
  Output output = Output::Rtf;
  std::optional<InputKind> from;
  std::string encoding;  ///< empty: UTF-8, or what a BibTeX file declares
  std::optional<Today> today;  ///< empty: the system clock and LC_TIME
  bool quiet = false;          ///< no warnings on standard error
};

/// Today from the system clock with the month abbreviation of the user's LC_TIME locale.
Today SystemToday();

/// Parses YYYY-MM-DD into a date with English month names; nothing when malformed.
std::optional<Today> ParseTodayOption(const std::string& value);

}  // namespace torvel::cli
