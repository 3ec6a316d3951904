// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "format/ansi.h"
#include "text/cp1252.h"

namespace torvel {
namespace {

// Only a character the code page maps to one byte gives a value; anything else, U+0080 included
// since byte 0x80 holds the euro sign, gives std::nullopt rather than an approximation.
TEST(Cp1252Byte, GivesOnlyExactMappings) {
  EXPECT_EQ(Cp1252Byte(u'A'), 'A');
  EXPECT_EQ(Cp1252Byte(u'\t'), '\t');
  EXPECT_EQ(Cp1252Byte(u'é'), 0xE9);
  EXPECT_EQ(Cp1252Byte(u'€'), 0x80);
  EXPECT_EQ(Cp1252Byte(u'Ÿ'), 0x9F);
  EXPECT_EQ(Cp1252Byte(u'\u0081'), 0x81);  // unassigned bytes round-trip as Windows decodes them
  EXPECT_EQ(Cp1252Byte(u'\u0080'), std::nullopt);
  EXPECT_EQ(Cp1252Byte(u'ł'), std::nullopt);
  EXPECT_EQ(Cp1252Byte(u'中'), std::nullopt);
}

// Decoding each of the 256 bytes with Cp1252ToUnicode and encoding the result must give the same
// byte back, so the two tables are inverses over the whole code page.
TEST(Cp1252Byte, AgreesWithTheCodePageForEveryByte) {
  for (int b = 0; b < 256; ++b) {
    const char16_t c = Cp1252ToUnicode(static_cast<unsigned char>(b));
    EXPECT_EQ(Cp1252Byte(c), b) << "byte " << b;
  }
}

// Characters the table does not list, a lone high surrogate among them, fall back to '?'.
TEST(BestFitByte, FollowsTheWindowsTable) {
  const struct {
    const char* label;
    char16_t c;
    unsigned char expected;
  } rows[] = {
      {"l with stroke", u'ł', 'l'},     {"capital L with stroke", u'Ł', 'L'},
      {"o with double acute", u'ő', 'o'}, {"c with caron", u'č', 'c'},
      {"r with caron", u'ř', 'r'},      {"s with comma is not listed", u'ș', '?'},
      {"dotless i", u'ı', 'i'},         {"hyphen", u'‐', '-'},
      {"minus sign", u'−', '-'},        {"infinity", u'∞', '8'},
      {"fullwidth A", u'Ａ', 'A'},      {"fullwidth left brace", u'｛', '{'},
      {"ligature fi is not listed", u'ﬁ', '?'}, {"CJK is not listed", u'中', '?'},
      {"lone surrogate", u'\xD83D', '?'},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(BestFitByte(row.c), row.expected);
  }
}

TEST(AppendAnsi, EscapesWhatTheCodePageLacks) {
  const struct {
    const char* label;
    TextView text;
    std::string expected;
  } rows[] = {
      {"ASCII and RTF codes unchanged", u"\\b DOE\\b0  (J).\r\n", "\\b DOE\\b0  (J).\r\n"},
      {"cp1252 letters as bytes", u"café “€”", "caf\xE9 \x93\x80\x94"},
      {"fallback letter after the delimiting space", u"Dvořák", "Dvo\\u345 r\xE1k"},
      {"question mark as fallback", u"中文", "\\u20013 ?\\u25991 ?"},
      {"code units above 32767 are negative", u"Ａ", "\\u-223 A"},
      {"fallback digit", u"∞", "\\u8734 8"},
      {"fallback space", u"a\u2002b", "a\\u8194  b"},
      {"fallback brace as a hex escape", u"｛x｝", "\\u-165 \\'7bx\\u-163 \\'7d"},
      {"fallback backslash as a hex escape", u"∖", "\\u8726 \\'5c"},
      {"surrogate pair gives two escapes", u"😀!", "\\u-10179 ?\\u-8704 ?!"},
      {"empty text", u"", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    std::string out = "x";
    AppendAnsi(out, row.text);
    EXPECT_EQ(out, "x" + row.expected);
  }
}

TEST(AppendAnsi, LongTextMatchesItsCharactersOneByOne) {
  // Long runs take a faster path than single characters: both must agree at every offset.
  const TextView special = u"\u00E9\u00FF\u0080\u0081\u009F\u00A0\u0142\u4E2D\u9648\uFFFF\u0100\uFF21{\\";
  // Each of the 64 steps adds 0 to 20 ASCII letters (k % 21) and then one special character, so
  // special characters land at many offsets and after runs of many lengths.
  Text text;
  for (std::size_t k = 0; k < 64; ++k) {
    text.append(TextView(u"abcdefghijklmnopqrst").substr(0, k % 21));
    text += special[k % special.size()];
  }
  std::string whole, oneByOne;
  AppendAnsi(whole, text);
  for (const char16_t c : text) AppendAnsi(oneByOne, TextView(&c, 1));
  EXPECT_EQ(whole, oneByOne);
  // U+9648 is 38472, and 38472 - 65536 = -27064, so this shows the signed escape is also written
  // from inside the long text.
  EXPECT_NE(whole.find("\\u-27064 ?"), std::string::npos);
}

}  // namespace
}  // namespace torvel
