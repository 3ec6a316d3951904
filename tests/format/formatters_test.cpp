// SPDX-License-Identifier: MIT
#include "format/formatters.h"

#include <gtest/gtest.h>

#include <string>

#include "format/format_entry.h"
#include "readers/ris_reader.h"
#include "support/cases.h"
#include "support/rtf_support.h"
#include "support/test_support.h"

namespace torvel {
namespace {

// "2025-03-07" as the day of formatting, with English month abbreviations.
Today TodayOf(const std::string& iso) {
  // Cuts the string at fixed places, so it must be laid out as YYYY-MM-DD: "2025-03-07" gives year
  // 2025, month 3 and day 7. A shorter string or a field without leading digits makes substr or
  // std::stoi throw, which fails the test.
  return EnglishToday(std::stoi(iso.substr(0, 4)), std::stoi(iso.substr(5, 2)), std::stoi(iso.substr(8, 2)));
}

// Formats the one record of every case through FormatEntry and compares byte for byte.
void CheckCaseFile(const std::string& name) {
  // Each case read from the named file under the test data directory supplies its RIS input, its
  // optional attributes and the expected RTF.
  for (const test::Case& c : test::ReadCases(std::string(TORVEL_TEST_DATA_DIR) + "/cases/" + name)) {
    // Failures in this iteration are reported at the case's own file, line and heading, so they
    // point into the data file rather than at this loop.
    testing::ScopedTrace trace(c.file.c_str(), c.line, c.heading);
    EntryList list;
    // Anything other than exactly one record fails the case and skips it, so list[0] below is only
    // read when the list holds one entry.
    if (ReadRIS(c.input, list) != 1) {
      ADD_FAILURE() << "the case must hold exactly one RIS record";
      continue;
    }
    // A case that gives no attributes is numbered 1 and formatted as if the day were 2000-01-01.
    const int number = std::stoi(c.Attribute("number", "1"));
    const Today today = TodayOf(c.Attribute("today", "2000-01-01"));
    EXPECT_EQ(test::ParagraphRtf(list[0], number, today), c.Expected());
  }
}

// Each test runs every case in one file. EXPECT_EQ does not stop the loop, so the cases after a
// failing one still run.
TEST(FormatBook, FollowsBookCases) { CheckCaseFile("book.txt"); }
TEST(FormatChapter, FollowsChapterCases) { CheckCaseFile("chapter.txt"); }
TEST(FormatJournal, FollowsJournalCases) { CheckCaseFile("journal.txt"); }
TEST(FormatConference, FollowsConferenceCases) { CheckCaseFile("conference.txt"); }
TEST(FormatThesis, FollowsThesisCases) { CheckCaseFile("thesis.txt"); }
TEST(FormatReport, FollowsReportCases) { CheckCaseFile("report.txt"); }
TEST(FormatNewspaper, FollowsNewspaperCases) { CheckCaseFile("newspaper.txt"); }
TEST(FormatWebPage, FollowsWebPageCases) { CheckCaseFile("web_page.txt"); }
TEST(FormatEntry, ChoosesFormatterByType) { CheckCaseFile("dispatch.txt"); }
TEST(FormatEntry, ReadsWhatExportersWrite) { CheckCaseFile("real_exports.txt"); }
TEST(FormatEntry, WritesNoDoubledStops) { CheckCaseFile("stops.txt"); }
TEST(FormatEntry, MakesTheCopyEditorsCorrections) { CheckCaseFile("copy_edits.txt"); }

// The padded TY " \tjour \r" is trimmed of blanks, tabs and CR before the type is chosen, so it
// formats as a journal article. Entries with no TY take a layout that italicises the title (second
// row) and, when only a journal is given, the journal (third row).
TEST(FormatEntry, TrimsTypeAndTreatsMissingTypeAsGeneric) {
  EntryList list;
  TRisEntry& padded = list.Append();
  padded.AddField(u"TY", u" \tjour \r");
  padded.AddField(u"TI", u"Article");
  TRisEntry& untyped = list.Append();
  untyped.AddField(u"TI", u"Title");
  TRisEntry& untypedWithJournal = list.Append();
  untypedWithJournal.AddField(u"JO", u"Journal");

  const Today today = EnglishToday(2025, 3, 7);
  // A missing field still leaves its ". " separator, so an entry holding only a title is
  // surrounded by runs of ". ".
  EXPECT_EQ(test::ParagraphRtf(list[0], 1, today), "1. . Article. . .");
  EXPECT_EQ(test::ParagraphRtf(list[1], 2, today), "2. . \\i Title\\i0 . .");
  EXPECT_EQ(test::ParagraphRtf(list[2], 3, today), "3. . . \\i Journal\\i0 . .");
}

// The month's name is the text that Today carries and is not derived from the month number. It is
// escaped like any other text, the day is padded to two digits and the year to four, so 987
// becomes 0987.
TEST(FormatWebPage, WritesTodayWithTheCallersMonthName) {
  EntryList list;
  TRisEntry& entry = list.Append();
  entry.AddField(u"TI", u"Portal");
  const struct {
    const char* label;
    Today today;
    const char* expected;
  } rows[] = {
      {"locale month name", Today{2025, 3, 7, u"mars"}, "1. Portal. (Retrieved on mars 07, 2025)."},
      {"month name escaped", Today{2025, 12, 24, u"{Dez}"}, "1. Portal. (Retrieved on \\{Dez\\} 24, 2025)."},
      {"year of four digits", Today{987, 1, 31, u"Jan"}, "1. Portal. (Retrieved on Jan 31, 0987)."},
      {"English September", EnglishToday(2024, 9, 1), "1. Portal. (Retrieved on Sep 01, 2024)."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    // Calls FormatWebPage directly with number 1 and the row's day. RtfOf gathers what it writes
    // to the sink and returns it as a string.
    EXPECT_EQ(test::RtfOf([&](ReferenceSink& out) { FormatWebPage(entry, {1, row.today, false}, out); }), row.expected);
  }
}

}  // namespace
}  // namespace torvel
