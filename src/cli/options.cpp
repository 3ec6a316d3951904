// SPDX-License-Identifier: MIT
#include "cli/options.h"

#include <clocale>
#include <cstdio>
#include <ctime>

namespace torvel::cli {

Today SystemToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  Today t{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, {}};
  // The month abbreviation follows the user's LC_TIME, as in a desktop date.
  std::setlocale(LC_TIME, "");
  std::setlocale(LC_CTYPE, "");
  char buf[64];
  const std::size_t n = std::strftime(buf, sizeof buf, "%b", &local);
  t.monthAbbrev = FromUtf8(std::string_view(buf, n));
  std::setlocale(LC_TIME, "C");
  std::setlocale(LC_CTYPE, "C");
  return t;
}

std::optional<Today> ParseTodayOption(const std::string& value) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  if (value.size() != 10 || std::sscanf(value.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3)
    return std::nullopt;
  if (m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
  return EnglishToday(y, m, d);
}

}  // namespace torvel::cli
