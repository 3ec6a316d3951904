// SPDX-License-Identifier: MIT
#include "format/dates.h"

#include <gtest/gtest.h>

#include <array>

#include "support/test_support.h"

namespace torvel {
namespace {

using test::U8;

// ParseDateParts takes the first three whole numbers, split at spaces, slashes, hyphens and dots;
// tokens that are not numbers or do not fit 32 bits are skipped, and a lone number yields nothing.
// When the last number read has four digits it becomes the year: 17.05.2020 has a day above 12 so
// 17 is the day, while 05/06/2020 cannot tell day from month and keeps only 2020.
TEST(Dates, ParseDatePartsReadsTheFirstThreeNumbers) {
  struct Row {
    const char* label;
    Text text;
    std::array<std::int32_t, 3> expected;
  };
  // Double quotes make one token that keeps its spaces and must be a single number, a doubled
  // quote inside stands for one quote, and an unclosed quote runs to the end; tabs split nothing
  // but are trimmed from the ends, and a leading + or a $ hex prefix is read.
  const Row rows[] = {
      {"slashes with a trailing slash", u"2020/05/17/", {2020, 5, 17}},
      {"text after the day", u"2020/05/17/Spring meeting", {2020, 5, 17}},
      {"hyphens", u"2020-05-17", {2020, 5, 17}},
      {"spaced slashes", u"2020 / 05 / 17", {2020, 5, 17}},
      {"year and month", u"2020.05", {2020, 5, 0}},
      {"lone number discarded", u"2020", {0, 0, 0}},
      {"month name is not a number", u"May 2020", {0, 0, 0}},
      {"year written last, day before month", u"17.05.2020", {2020, 5, 17}},
      {"year written last, month before day", u"05/17/2020", {2020, 5, 17}},
      {"year written last, day and month not told apart", u"05/06/2020", {2020, 0, 0}},
      {"month and year", u"03/2018", {2018, 3, 0}},
      {"year of two digits stays first", u"17.05.20", {17, 5, 20}},
      {"time glued to the day", u"2020-05-17T10:30", {2020, 5, 0}},
      {"no range check", u"2020/13/45", {2020, 13, 45}},
      {"quoted year", u"\"2020\" 05", {2020, 5, 0}},
      {"empty", u"", {0, 0, 0}},
      {"blank", u" \t ", {0, 0, 0}},
      {"rest ignored after the day", u"2020 5 17 18", {2020, 5, 17}},
      {"words between numbers skipped", u"2020 Spring 5", {2020, 5, 0}},
      {"plus sign and hex", u"+2020 $0A", {2020, 10, 0}},
      {"tab inside is no delimiter", u"2020\t5 6 7", {6, 7, 0}},
      {"tabs at the ends trimmed", u"\t2020 5\t", {2020, 5, 0}},
      {"quoted token keeps its spaces", u"\" 2020\" 5", {2020, 5, 0}},
      {"quoted token with two numbers", u"\"2020 5\" 6", {0, 0, 0}},
      {"unclosed quote takes the rest", u"2020 \"5 6", {0, 0, 0}},
      {"unclosed quote, one number", u"2020 \"5", {2020, 5, 0}},
      {"doubled quote is a quote", u"2020 \"5\"\"\" 6", {2020, 6, 0}},
      {"text after a closing quote", u"\"20\"20 5 6", {20, 20, 5}},
      {"empty quotes", u"\"\" 2020 5", {2020, 5, 0}},
      {"out of 32-bit range", u"99999999999 2020 5", {2020, 5, 0}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    // Starting each output at -1 shows that all three are written, zeros included.
    std::array<std::int32_t, 3> got{-1, -1, -1};
    ParseDateParts(row.text, got[0], got[1], got[2]);
    EXPECT_EQ(got, row.expected);
  }
}

// A day followed by 500 more characters must still parse.
TEST(Dates, ParseDatePartsHandlesLongText) {
  Text text = u"2020/05/17/";
  text.append(500, u'x');
  std::int32_t y = 0, m = 0, d = 0;
  ParseDateParts(text, y, m, d);
  EXPECT_EQ(y, 2020);
  EXPECT_EQ(m, 5);
  EXPECT_EQ(d, 17);
}

// A null pointer leaves the tag out while an empty string adds an empty field, so rows can tell an
// absent tag from an empty one.
struct Tags {
  const char16_t* y1;
  const char16_t* py;
  const char16_t* da;
};

// Each non-null tag becomes one field, added in the order Y1, PY, DA, on the entry that Append
// gives back.
const TRisEntry& EntryWith(EntryList& list, const Tags& tags) {
  auto& e = list.Append();
  if (tags.y1) e.AddField(u"Y1", tags.y1);
  if (tags.py) e.AddField(u"PY", tags.py);
  if (tags.da) e.AddField(u"DA", tags.da);
  return e;
}

// The first of Y1, PY and DA that is not empty after trimming is read. Its first number is the
// year, keeping a minus sign and dropping leading zeros; when that is missing or 0, the first run
// of four digits is used, else the first four characters, so "c. 99 AD" gives "c. 9" and "0/5/1"
// gives "0/5/".
TEST(Dates, GetYearFallsBackToAYearOfFourDigitsThenTheFirstFourCharacters) {
  struct Row {
    const char* label;
    Tags tags;
    Text expected;
  };
  const Row rows[] = {
      {"full date", {u"2020/05/17/", nullptr, nullptr}, u"2020"},
      {"bare year", {u"2020", nullptr, nullptr}, u"2020"},
      {"PY when Y1 empty", {u"", u"1999", nullptr}, u"1999"},
      {"PY when Y1 absent", {nullptr, u"1999", nullptr}, u"1999"},
      {"year range", {u"1999-2000", nullptr, nullptr}, u"1999"},
      {"leading zero dropped", {u"02020/01/01", nullptr, nullptr}, u"2020"},
      {"month name first: the year of four digits", {u"May 2020", nullptr, nullptr}, u"2020"},
      {"circa: the year of four digits", {u"c. 1999", nullptr, nullptr}, u"1999"},
      {"no four digits: the first four characters", {u"c. 99 AD", nullptr, nullptr}, u"c. 9"},
      {"a year before the common era", {u"-3000 ", nullptr, nullptr}, u"-3000"},
      {"year 0 not found", {u"0/5/1", nullptr, nullptr}, u"0/5/"},
      {"short text", {u"99", nullptr, nullptr}, u"99"},
      {"Y1 read trimmed", {u"  1999  ", nullptr, nullptr}, u"1999"},
      {"Y1 wins over PY", {u"2001", u"1999", nullptr}, u"2001"},
      {"DA gives the year when Y1 and PY are empty", {nullptr, nullptr, u"2020/05/17"}, u"2020"},
      {"DA after PY", {nullptr, u"1999", u"2020/05/17"}, u"1999"},
      {"month and year", {u"03/2018", nullptr, nullptr}, u"2018"},
      {"nothing", {u"", u"", nullptr}, u""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    // A fresh list and year for each row keeps rows from sharing fields.
    EntryList list;
    Text year;
    GetYear(EntryWith(list, row.tags), year);
    EXPECT_EQ(U8(year), U8(row.expected));
  }
}

// Month and day come from Y1, and from DA only when Y1 is empty or absent; a month outside 1 to 12
// becomes 0 and takes its day with it, while month 0 keeps its day. DA may also hold a month name
// with an optional day: full names, three letters in any case and Sept are accepted, a word only
// beginning like a month is not, a range gives its first month, and a four-digit number after the
// name is a year, not a day.
TEST(Dates, GetMonthAndDayReadY1ElseDa) {
  struct Row {
    const char* label;
    Tags tags;
    std::int32_t month, day;
  };
  const Row rows[] = {
      {"full date", {u"2020/05/17/", nullptr, nullptr}, 5, 17},
      {"year and month", {u"2020/05", nullptr, nullptr}, 5, 0},
      {"DA not read when Y1 set", {u"2020", nullptr, u"2020-05"}, 0, 0},
      {"DA when Y1 empty", {u"", nullptr, u"2020/05/17"}, 5, 17},
      {"PY never read", {u"", u"2020/05/17", u""}, 0, 0},
      {"month out of range is none", {u"2020/13", nullptr, nullptr}, 0, 0},
      {"a day with month 0 stays", {u"2020/0/12", nullptr, nullptr}, 0, 12},
      {"the day of a month above 12 goes with it", {u"2020/13/12", nullptr, nullptr}, 0, 0},
      {"month and year from DA", {nullptr, u"2018", u"03/2018"}, 3, 0},
      // Web of Science writes the month and day under DA, the year under PY.
      {"month name and day", {nullptr, u"2010", u"SEP 22"}, 9, 22},
      {"month name alone", {nullptr, u"2010", u"Sep"}, 9, 0},
      {"full month name", {nullptr, u"2010", u"December 3"}, 12, 3},
      {"Sept", {nullptr, u"2010", u"Sept"}, 9, 0},
      {"months of an issue: the first", {nullptr, u"1911", u"JUL-DEC"}, 7, 0},
      {"a season is no month", {nullptr, u"2010", u"SPR"}, 0, 0},
      {"a word that begins like a month", {nullptr, u"2010", u"Maybe 5"}, 0, 0},
      {"a year is no day", {nullptr, nullptr, u"Dec 2019"}, 12, 0},
      {"nothing", {nullptr, nullptr, nullptr}, 0, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    EntryList list;
    const auto& e = EntryWith(list, row.tags);
    EXPECT_EQ(GetMonth(e), row.month);
    EXPECT_EQ(GetDay(e), row.day);
  }
}

// Month 9 is written Sept rather than Sep, and any number outside 1 to 12 gives an empty name.
TEST(Dates, MonthNames) {
  const char16_t* const names[] = {u"Jan", u"Feb", u"Mar",  u"Apr", u"May", u"Jun",
                                   u"Jul", u"Aug", u"Sept", u"Oct", u"Nov", u"Dec"};
  for (std::int32_t n = 1; n <= 12; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(U8(MonthName(n)), U8(names[n - 1]));
  }
  EXPECT_EQ(MonthName(0), u"");
  EXPECT_EQ(MonthName(13), u"");
  EXPECT_EQ(MonthName(-1), u"");
}

}  // namespace
}  // namespace torvel
