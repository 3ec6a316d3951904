// SPDX-License-Identifier: MIT
#pragma once
// Lenient dates: year, month and day read from free text, and the style's month names.

#include <cstdint>

#include "records/entry.h"

namespace torvel {

/// The first three integers of the text as year, month, day, but a year of four digits written
/// last after a number of one or two ("03/2018", "17.05.2020"); all 0 when fewer than two.
void ParseDateParts(TextView text, std::int32_t& year, std::int32_t& month, std::int32_t& day);

/// Appends the year from Y1, else PY, else DA: the parsed year when above 0, else the first
/// four characters; nothing when all three are empty.
void GetYear(const TRisEntry& entry, Text& out);
/// Month (day) from Y1, else DA, also by a month's name ("SEP 22"); 0 when none, and both 0 when
/// the month is above 12. PY is never read.
std::int32_t GetMonth(const TRisEntry& entry);
std::int32_t GetDay(const TRisEntry& entry);

/// "Jan" ... "Dec" ("Sept" for 9) for 1 to 12, else empty.
TextView MonthName(std::int32_t n);

}  // namespace torvel
