// SPDX-License-Identifier: MIT
#pragma once
// "Today" as the web page formatter needs it, handed in so formatting stays pure.

#include <cstdint>

#include "text/text.h"

namespace torvel {

/// The date of formatting and the locale's abbreviated name of its month.
struct Today {
  std::int32_t year = 0, month = 0, day = 0;
  Text monthAbbrev;
};

/// Today with the English abbreviations Jan ... Dec (fixed dates, tests).
Today EnglishToday(std::int32_t year, std::int32_t month, std::int32_t day);

}  // namespace torvel
