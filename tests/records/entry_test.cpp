// SPDX-License-Identifier: MIT
#include "records/entry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/test_support.h"
#include "text/error.h"

namespace torvel {
namespace {

// AddField trims and upper-cases the key it stores, but keeps the value with its blanks; GetOne
// trims when it reads.
TEST(Entry, StoresUnderTheTrimmedUpperCasedTagAndReadsTrimmed) {
  EntryList list;
  auto& e = list.Append();
  e.AddField(u" au ", u"  Public, Jane  ");
  EXPECT_EQ(e.GetOne(u"AU"), u"Public, Jane");
  EXPECT_EQ(e.GetOne(u"au"), u"Public, Jane");
  EXPECT_EQ(e.GetOne(u" AU"), u"");  // lookups upper-case but do not trim
  std::vector<std::pair<Text, Text>> stored;
  e.ForEachField([&](TextView k, TextView v) { stored.emplace_back(k, v); });
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].first, u"AU");
  EXPECT_EQ(stored[0].second, u"  Public, Jane  ");  // stored as given
}

// GetOne returns the first of repeated values. A stored empty value and a missing tag both read as
// "" through GetOne, and only CountOf or GetMany tells them apart.
TEST(Entry, ManyValuesKeepOrderAndBlanks) {
  EntryList list;
  auto& e = list.Append();
  e.AddField(u"AU", u"First");
  e.AddField(u"TI", u"Title");
  e.AddField(u"AU", u"Second");
  e.AddField(u"A2", u"");
  EXPECT_EQ(e.GetOne(u"AU"), u"First");
  EXPECT_EQ(e.GetMany(u"AU"), (std::vector<TextView>{u"First", u"Second"}));
  EXPECT_EQ(e.GetMany(u"A2"), (std::vector<TextView>{u""}));
  EXPECT_EQ(e.GetOne(u"A2"), u"");
  EXPECT_EQ(e.CountOf(u"A2"), 1u);
  EXPECT_TRUE(e.GetMany(u"ED").empty());
  EXPECT_EQ(e.GetOne(u"ED"), u"");
}

TEST(Entry, EmptyAndNonAsciiTagsAreOrdinaryKeys) {
  EntryList list;
  auto& e = list.Append();
  e.AddField(u"", u"under the empty tag");
  e.AddField(u"é1", u"accented");
  EXPECT_EQ(e.GetOne(u""), u"under the empty tag");
  EXPECT_EQ(e.GetOne(u"é1"), u"accented");
  EXPECT_EQ(e.GetOne(u"É1"), u"");  // only a-z change case
}

// The first entry gains a field after the second was appended; each must still see only its own
// fields.
TEST(Entry, EntriesStayApartWhenAnEarlierOneGrowsLater) {
  EntryList list;
  auto& first = list.Append();
  first.AddField(u"TI", u"one");
  auto& second = list.Append();
  second.AddField(u"TI", u"two");
  first.AddField(u"AU", u"late author");
  EXPECT_EQ(first.GetOne(u"TI"), u"one");
  EXPECT_EQ(first.GetOne(u"AU"), u"late author");
  EXPECT_EQ(second.GetOne(u"TI"), u"two");
  EXPECT_EQ(second.GetOne(u"AU"), u"");
  EXPECT_EQ(list.Count(), 2u);
}

// ExtendLastValue grows the latest TI, not the first, even though an AU came after it. The result
// is true when a value under that tag exists.
TEST(Entry, ExtendLastValueJoinsWithOneSpace) {
  EntryList list;
  auto& e = list.Append();
  e.AddField(u"TI", u"first");
  e.AddField(u"TI", u"Long");
  e.AddField(u"AU", u"Someone");
  EXPECT_TRUE(e.ExtendLastValue(u"TI", u"title"));
  EXPECT_TRUE(e.ExtendLastValue(u"TI", u"goes on"));
  EXPECT_EQ(e.GetMany(u"TI"), (std::vector<TextView>{u"first", u"Long title goes on"}));
  EXPECT_EQ(e.GetOne(u"AU"), u"Someone");
  EXPECT_FALSE(e.ExtendLastValue(u"T ", u"x"));  // looked up exactly
}

// In AddFieldAt, the key is followed by an offset and a length into the adopted text: offset 6 and
// length 4 in "TY  - JOUR" give "JOUR".
TEST(Entry, ValuesMayBeSlicesOfAdoptedText) {
  EntryList list;
  list.AdoptText(u"TY  - JOUR");
  auto& e = list.Append();
  e.AddFieldAt(list.StoredText().substr(0, 2), 6, 4);
  // A view into the store itself, passed as a value, must still read back whole.
  e.AddField(u"TI", list.StoredText().substr(6, 4));  // a value taken from the store itself
  EXPECT_EQ(e.GetOne(u"ty"), u"JOUR");
  EXPECT_EQ(e.GetOne(u"TI"), u"JOUR");
}

// Clear empties the stored text as well, and a new entry appended afterwards starts with no
// fields.
TEST(EntryList, ClearDestroysEverything) {
  EntryList list;
  list.Append().AddField(u"TY", u"BOOK");
  list.Clear();
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_TRUE(list.StoredText().empty());
  auto& e = list.Append();
  EXPECT_EQ(e.GetOne(u"TY"), u"");
}

// The store counts in 32 bits; a list made with small limits shows they are kept, not wrapped.
TEST(EntryList, TextAndFieldLimitsAreErrorsNotWraps) {
  // This gives the error's what() and Detail() joined by a space, or "no error" when nothing
  // throws.
  const auto messageOf = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const Error& e) {
      return std::string(e.what()) + " " + e.Detail();
    }
    return std::string("no error");
  };
  const std::string tooMuchText = "The specified file is too long. Its entries need more than 16 characters of text.";
  // As the messages show, the first limit is units of text and the second is fields.
  EntryList values(16, 100);
  auto& v = values.Append();
  v.AddField(u"TI", u"0123456789");                                     // 12 units with the key
  EXPECT_EQ(messageOf([&] { v.AddField(u"AU", u"ab"); }), "no error");  // exactly full
  // The key "X" adds one unit, 17 in all, one past the limit of 16.
  EXPECT_EQ(messageOf([&] { v.AddField(u"X", u""); }), tooMuchText);

  // The fields come to TI(2) + 0123(4) + AU(2) = 8 units before the join.
  EntryList joins(16, 100);
  auto& j = joins.Append();
  j.AddField(u"TI", u"0123");
  j.AddField(u"AU", u"");
  // The value moves to the end of the store (4 units) before it grows by " 567" (4 units).
  EXPECT_EQ(messageOf([&] { j.ExtendLastValue(u"TI", u"567"); }), "no error");
  EXPECT_EQ(j.GetOne(u"TI"), u"0123 567");
  // One more " x" cannot fit, and the failed join leaves the value as it was.
  EXPECT_EQ(messageOf([&] { j.ExtendLastValue(u"TI", u"x"); }), tooMuchText);
  EXPECT_EQ(j.GetOne(u"TI"), u"0123 567");

  // These fields hold empty values, so each key costs one unit and only the limit of 3 fields is
  // reached.
  EntryList fields(100, 3);
  auto& f = fields.Append();
  f.AddFieldAt(u"A", 0, 0);
  f.AddFieldAt(u"B", 0, 0);
  f.AddFieldAt(u"C", 0, 0);
  EXPECT_EQ(messageOf([&] { f.AddFieldAt(u"D", 0, 0); }),
            "The specified file is too long. Its entries need more than 3 fields.");

  // The adopted text alone is 5 units, over the limit of 4, before any entry exists.
  EntryList adopted(4, 3);
  EXPECT_EQ(messageOf([&] { adopted.AdoptText(u"12345"); }),
            "The specified file is too long. Its entries need more than 4 characters of text.");
}

// AppendList moves the entries of `second` in their order, lower-cased keys included, and leaves
// `second` with none.
TEST(EntryList, AppendListMovesEntriesInOrder) {
  EntryList first, second;
  first.Append().AddField(u"TI", u"One");
  second.Append().AddField(u"TI", u"Two");
  auto& third = second.Append();
  third.AddField(u"TI", u"Three");
  third.AddField(u"au", u"Roe");
  first.AppendList(std::move(second));
  EXPECT_EQ(second.Count(), 0u);
  ASSERT_EQ(first.Count(), 3u);
  EXPECT_EQ(first[0].GetOne(u"TI"), u"One");
  EXPECT_EQ(first[1].GetOne(u"TI"), u"Two");
  EXPECT_EQ(first[2].GetOne(u"TI"), u"Three");
  EXPECT_EQ(first[2].GetOne(u"AU"), u"Roe");
  first[1].AddField(u"PY", u"2024");  // an earlier entry still grows on its own
  EXPECT_EQ(first[1].GetOne(u"PY"), u"2024");
  EXPECT_EQ(first[2].GetOne(u"PY"), u"");
}

}  // namespace
}  // namespace torvel
