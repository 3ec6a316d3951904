// SPDX-License-Identifier: MIT
#include "cli/options.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <string>

namespace torvel::cli {

namespace {

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// Multibyte text of `locale`'s character set as UTF-16; nothing when it does not decode.
std::optional<Text> DecodeInLocale(const char* bytes, locale_t locale) {
  const locale_t previous = uselocale(locale);
  std::mbstate_t state{};
  const char* src = bytes;
  std::wstring wide(std::strlen(bytes), L'\0');
  const std::size_t n = std::mbsrtowcs(wide.data(), &src, wide.size(), &state);
  uselocale(previous);
  if (n == static_cast<std::size_t>(-1)) return std::nullopt;
  // wchar_t holds whole code points here (glibc's UCS-4).
  Text text;
  for (std::size_t i = 0; i < n; ++i) {
    const auto cp = static_cast<char32_t>(wide[i]);
    if (cp < 0x10000) {
      text.push_back(static_cast<char16_t>(cp));
    } else {
      text.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      text.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    }
  }
  return text;
}

}  // namespace

Text LocaleMonthAbbrev(int month) {
  const Text english = EnglishToday(2000, month, 1).monthAbbrev;
  // The LC_TIME locale as the environment names it (the first of LC_ALL, LC_TIME and LANG
  // that is set); its month names come in its own character set, which may differ from
  // LC_CTYPE's. Nothing global is changed.
  const char* name = "C";
  for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') {
      name = value;
      break;
    }
  }
  const locale_t locale = newlocale(LC_CTYPE_MASK | LC_TIME_MASK, name, static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return english;
  const auto item = static_cast<nl_item>(ABMON_1 + month - 1);
  const std::optional<Text> decoded = DecodeInLocale(nl_langinfo_l(item, locale), locale);
  freelocale(locale);
  return decoded && !decoded->empty() ? *decoded : english;
}

Today SystemToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return Today{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, LocaleMonthAbbrev(local.tm_mon + 1)};
}

std::optional<Today> ParseTodayOption(const std::string& value) {
  if (value.size() != 10 || value[4] != '-' || value[7] != '-') return std::nullopt;
  // Digits only: no sign, blank or fifth year digit gets through.
  const auto number = [&](std::size_t from, std::size_t to) {
    int n = 0;
    for (std::size_t i = from; i < to; ++i) {
      if (value[i] < '0' || value[i] > '9') return -1;
      n = n * 10 + (value[i] - '0');
    }
    return n;
  };
  const int y = number(0, 4), m = number(5, 7), d = number(8, 10);
  if (y < 1 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return std::nullopt;
  return EnglishToday(y, m, d);
}

}  // namespace torvel::cli
