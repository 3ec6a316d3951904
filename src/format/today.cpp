// SPDX-License-Identifier: MIT
#include "format/today.h"

#include "format/dates.h"

namespace torvel {

Today EnglishToday(std::int32_t year, std::int32_t month, std::int32_t day) {
  // The style's own names are English except "Sept"; a clock's locale says "Sep".
  static constexpr const char16_t* kShort[] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                               u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
  Today t{year, month, day, {}};
  if (month >= 1 && month <= 12) t.monthAbbrev = kShort[month - 1];
  return t;
}

}  // namespace torvel
