// SPDX-License-Identifier: MIT
#include "format/primitives.h"

#include <gtest/gtest.h>

#include "support/rtf_support.h"
#include "support/test_support.h"

namespace torvel {
namespace {

using test::U8;

using Row = test::TextCase;

// Every piece of shown text goes through the document writer's escaping exactly once.
TEST(RtfPrimitives, TextIsEscapedForBackslashBracesAndLineEnds) {
  // Write puts a backslash before backslashes and braces, and turns CR and LF each into a space,
  // so CRLF gives two spaces. Tabs and letters pass through unchanged. Other control characters,
  // DEL and the line and paragraph separators become spaces. The exception is C1 units that cp1252
  // gives a character, which become that character: 0x91 becomes ‘ while 0x81 becomes a space.
  const Row rows[] = {
      {"empty", u"", u""},
      {"backslash and braces", u"a\\b{c}d", u"a\\\\b\\{c\\}d"},
      {"CR LF gives two spaces", u"line one\r\nline two", u"line one  line two"},
      {"lone CR and lone LF", u"a\rb\nc", u"a b c"},
      {"accents and tab unchanged", u"Müller\télodie", u"Müller\télodie"},
      {"other controls and separators as spaces", u"a\x01\x1b\x7f\x81\u2028\u2029b", u"a      b"},
      {"C1 controls that cp1252 assigns as its characters", u"\x91q\x92 \x85 \x96 \x9f",
       u"\u2018q\u2019 \u2026 \u2013 \u0178"},
      {"outside the BMP unchanged", u"\U0001D400x", u"\U0001D400x"},
      {"only specials", u"{}", u"\\{\\}"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(test::RtfOf([&](ReferenceSink& out) { out.Write(row.input); }), U8(row.expected));
  }
}

TEST(RtfPrimitives, ItalicAndBoldWrapEscapedTextOrGiveNothing) {
  // The piece is taken as a function pointer, so RtfItalic and any writer with the same signature
  // run through one harness.
  const auto rtf = [](void (*piece)(ReferenceSink&, TextView), TextView text) {
    return test::RtfOf([&](ReferenceSink& out) { piece(out, text); });
  };
  // Empty text writes nothing, not an empty \i…\i0 pair.
  EXPECT_EQ(rtf(RtfItalic, u""), "");
  EXPECT_EQ(rtf(RtfItalic, u"A {new} title"), "\\i A \\{new\\} title\\i0 ");
  // Emptiness is judged before trimming: a blank is still wrapped.
  EXPECT_EQ(rtf(RtfItalic, u" "), "\\i  \\i0 ");
  EXPECT_EQ(test::RtfOf([](ReferenceSink& out) { EditorMark(out); }), "\\i Ed.\\i0 ");
}

TEST(RtfPrimitives, OrdinalSuffixes) {
  struct OrdinalRow {
    std::int32_t n;
    const char16_t* expected;
  };
  // Worked through: 112 % 100 is 12, which lies from 11 to 13, so it takes "th"; 1002 % 100 is 2,
  // so it takes "nd". The two ends of the int32 range check that the sign and every digit are
  // written.
  const OrdinalRow rows[] = {
      {1, u"1st"},
      {2, u"2nd"},
      {3, u"3rd"},
      {4, u"4th"},
      {10, u"10th"},
      {11, u"11th"},
      {12, u"12th"},
      {13, u"13th"},
      {21, u"21st"},
      {22, u"22nd"},
      {23, u"23rd"},
      {101, u"101st"},
      {111, u"111th"},
      {112, u"112th"},
      {113, u"113th"},
      {1002, u"1002nd"},
      {0, u"0th"},
      // Remainders keep the sign of the number, so negatives never match 1, 2, 3 or 11 to 13.
      {-1, u"-1th"},
      {-11, u"-11th"},
      {-22, u"-22th"},
      {2147483647, u"2147483647th"},
      {-2147483647 - 1, u"-2147483648th"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.n);
    // The leading "<" checks that Ordinal appends to out rather than replacing what it holds.
    Text out = u"<";
    Ordinal(out, row.n);
    EXPECT_EQ(U8(out), "<" + U8(row.expected));
  }
}

// An end as long as the start drops the characters it shares with the start from the left: "233"
// and "241" share "2", which gives "233-41". An end of a different length is written whole, equal
// pages give one page, and an empty start writes nothing even when there is an end. Characters are
// compared exactly, so roman numerals shorten too, while a difference in case stops the sharing.
TEST(RtfPrimitives, PageRangeShortensOnlyEndsAsLongAsTheStart) {
  struct RangeRow {
    const char* label;
    Text start, end, expected;
  };
  const RangeRow rows[] = {
      {"one digit differs", u"123", u"129", u"123-9"},
      {"two digits differ", u"233", u"241", u"233-41"},
      {"nothing in common", u"45", u"67", u"45-67"},
      {"longer end written whole", u"99", u"101", u"99-101"},
      {"longer end sharing a prefix written whole", u"1", u"16", u"1-16"},
      {"end one digit longer", u"100", u"1000", u"100-1000"},
      {"equal pages are one page", u"1395", u"1395", u"1395"},
      {"shorter end taken as shortened already", u"215", u"20", u"215-20"},
      {"end a prefix of the start", u"123", u"12", u"123-12"},
      {"roman numerals", u"xii", u"xiv", u"xii-v"},
      {"case-sensitive", u"A12", u"a15", u"A12-a15"},
      {"trimmed first", u" 12 ", u"\t15 ", u"12-5"},
      {"empty end", u"12", u"", u"12"},
      {"blank end", u"12 ", u"  ", u"12"},
      {"empty start", u"", u"15", u""},
      {"both empty", u"", u"", u""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    // The "<" prefix checks that PageRange appends to out and leaves what was already there.
    Text out = u"<";
    PageRange(out, row.start, row.end);
    EXPECT_EQ(U8(out), "<" + U8(row.expected));
  }
}

// A range needs both start and end to be non-empty and is written as "p" followed by PageRange.
// Otherwise a count is written with "p." after it, and only after that does a lone start get "p"
// in front. A blank start counts as given, so with an end it takes the range path, where trimming
// empties it and only "p" is left. Output goes into a plain Text and not a sink, so braces are not
// escaped.
TEST(RtfPrimitives, FormatPagesPrefersRangeThenCountThenStart) {
  struct PagesRow {
    const char* label;
    Text start, end, total, expected;
  };
  const PagesRow rows[] = {
      {"range", u"123", u"129", u"", u"p123-9"},
      {"range wins over count", u"123", u"129", u"250", u"p123-9"},
      {"count wins over lone start", u"123", u"", u"250", u"250p."},
      {"lone start", u"123", u"", u"", u"p123"},
      {"end without start", u"", u"129", u"", u""},
      {"count alone", u"", u"", u"250", u"250p."},
      {"nothing", u"", u"", u"", u""},
      // Emptiness is judged untrimmed; only the range trims.
      {"blank start with an end", u" ", u"129", u"", u"p"},
      {"untrimmed count", u"", u"", u" 250 ", u" 250 p."},
      {"braces stay plain", u"{1}", u"", u"", u"p{1}"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    Text out = u"<";
    FormatPages(out, row.start, row.end, row.total);
    EXPECT_EQ(U8(out), "<" + U8(row.expected));
  }
}

}  // namespace
}  // namespace torvel
