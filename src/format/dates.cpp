// SPDX-License-Identifier: MIT
#include "format/dates.h"

namespace torvel {

void ParseDateParts(TextView, std::int32_t& year, std::int32_t& month, std::int32_t& day) {
  year = month = day = 0;
}
Text GetYear(const TRisEntry&) { return {}; }
std::int32_t GetMonth(const TRisEntry&) { return 0; }
std::int32_t GetDay(const TRisEntry&) { return 0; }
TextView MonthName(std::int32_t) { return {}; }

}  // namespace torvel
