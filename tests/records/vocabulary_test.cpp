// SPDX-License-Identifier: MIT
#include "records/vocabulary.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace torvel {
namespace {

TEST(Vocabulary, AStandInCountsOnlyWhenTheTagsBeforeItAreEmpty) {
  EntryList list;
  TRisEntry& e = list.Append();
  e.AddField(u"A2", u" ");
  e.AddField(u"ED", u"Major, Mary");
  e.AddField(u"ED", u"Roe, R.");
  e.AddField(u"T2", u"Series");
  e.AddField(u"BT", u"Book");
  // BookTitle and Journal both give T2's text; BT, added later in the entry, is not what either
  // reads.
  EXPECT_EQ(ReadOne(e, Meaning::BookTitle), u"Series");
  EXPECT_EQ(ReadOne(e, Meaning::Journal), u"Series");
  // The entry has no publisher field, so ReadOne gives an empty text rather than failing.
  EXPECT_EQ(ReadOne(e, Meaning::Publisher), u"");
  // ReadMany gives every ED value in the order the fields were added; A2 holds only a blank and
  // adds nothing.
  EXPECT_EQ(ReadMany(e, Meaning::Editors), (std::vector<TextView>{u"Major, Mary", u"Roe, R."}));
  EXPECT_TRUE(Holds(e, Meaning::Editors));
  // No field added to this entry gives authors, so Holds is false.
  EXPECT_FALSE(Holds(e, Meaning::Authors));

  // A second entry in the same list, where every author tag is present but none holds text.
  TRisEntry& blank = list.Append();
  blank.AddField(u"AU", u"");
  blank.AddField(u"A1", u" ");
  // No tag holds text: the own tag's values, blank, keep their places; an empty own tag counts.
  EXPECT_EQ(ReadMany(blank, Meaning::Authors), (std::vector<TextView>{u""}));
  EXPECT_TRUE(Holds(blank, Meaning::Authors));
  // The entry has no editor tag at all, so Holds stays false.
  EXPECT_FALSE(Holds(blank, Meaning::Editors));
}

// Rows cover any run of hyphens, en dashes, em dashes, minus signs or U+2010, with blanks trimmed.
// A double dash or a non-hyphen dash wins over a lone hyphen, so "C3-32--C3-35" gives "C3-32" and
// "C3-35". A single hyphen splits when it is the only dash. Text with commas or semicolons stays
// whole in first, and a missing side is empty.
TEST(Vocabulary, SplitsPageRangesAtAnyDash) {
  const struct {
    std::u16string pages, first, last;
  } rows[] = {
      {u"233-241", u"233", u"241"},
      {u"233--241", u"233", u"241"},
      {u"233---241", u"233", u"241"},
      {u" 233 \u2013 241 ", u"233", u"241"},  // en dash
      {u"233\u2014241", u"233", u"241"},      // em dash
      {u"233\u2212241", u"233", u"241"},      // minus sign
      {u"1279\u20101297", u"1279", u"1297"},  // hyphen
      {u"e1001-e1010", u"e1001", u"e1010"},
      {u"C3-32--C3-35", u"C3-32", u"C3-35"},
      {u"C3-32\u2013C3-35", u"C3-32", u"C3-35"},
      {u"C3-32", u"C3", u"32"},
      {u"225-\u2013240", u"225", u"240"},
      {u"12", u"12", u""},
      {u"12-", u"12", u""},
      {u"-12", u"", u"12"},
      {u"A1, A4", u"A1, A4", u""},
      {u"10-20, 30-40", u"10-20, 30-40", u""},
      {u"3-5; 9", u"3-5; 9", u""},
      {u"", u"", u""},
  };
  for (const auto& row : rows) {
    // Names the failing row in UTF-8, since the loop runs every row in one test.
    SCOPED_TRACE(test::U8(row.pages));
    const PageParts parts = SplitPageRange(row.pages);
    EXPECT_EQ(parts.first, row.first);
    EXPECT_EQ(parts.last, row.last);
  }
}

// ReadPages splits SP only when EP is absent or equals SP's own end. "12-" stays whole here,
// though SplitPageRange alone gives "12".
TEST(Vocabulary, ReadsARangeThatSpHoldsWhole) {
  const struct {
    std::u16string sp, ep, first, last;
  } rows[] = {
      {u"446-467", u"", u"446", u"467"},
      {u"446-467", u"467", u"446", u"467"},
      {u"446-467", u"470", u"446-467", u"470"},  // an end of its own: as written
      {u"446", u"467", u"446", u"467"},
      {u"12-", u"", u"12-", u""},
      {u"A1, A4", u"", u"A1, A4", u""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(test::U8(row.sp + u" / " + row.ep));
    EntryList list;
    TRisEntry& e = list.Append();
    e.AddField(u"SP", row.sp);
    // EP is added only for rows that have one, so these rows test an absent EP tag, not an empty
    // one.
    if (!row.ep.empty()) e.AddField(u"EP", row.ep);
    const PageParts parts = ReadPages(e);
    EXPECT_EQ(parts.first, row.first);
    EXPECT_EQ(parts.last, row.last);
  }
}

}  // namespace
}  // namespace torvel
