// SPDX-License-Identifier: MIT
#include "format/dates.h"

#include <array>

#include "records/vocabulary.h"
#include "text/ascii.h"
#include "text/month_words.h"

namespace torvel {

namespace {

constexpr std::array<TextView, 13> kMonthNames = {u"",    u"Jan", u"Feb",  u"Mar", u"Apr", u"May", u"Jun",
                                                  u"Jul", u"Aug", u"Sept", u"Oct", u"Nov", u"Dec"};

// Writes the text with "/", "-" and "." made spaces and every run of spaces made one space into
// `out` (which holds at least text.size() units) and returns the trimmed result.
TextView NormaliseDate(TextView text, char16_t* out) {
  std::size_t n = 0;
  for (char16_t c : text) {
    if (c == u'/' || c == u'-' || c == u'.') c = u' ';
    if (c == u' ' && n > 0 && out[n - 1] == u' ') continue;
    out[n++] = c;
  }
  return TrimView(TextView(out, n));
}

bool IsDigits(TextView s) {
  for (const char16_t c : s)
    if (c < u'0' || c > u'9') return false;
  return !s.empty();
}

// The next token of space-delimited text with double-quote quoting, starting at `pos`. A quoted
// token whose content held a doubled quote stands for text with a quote in it, which is never a
// number: it is marked as no candidate instead of building its unquoted text.
struct Token {
  TextView text;
  bool candidate;
};

Token NextToken(TextView s, std::size_t& pos) {
  if (s[pos] != u'"') {
    const std::size_t start = pos;
    while (pos < s.size() && s[pos] != u' ') ++pos;
    const TextView token = s.substr(start, pos - start);
    if (pos < s.size()) ++pos;  // the delimiter
    return {token, true};
  }
  const std::size_t start = ++pos;
  bool doubled = false;
  for (;;) {
    const std::size_t quote = s.find(u'"', pos);
    if (quote == TextView::npos) {  // unclosed: the rest of the text, spaces included
      pos = s.size();
      return {s.substr(start), !doubled};
    }
    if (quote + 1 < s.size() && s[quote + 1] == u'"') {
      doubled = true;
      pos = quote + 2;
      continue;
    }
    pos = quote + 1;
    // Characters after the closing quote up to the next space form a token of their own.
    if (pos < s.size() && s[pos] == u' ') ++pos;
    return {s.substr(start, quote - start), !doubled};
  }
}

}  // namespace

void ParseDateParts(TextView text, std::int32_t& year, std::int32_t& month, std::int32_t& day) {
  year = month = day = 0;
  // Dates are short; a stack buffer keeps this free of allocations for them.
  std::array<char16_t, 64> local;
  Text heap;
  char16_t* buffer = local.data();
  if (text.size() > local.size()) {
    heap.resize(text.size());
    buffer = heap.data();
  }
  const TextView s = NormaliseDate(text, buffer);
  std::int32_t parts[3] = {0, 0, 0};
  std::size_t digits[3] = {0, 0, 0};  // how many digits each number is written with, 0 for other forms
  int found = 0;
  std::size_t pos = 0;
  while (pos < s.size() && found < 3) {
    const Token token = NextToken(s, pos);
    if (!token.candidate) continue;
    if (const auto value = TryStrToInt(token.text)) {
      digits[found] = IsDigits(token.text) ? token.text.size() : 0;
      parts[found++] = *value;
    }
  }
  if (found < 2) return;  // a lone number is not a date
  year = parts[0];
  month = parts[1];
  day = parts[2];
  // The year written last, as some exporters and most people write dates: "03/2018" is March
  // 2018; "17.05.2020" and "05/17/2020" are read as far as the numbers tell day from month.
  const int last = found - 1;
  if (digits[0] < 1 || digits[0] > 2 || digits[last] != 4) return;
  year = parts[last];
  if (found == 2) {
    month = parts[0];
    day = 0;
  } else if (parts[1] <= 12 && parts[0] > 12) {
    month = parts[1];
    day = parts[0];
  } else if (parts[0] <= 12 && parts[1] > 12) {
    month = parts[0];
    day = parts[1];
  } else {
    month = day = 0;  // 05/06/2020: May 6 or 5 June
  }
}

namespace {

// The first run of exactly four digits in `text` ("May 2020", "c. 1999"), with the minus sign of
// a year before the common era that opens the text ("-3000"), or empty.
TextView FourDigitYear(TextView text) {
  for (std::size_t i = 0; i < text.size();) {
    std::size_t end = i;
    while (end < text.size() && text[end] >= u'0' && text[end] <= u'9') ++end;
    if (end - i == 4) return i == 1 && text[0] == u'-' ? text.substr(0, 5) : text.substr(i, 4);
    i = end == i ? i + 1 : end;
  }
  return {};
}

// A date that opens with an English month's name, as Web of Science writes DA beside PY: "SEP
// 22", "Sep", "JUL-DEC" (the first month). A day of one or two digits may follow after a space.
void ReadMonthAndDay(TextView text, std::int32_t& month, std::int32_t& day) {
  std::size_t letters = 0;
  while (letters < text.size() && IsAsciiLetter(text[letters])) ++letters;
  const int named = MonthOfName(text.substr(0, letters));
  if (named == 0) return;
  month = named;
  std::size_t i = letters;
  if (i < text.size() && text[i] == u' ') ++i;
  std::size_t end = i;
  while (end < text.size() && end - i < 3 && IsAsciiDigit(text[end])) ++end;
  if (end > i && end - i <= 2 && (end == text.size() || !IsAsciiDigit(text[end])))
    day = static_cast<std::int32_t>(StrToIntDef(text.substr(i, end - i), 0));
  if (day > 31) day = 0;
}

}  // namespace

void GetYear(const TRisEntry& entry, Text& out) {
  const TextView text = ReadOne(entry, Meaning::Year);
  if (text.empty()) return;
  std::int32_t year, month, day;
  ParseDateParts(text, year, month, day);
  if (year > 0) {
    AppendInt(out, year);
  } else if (const TextView four = FourDigitYear(text); !four.empty()) {
    out.append(four);  // "May 2020", "c. 1999"
  } else {
    out.append(text.substr(0, 4));  // a bare year, or text that holds no usable date
  }
}

namespace {
// Month and day come from Y1, else DA; PY is never read for them. A month above 12 has no name:
// the date is not understood, and neither it nor its day is shown.
void MonthAndDay(const TRisEntry& entry, std::int32_t& month, std::int32_t& day) {
  std::int32_t year = 0;
  month = day = 0;
  const TextView text = ReadOne(entry, Meaning::MonthAndDay);
  if (!text.empty()) ParseDateParts(text, year, month, day);
  if (month < 0 || month > 12) month = day = 0;
  if (month == 0 && day == 0 && !text.empty()) ReadMonthAndDay(text, month, day);
}
}  // namespace

std::int32_t GetMonth(const TRisEntry& entry) {
  std::int32_t month, day;
  MonthAndDay(entry, month, day);
  return month;
}

std::int32_t GetDay(const TRisEntry& entry) {
  std::int32_t month, day;
  MonthAndDay(entry, month, day);
  return day;
}

TextView MonthName(std::int32_t n) {
  return (n >= 1 && n <= 12) ? kMonthNames[static_cast<std::size_t>(n)] : TextView{};
}

}  // namespace torvel
