// SPDX-License-Identifier: MIT
#include "text/cp1252.h"

#include <gtest/gtest.h>

namespace torvel {
namespace {

// UnicodeToCp1252 gives a byte only when the code page holds the character exactly, and nullopt
// otherwise, so callers must pick any fallback themselves. U+0080 gets nullopt because here byte
// 0x80 belongs to the euro sign. U+0081 maps to itself.
TEST(UnicodeToCp1252, GivesOnlyExactMappings) {
  EXPECT_EQ(UnicodeToCp1252(u'A'), 'A');
  EXPECT_EQ(UnicodeToCp1252(u'\t'), '\t');
  EXPECT_EQ(UnicodeToCp1252(u'é'), 0xE9);
  EXPECT_EQ(UnicodeToCp1252(u'€'), 0x80);
  EXPECT_EQ(UnicodeToCp1252(u'Ÿ'), 0x9F);
  EXPECT_EQ(UnicodeToCp1252(u'\u0081'), 0x81);  // unassigned bytes round-trip as Windows decodes them
  EXPECT_EQ(UnicodeToCp1252(u'\u0080'), std::nullopt);
  EXPECT_EQ(UnicodeToCp1252(u'ł'), std::nullopt);
  EXPECT_EQ(UnicodeToCp1252(u'中'), std::nullopt);
}

// This is a round trip over all 256 bytes: each decoded character must encode back to its own
// byte. That also proves no two bytes decode to the same character, since one of them would then
// come back as the other.
TEST(UnicodeToCp1252, AgreesWithTheCodePageForEveryByte) {
  for (int b = 0; b < 256; ++b) {
    const char16_t c = Cp1252ToUnicode(static_cast<unsigned char>(b));
    EXPECT_EQ(UnicodeToCp1252(c), b) << "byte " << b;
  }
}

// BestFitByte never fails. Characters with no listed best fit, including a lone surrogate, give
// '?'.
TEST(BestFitByte, FollowsTheWindowsTable) {
  // clang-format off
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
  // clang-format on
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    // SCOPED_TRACE names the row in a failure, because the table rows share one assertion.
    EXPECT_EQ(BestFitByte(row.c), row.expected);
  }
}

TEST(AppendRtfBytes, EscapesWhatTheCodePageLacks) {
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
    // out starts with "x" to prove that AppendRtfBytes appends and keeps what was already there.
    std::string out = "x";
    AppendRtfBytes(out, row.text, RtfInput::Rtf);
    EXPECT_EQ(out, "x" + row.expected);
  }
}

// Plain-text input escapes backslash and braces and turns each CR and each LF into a space, so
// CRLF gives two spaces. HighBytes::Hex writes code-page bytes above ASCII as \'hh instead of raw.
// Tab and other controls pass unchanged.
TEST(AppendRtfBytes, PlainTextIsEscapedAndHighBytesCanBeHex) {
  const struct {
    const char* label;
    TextView text;
    RtfInput input;
    HighBytes high;
    std::string expected;
  } rows[] = {
      {"backslash and braces", u"a\\b{c}", RtfInput::PlainText, HighBytes::Raw, "a\\\\b\\{c\\}"},
      {"line ends as spaces", u"a\r\nb\rc\nd", RtfInput::PlainText, HighBytes::Raw, "a  b c d"},
      {"tab and controls stay", u"a\t\x01", RtfInput::PlainText, HighBytes::Raw, "a\t\x01"},
      {"cp1252 letters raw", u"café €", RtfInput::PlainText, HighBytes::Raw, "caf\xE9 \x80"},
      {"cp1252 letters as hex", u"café €", RtfInput::Rtf, HighBytes::Hex, "caf\\'e9 \\'80"},
      {"escape then fallback", u"{ł}", RtfInput::PlainText, HighBytes::Hex, "\\{\\u322 l\\}"},
      {"RTF kept as written", u"\\b x\r\n", RtfInput::Rtf, HighBytes::Raw, "\\b x\r\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    std::string out;
    AppendRtfBytes(out, row.text, row.input, row.high);
    EXPECT_EQ(out, row.expected);
  }
}

TEST(AppendRtfBytes, LongTextMatchesItsCharactersOneByOne) {
  // Long runs take a faster path than single characters: both must agree at every offset.
  const TextView special = u"\u00E9\u00FF\u0080\u0081\u009F\u00A0\u0142\u4E2D\u9648\uFFFF\u0100\uFF21{\\";
  // The text is 64 pieces, each a run of k % 21 letters (0 to 20) and then one special character.
  // Specials therefore land at many offsets within whatever blocks the long-run path uses.
  Text text;
  for (std::size_t k = 0; k < 64; ++k) {
    text.append(TextView(u"abcdefghijklmnopqrst").substr(0, k % 21));
    text += special[k % special.size()];
  }
  for (const RtfInput input : {RtfInput::Rtf, RtfInput::PlainText}) {
    for (const HighBytes high : {HighBytes::Raw, HighBytes::Hex}) {
      std::string whole, oneByOne;
      AppendRtfBytes(whole, text, input, high);
      // Appending each code unit on its own forces the single-character path at every position.
      // The two outputs must be byte-identical.
      for (const char16_t c : text) AppendRtfBytes(oneByOne, TextView(&c, 1), input, high);
      EXPECT_EQ(whole, oneByOne);
      // U+9648 is 38472, and 38472 − 65536 = −27064, followed by the '?' fallback. This checks
      // that a special character really was escaped in every mode.
      EXPECT_NE(whole.find("\\u-27064 ?"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace torvel
