// SPDX-License-Identifier: MIT
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <vector>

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
  // A leading byte order mark is dropped once; a second one decodes as U+FEFF. NUL bytes are
  // ordinary text.
  const Row rows[] = {
      {"empty", "", u""},
      {"bom only", "\xEF\xBB\xBF", u""},
      {"bom skipped once",
       "\xEF\xBB\xBF\xEF\xBB\xBF"
       "x",
       u"\uFEFFx"},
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
  // The rows cover stray or missing continuation bytes, overlong forms, encoded surrogates, values
  // above U+10FFFF, lead bytes F5 to FF, and truncation at the end. The last row puts the bad byte
  // after 1000 ASCII bytes.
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
    // The message is the fixed kDecodeErrorMessage. The detail gives the bad byte's offset, 3,
    // counted from zero.
    DecodeUtf8OrThrow("caf\xE9");
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), std::string(kDecodeErrorMessage));
    EXPECT_EQ(e.Detail(), "Byte offset 3.");
  }
}

// Bytes that arrive in blocks decode as the whole would, wherever the blocks split them.
TEST(Utf8, BlocksSplitAnywhereDecodeAsTheWhole) {
  // Every sample is decoded whole, then in every two-part split and one byte at a time. The
  // two-part splits include those with an empty first or last part.
  const std::string samples[] = {
      "",
      "\xEF\xBB\xBF",
      "\xEF\xBB\xBF"
      "caf\xE9!",  // the offset counts the mark's bytes
      "\xEF\xBB\xBFTY  - caf\xC3\xA9",
      "\xEF\xBB\xBF\xEF\xBB\xBF"
      "x",  // only the first mark is skipped
      "a\xE2\x82\xAC\xF0\x9F\x98\x80"
      "z\xC3\xBC",
      "ab\xC3",  // ends inside a sequence
      "\xE2\x82"
      "(x",  // a sequence broken by ASCII
      "\x80"
      "abc",                     // stray continuation byte
      "ok\xF0\x9F\x98\x80\x80",  // one continuation byte too many
  };
  // Feeds the blocks in turn; whether all decoded, and what; where the first bad sequence
  // starts, counted in the bytes of the whole.
  std::uint64_t offset = 0;
  // decode records the error offset from the first Feed that fails. After the last block, Finish
  // catches a sequence still open at the end, and the comma expression refreshes offset before
  // returning false.
  const auto decode = [&offset](const std::vector<std::string_view>& blocks, Text& out) {
    Utf8Decoder decoder(out);
    for (const std::string_view block : blocks) {
      if (!decoder.Feed(block)) {
        offset = decoder.ErrorOffset();
        return false;
      }
    }
    offset = decoder.ErrorOffset();
    return decoder.Finish() || (offset = decoder.ErrorOffset(), false);
  };
  for (const std::string& bytes : samples) {
    Text whole;
    std::size_t wholeOffset = 0;
    const bool ok = DecodeUtf8(bytes, whole, &wholeOffset);
    const std::string_view all(bytes);
    std::vector<std::vector<std::string_view>> splits;
    // For an n-byte sample there are n+1 two-part splits and one split into single bytes, so a
    // 3-byte sample is tried 5 ways.
    for (std::size_t at = 0; at <= all.size(); ++at) splits.push_back({all.substr(0, at), all.substr(at)});
    splits.emplace_back();
    for (std::size_t at = 0; at < all.size(); ++at) splits.back().push_back(all.substr(at, 1));
    for (std::size_t k = 0; k < splits.size(); ++k) {
      SCOPED_TRACE(testing::Message() << bytes.size() << "-byte sample, way " << k);
      // out starts with "<" to prove that Utf8Decoder appends to it.
      Text out = u"<";
      EXPECT_EQ(decode(splits[k], out), ok);
      if (ok) {
        EXPECT_EQ(out, u"<" + whole);
      } else {
        // Failures are compared by offset alone, because the output is only defined when decoding
        // succeeds.
        EXPECT_EQ(offset, wholeOffset);
      }
    }
  }
}

}  // namespace
}  // namespace torvel
