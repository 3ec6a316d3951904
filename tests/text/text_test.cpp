// SPDX-License-Identifier: MIT
#include "text/text.h"

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "text/month_words.h"
#include "text/scan.h"

namespace torvel {
namespace {

TEST(TextRules, TrimRemovesControlsAndSpacesOnlyAtTheEnds) {
  // TrimView drops ASCII controls and spaces at both ends only, so the space and the controls
  // inside stay. Empty and all-blank input give an empty view.
  EXPECT_EQ(TrimView(u" \t\r\n a b \x01\x1f"), u"a b");
  EXPECT_EQ(TrimView(u"\u00A0x\u00A0"), u"\u00A0x\u00A0");  // no-break space stays
  EXPECT_EQ(TrimView(u"   "), u"");
  EXPECT_EQ(TrimView(u""), u"");
}

TEST(TextRules, CaseChangesOnlyAsciiLetters) {
  // Only the ASCII letters change case; é, ü and É stay. SameTextAscii also needs equal lengths,
  // as the trailing-space case shows.
  EXPECT_EQ(UpperAscii(u"abz-é-ü"), u"ABZ-é-ü");
  EXPECT_EQ(LowerAscii(u"ABZ-É"), u"abz-É");
  EXPECT_TRUE(SameTextAscii(u"Article", u"aRTICLE"));
  EXPECT_FALSE(SameTextAscii(u"article", u"article "));
  EXPECT_FALSE(SameTextAscii(u"é", u"É"));
}

TEST(TextRules, MonthWordsByTheirFirstThreeLetters) {
  // clang-format off
  const struct {
    const char* word;
    int month;
  } rows[] = {
      {"Jan", 1},  {"january", 1}, {"SEPT.", 9}, {"Sep", 9}, {"december", 12}, {"Mayday", 5},
      {"Ma", 0},   {"", 0},        {"Jnu", 0},   {"12", 0},  {"Ma\xc3\xafz", 0},
  };
  // clang-format on
  for (const auto& row : rows) {
    SCOPED_TRACE(row.word);
    // MonthOfWord matches the first three letters without regard to case, so "Mayday" gives 5 and
    // "SEPT." gives 9. Fewer than three letters, digits or a non-ASCII third letter give 0. The
    // byte and UTF-16 forms must agree.
    EXPECT_EQ(MonthOfWord(std::string_view(row.word)), row.month);
    EXPECT_EQ(MonthOfWord(TextView(FromUtf8(row.word))), row.month);
  }
}

// A month named exactly: a date's leading word is a month only when it is one of these forms.
TEST(TextRules, MonthNamesInFullOrShort) {
  // MonthOfName accepts only the full name, the three-letter form or "Sept", in any case. Prefixes
  // such as "Janu" or longer words such as "Marching" give 0.
  for (const char16_t* word : {u"Jan", u"JANUARY", u"sep", u"Sept", u"september", u"May"})
    EXPECT_GT(MonthOfName(word), 0) << test::U8(word);
  for (const char16_t* word : {u"Mayday", u"Janu", u"Septem", u"Marching", u"Ma", u""})
    EXPECT_EQ(MonthOfName(word), 0) << test::U8(word);
}

// The vector scans, at every position across their 8-unit blocks and in the tail after them.
TEST(TextRules, ScansFindTheFirstHitAnywhere) {
  // Lengths 0 to 26 cover no block, partial blocks and three 8-unit blocks plus a 2-unit tail.
  // Both scans return n, the length, when nothing is found.
  for (std::size_t n = 0; n <= 26; ++n) {
    Text words(n, u'a');
    // Spaces at every odd index make single spaces only, which must not count as a double space.
    for (std::size_t i = 1; i < n; i += 2) words[i] = u' ';  // single spaces: no hit
    EXPECT_EQ(FindDoubleSpace(words), n) << n;
    EXPECT_EQ(FindControlOrSeparator(words, 0), n) << n;
    for (std::size_t at = 0; at + 1 < n; ++at) {
      Text doubled(n, u'a');
      doubled[at] = doubled[at + 1] = u' ';
      EXPECT_EQ(FindDoubleSpace(doubled), at) << n << " " << at;
    }
    for (std::size_t at = 0; at < n; ++at)
      for (const char16_t c : {u'\x01', u'\x1b', u'\x7f', u'\x9f', u'\u2028', u'\u2029'}) {
        // The background is all tabs, which must not count. Each of the six characters is then
        // tried alone at every offset.
        Text controlled(n, u'\t');  // the tab is no control here
        controlled[at] = c;
        EXPECT_EQ(FindControlOrSeparator(controlled, 0), at) << n << " " << at;
      }
  }
}

TEST(TextRules, IntegerConversion) {
  struct Row {
    const char* label;
    std::u16string input;
    std::optional<std::int32_t> expected;
  };
  // Only leading spaces are allowed, then at most one sign, then decimal digits or hex after $, x,
  // X, 0x or 0X, and nothing after. Hex is read as 32 bits and reinterpreted, so $FFFFFFFF gives
  // −1 and −$FFFFFFFF gives 1. Decimal must fit in int32.
  const Row rows[] = {
      {"plain", u"42", 42},
      {"leading zeros", u"0007", 7},
      {"leading spaces", u"   12", 12},
      {"plus", u"+5", 5},
      {"minus", u"-5", -5},
      {"int32 max", u"2147483647", 2147483647},
      {"int32 min", u"-2147483648", INT32_MIN},
      {"above max", u"2147483648", std::nullopt},
      {"below min", u"-2147483649", std::nullopt},
      {"dollar hex", u"$1F", 31},
      {"x hex", u"x0a", 10},
      {"X hex", u"XFF", 255},
      {"0x hex", u"0x0a", 10},
      {"0X hex", u"0XfF", 255},
      {"hex all ones is -1", u"$FFFFFFFF", -1},
      {"hex above 32 bits", u"$100000000", std::nullopt},
      {"negated hex", u"-$10", -16},
      {"negated all ones", u"-$FFFFFFFF", 1},
      {"empty", u"", std::nullopt},
      {"spaces only", u"   ", std::nullopt},
      {"sign only", u"-", std::nullopt},
      {"prefix only", u"$", std::nullopt},
      {"0x only", u"0x", std::nullopt},
      {"two signs", u"+-1", std::nullopt},
      {"trailing space", u"12 ", std::nullopt},
      {"tab before", u"\t12", std::nullopt},
      {"letters after", u"12a", std::nullopt},
      {"hex digits in decimal", u"1f", std::nullopt},
      {"space after sign", u"- 1", std::nullopt},
      {"range", u"1-2", std::nullopt},
      {"many leading zeros", u"000000000000000000001", 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(TryStrToInt(row.input), row.expected);
  }
  // StrToIntDef returns the given default when the text does not convert.
  EXPECT_EQ(StrToIntDef(u"x", 0), 0);
  EXPECT_EQ(StrToIntDef(u"x", -7), -7);
}

TEST(TextRules, IntegersAsText) {
  // clang-format off
  const struct {
    std::int64_t n;
    const char16_t* decimal;
    const char16_t* twoDigits;
  } rows[] = {
      {0, u"0", u"00"},     {5, u"5", u"05"},       {12, u"12", u"12"},
      {123, u"123", u"123"}, {-5, u"-5", u"-05"},         {-120, u"-120", u"-120"},
      {INT32_MIN, u"-2147483648", u"-2147483648"},
  };
  // clang-format on
  for (const auto& row : rows) {
    SCOPED_TRACE(row.n);
    Text decimal = u"x", twoDigits = u"x";
    AppendInt(decimal, row.n);
    AppendTwoDigits(twoDigits, static_cast<std::int32_t>(row.n));
    EXPECT_EQ(decimal, Text(u"x") + row.decimal);
    EXPECT_EQ(twoDigits, Text(u"x") + row.twoDigits);
  }
}

TEST(TextRules, Utf8RoundTripAtTheEdges) {
  const std::u16string s = u"Dvořák 中 \U0001F600";
  EXPECT_EQ(FromUtf8(ToUtf8(s)), s);
  // A lone surrogate cannot be encoded, so it becomes the three UTF-8 bytes of U+FFFD.
  EXPECT_EQ(ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace torvel
