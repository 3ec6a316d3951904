// SPDX-License-Identifier: MIT
#include "text/utf8.h"

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "text/error.h"

namespace torvel {
namespace {

TEST(Utf8, DecodesWellFormedText) {
  struct Row {
    const char* label;
    std::string bytes;
    std::u16string expected;
  };
  const Row rows[] = {
      {"empty", "", u""},
      {"bom only", "\xEF\xBB\xBF", u""},
      {"bom skipped once", "\xEF\xBB\xBF\xEF\xBB\xBFx", u"\uFEFFx"},
      {"ascii longer than a word", "TY  - JOUR\r\nER  - \r\n", u"TY  - JOUR\r\nER  - \r\n"},
      {"two bytes", "M\xC3\xBCller", u"Müller"},
      {"three bytes", "\xE2\x86\x92", u"\u2192"},
      {"largest bmp", "\xEF\xBF\xBF", u"\uFFFF"},
      {"four bytes as surrogate pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
      {"largest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      {"nul bytes are text", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    Text out;
    ASSERT_TRUE(DecodeUtf8(row.bytes, out));
    EXPECT_EQ(out, row.expected);
  }
}

TEST(Utf8, RejectsEveryIllFormedSequence) {
  struct Row {
    const char* label;
    std::string bytes;
  };
  const Row rows[] = {
      {"stray continuation", "abc\x80"},
      {"cp1252 e acute", "caf\xE9"},
      {"overlong slash C0", "\xC0\xAF"},
      {"overlong C1", "\xC1\xBF"},
      {"overlong three bytes", "\xE0\x80\xAF"},
      {"overlong four bytes", "\xF0\x80\x80\xAF"},
      {"encoded high surrogate", "\xED\xA0\x80"},
      {"encoded low surrogate", "\xED\xBF\xBF"},
      {"above U+10FFFF", "\xF4\x90\x80\x80"},
      {"F5 lead", "\xF5\x80\x80\x80"},
      {"FF byte", "\xFF"},
      {"truncated two bytes at end", "ab\xC3"},
      {"truncated three bytes", "\xE2\x86"},
      {"truncated four bytes", "\xF0\x9F\x98"},
      {"lead followed by ascii", "\xC3(ok)"},
      {"utf-16 with its bom", std::string("\xFF\xFEh\0i\0", 6)},
      {"bad byte after a long ascii run", std::string(1000, 'a') + "\x80"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    Text out;
    EXPECT_FALSE(DecodeUtf8(row.bytes, out));
  }
}

TEST(Utf8, ThrowingFormCarriesTheUserMessage) {
  try {
    DecodeUtf8OrThrow("caf\xE9");
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), std::string(kDecodeErrorMessage));
  }
}

}  // namespace
}  // namespace torvel
