// SPDX-License-Identifier: MIT
// The Unicode tables against the ICU they were made from: every code point, every mark.

#include "text/unicode.h"

#include <gtest/gtest.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>

namespace torvel {
namespace {

TEST(Unicode, UpperCaseIsIcusForEveryCodePoint) {
  // All 0x110000 code points are compared with ICU's u_toupper. Only the first 10 differences are
  // reported, and the final count is checked.
  int differing = 0;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    const auto icu = static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
    if (UpperCaseOf(c) != icu && ++differing <= 10)
      ADD_FAILURE() << std::hex << "U+" << +c << " gives " << +UpperCaseOf(c) << ", ICU " << +icu;
  }
  EXPECT_EQ(differing, 0);
}

TEST(Unicode, CompositionIsIcusForEveryBaseAndMark) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  ASSERT_TRUE(U_SUCCESS(status));
  int differing = 0;
  // 112 marks (U+0300 to U+036F) are tried against every BMP base. composePair returns a negative
  // value when nothing composes. That result, or one outside the BMP, is counted as 0, the value
  // ComposeWithMark must then give.
  for (char16_t mark = 0x300; mark <= 0x36F; ++mark) {
    for (char32_t base = 0; base <= 0xFFFF; ++base) {
      const UChar32 composed = nfc->composePair(static_cast<UChar32>(base), mark);
      const char16_t icu = composed >= 0 && composed <= 0xFFFF ? static_cast<char16_t>(composed) : 0;
      const char16_t ours = ComposeWithMark(static_cast<char16_t>(base), mark);
      if (ours != icu && ++differing <= 10)
        ADD_FAILURE() << std::hex << "U+" << +base << " with U+" << +mark << " gives " << +ours << ", ICU " << +icu;
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST(Unicode, CodePointsAndSurrogates) {
  const Text s = u"a\U0001D49Cb\xD800";  // a, MATHEMATICAL SCRIPT CAPITAL A, b, a lone lead surrogate
  // NextCodePoint advances i by one unit, or by two for a surrogate pair, so i is 3 after the
  // pair. A lone lead surrogate comes back as itself.
  std::size_t i = 0;
  EXPECT_EQ(NextCodePoint(s, i), U'a');
  EXPECT_EQ(NextCodePoint(s, i), U'\U0001D49C');
  EXPECT_EQ(i, 3u);
  EXPECT_EQ(NextCodePoint(s, i), U'b');
  EXPECT_EQ(NextCodePoint(s, i), char32_t{0xD800});
  char16_t out[2] = {};
  // PutCodePoint returns how many code units it wrote: two for a character outside the BMP.
  EXPECT_EQ(PutCodePoint(out, U'\U0001D49C'), 2u);
  EXPECT_EQ(TextView(out, 2), TextView(s).substr(1, 2));
  EXPECT_EQ(UpperCaseOf(U'\U00010428'), U'\U00010400');  // Deseret: outside the BMP
  // ß has no single-character upper case, so it stays unchanged.
  EXPECT_EQ(UpperCaseOf(U'ß'), U'ß');
}

}  // namespace
}  // namespace torvel
