// SPDX-License-Identifier: MIT
// Reference-list documents as the document builder frames them: shown text and round trips.

#include <gtest/gtest.h>

#include <string>

#include "format/format_entry.h"
#include "format/today.h"
#include "lists/render.h"
#include "lists/rich_sink.h"
#include "readers/ris_reader.h"
#include "richtext/rtf_reader.h"
#include "richtext/rtf_writer.h"
#include "support/document_bytes.h"
#include "support/rich_printers.h"

namespace torvel {
namespace {

// One case for the tests: an RTF paragraph body paired with the plain text a reader must recover
// from it, and a label that names the case in failure traces.
struct Reference {
  // Only passed to SCOPED_TRACE, so a failing expectation inside the loop reports which reference
  // it came from.
  const char* label;
  std::string rtf;    // the paragraph text a formatter returns
  std::string shown;  // what a reader shows of it
};

// Paragraphs of worked examples, and one with the escapes of the ANSI conversion: characters
// outside cp1252 as "\uN" with a best-fit byte (after a space when it is a letter) or "?",
// cp1252 characters as raw bytes.
const Reference kReferences[] = {
    {"book",
     R"(1. \b PUBLIC\b0  (J Q) and \b ROE\b0  (R). \i Managing small archives\i0 . V2. 1999. 2nd ed. Northwind Press; Springfield, 350p.. 3v.)",
     "1. PUBLIC (J Q) and ROE (R). Managing small archives. V2. 1999. 2nd ed. Northwind Press; Springfield, 350p.. "
     "3v."},
    {"edited book",
     R"(2. \b MAJOR\b0  (M), \i Ed.\i0  \i Readings in data curation\i0 . 2004. Revised \{2nd\} ed. Harbor Books.)",
     "2. MAJOR (M), Ed. Readings in data curation. 2004. Revised {2nd} ed. Harbor Books."},
    {"chapter",
     R"(4. \b STONE\b0  (A). Cataloguing of manuscripts. In : \b FIELD\b0  (O K) and \b BROOK\b0  (N), \i Ed.\i0  \i Handbook of archive practice\i0 . V1. 2012. 2nd ed. Meridian House; Springfield, p233-41.)",
     "4. STONE (A). Cataloguing of manuscripts. In : FIELD (O K) and BROOK (N), Ed. Handbook of archive practice. V1. "
     "2012. 2nd ed. Meridian House; Springfield, p233-41."},
    {"journal",
     R"(1. \b PUBLIC\b0  (J Q) and \b ROE\b0  (R). Soil carbon in deltaic plains. \i Journal of Soil Studies\i0 . 12, 3; 2020, May, p233-41.)",
     "1. PUBLIC (J Q) and ROE (R). Soil carbon in deltaic plains. Journal of Soil Studies. 12, 3; 2020, May, p233-41."},
    {"magazine with braces",
     R"(2. \b DOE\b0  (J), \b MAJOR\b0  (M S), and \b MOE\b0  (P). The \{Fe\} cycle revisited. \i Marine Chemistry Letters\i0 . 7; 2018, p15.)",
     "2. DOE (J), MAJOR (M S), and MOE (P). The {Fe} cycle revisited. Marine Chemistry Letters. 7; 2018, p15."},
    {"conference ending in a space",
     R"(5. \b FIELD\b0  (O) and \b BROOK\b0  (N R). Metadata quality in open archives. \i Digital Archives Conference\i0 , 3th. Northwind Press, Lakeside, Mar, 2021. Northwind Press; Lakeside. )",
     "5. FIELD (O) and BROOK (N R). Metadata quality in open archives. Digital Archives Conference, 3th. Northwind "
     "Press, Lakeside, Mar, 2021. Northwind Press; Lakeside. "},
    {"thesis", R"(7. \b FIELD\b0  (O). Citation patterns in physics. M Phil Dissertation. 2017 (unpublished).)",
     "7. FIELD (O). Citation patterns in physics. M Phil Dissertation. 2017 (unpublished)."},
    {"report",
     R"(9. Regional Water Commission. Groundwater survey of the eastern districts. Report No. RWC-17. 2016. Government Press; Springfield, 88p..)",
     "9. Regional Water Commission. Groundwater survey of the eastern districts. Report No. RWC-17. 2016. Government "
     "Press; Springfield, 88p.."},
    {"newspaper", R"(13. Reading rooms reopen. \i Evening Herald\i0 . 2022, Nov, .)",
     "13. Reading rooms reopen. Evening Herald. 2022, Nov, ."},
    {"web page",
     R"(14. \b ROE\b0  (R). Open access mandates in practice. (2023-05-12). library/oa/mandates.html. (Retrieved on Jan 9, 2024).)",
     "14. ROE (R). Open access mandates in practice. (2023-05-12). library/oa/mandates.html. (Retrieved on Jan 9, "
     "2024)."},
    {"characters outside cp1252",
     "16. \\b \\u321 LUKASIEWICZ\\b0  (J). Za\\u380 z\xf3\\u322 l\\u263 c. \\i \\u20013?\\u25991?\\i0 . "
     "\\u-10179?\\u-8704? \x80 \\u8470?2.",
     "16. ŁUKASIEWICZ (J). Zażółć. 中文. 😀 € №2."},
};

std::string Document(const std::string& paragraphs) {
  return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Segoe UI;}}\r\n\\viewkind4\\uc1\\pard\\fs20 \r\n" + paragraphs +
         "}";
}

// Each reference is read on its own, so a failure names one label instead of a position in a long
// list.
TEST(ReferenceDocument, ReadsEachReferenceAsShown) {
  for (const auto& ref : kReferences) {
    SCOPED_TRACE(ref.label);
    // The trailing "\par \r\n" closes the paragraph; without it the reader would see text but no
    // paragraph end.
    const auto doc = ReadRtf(Document(ref.rtf + "\\par \r\n"));
    ASSERT_TRUE(doc);
    // RenderPlainText ends every paragraph with "\n", hence the one appended to the expected text.
    EXPECT_EQ(RenderPlainText(*doc), ref.shown + "\n");
  }
}

// Uses the edited-book reference because it has bold, italic and plain runs next to each other,
// plus escaped braces.
TEST(ReferenceDocument, ReadsTheFrameAsFontSizeAndRuns) {
  const auto doc = ReadRtf(Document(std::string(kReferences[1].rtf) + "\\par \r\n"));
  ASSERT_TRUE(doc);
  // The final 20 is the size the frame's \fs20 sets; every run keeps it because no paragraph
  // changes the size.
  const RunFormat plain{false, false, false, 0, 20};
  RunFormat bold = plain, italic = plain;
  bold.bold = true;
  italic.italic = true;
  // The reader splits text at each format change: the plain space between "Ed." and the title is
  // its own run. The escaped \{2nd\} becomes literal braces inside the plain run rather than
  // opening a group.
  const std::vector<torvel::Run> runs = {test::R("2. ", plain),
                                         test::R("MAJOR", bold),
                                         test::R(" (M), ", plain),
                                         test::R("Ed.", italic),
                                         test::R(" ", plain),
                                         test::R("Readings in data curation", italic),
                                         test::R(". 2004. Revised {2nd} ed. Harbor Books.", plain)};
  // The frame declares font 0 only, so the table must hold exactly that one entry.
  const std::vector<FontEntry> fonts = {{0, u"Segoe UI"}};
  EXPECT_EQ(doc->fonts, fonts);
  ASSERT_EQ(doc->paragraphs.size(), 1u);
  EXPECT_EQ(doc->paragraphs[0].runs, runs);
}

// All references go into one document so the writer must handle paragraph boundaries and format
// changes between different references.
TEST(ReferenceDocument, RoundTripsThroughWriterAndReader) {
  std::string paragraphs, shown;
  for (const auto& ref : kReferences) {
    paragraphs += ref.rtf + "\\par \r\n";
    shown += ref.shown + "\n";
  }
  const auto first = ReadRtf(Document(paragraphs));
  ASSERT_TRUE(first);
  // Each reference must become exactly one paragraph; a stray \par or a lost one would change the
  // count.
  ASSERT_EQ(first->paragraphs.size(), std::size(kReferences));
  const std::string written = WriteRtf(*first);
  const auto second = ReadRtf(written);
  ASSERT_TRUE(second);
  // The comparison covers the whole structure: fonts, paragraphs and runs. The written RTF is
  // printed on failure because the bytes are what would need inspecting.
  EXPECT_EQ(*second, *first) << written;
  EXPECT_EQ(RenderPlainText(*second), shown);
  // Writing the reread document must give the same bytes, so the writer's output is a fixed point
  // after one pass.
  EXPECT_EQ(WriteRtf(*second), written);
}

// The bytes the document builder makes of a RIS file, characters outside cp1252 included.
TEST(ReferenceDocument, FormatterOutputRoundTrips) {
  // Two records whose titles, authors and journal mix cp1252 characters (ö, é, €) with ones
  // outside it (Ł, ż, Greek, CJK, an emoji), so both escape paths are exercised.
  const std::string ris =
      "TY  - JOUR\nAU  - Łukasiewicz, Jan\nTI  - Zażółć gęślą 😀 {x}\n"
      "JO  - Ωμέγα Studies\nPY  - 2020\nER  - \n"
      "TY  - BOOK\nAU  - Müller, Jörg\nTI  - Café € 日本語\nPB  - Harbor Books\nPY  - 1999\nER  - \n";
  EntryList entries;
  // ReadRIS returns how many records it parsed; 2 confirms each ER line closed a record.
  ASSERT_EQ(ReadRIS(ris, entries), 2);
  // A fixed date keeps the builder's output deterministic regardless of when the test runs.
  const auto first = ReadRtf(test::DocumentBytes(entries, EnglishToday(2025, 3, 7)));
  ASSERT_TRUE(first);
  ASSERT_EQ(first->paragraphs.size(), 2u);
  const std::string shown = RenderPlainText(*first);
  // Only substrings are checked, since the surrounding punctuation depends on the formatter's
  // style, not on the character handling under test.
  for (const char* piece : {"Zażółć gęślą 😀 {x}", "Ωμέγα Studies", "Café € 日本語"})
    EXPECT_NE(shown.find(piece), std::string::npos) << piece << " in\n" << shown;
  const std::string written = WriteRtf(*first);
  const auto second = ReadRtf(written);
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, *first) << written;
}

// A reference of many names, which the writers take in parts, reads as it would whole: the
// same text and HTML as the rich document of it, the same RTF read back.
TEST(ReferenceDocument, ReferencesOfManyNamesReadAsWhole) {
  std::string ris = "TY  - JOUR\nTI  - Many hands\n";
  // 20000 authors, each with a non-ASCII letter and an emoji, make the reference long enough that
  // the writers emit it in several pieces.
  for (int i = 0; i < 20000; ++i) ris += "AU  - Müller" + std::to_string(i) + " 😀, Ö.\n";
  // A second record follows, so any state left over from the long reference would show up in the
  // next one.
  ris += "ER  - \nTY  - JOUR\nTI  - After\nER  - \n";
  EntryList entries;
  ASSERT_EQ(ReadRIS(ris, entries), 2);
  const Today today = EnglishToday(2025, 3, 7);
  // The rich document is built whole in memory and serves as the reference that each streamed
  // format must match.
  RichDocumentSink whole;
  FormatEntries(entries, today, whole);
  // Collects everything WriteReferenceList sends to the output into one string, so streamed and
  // whole results can be compared as bytes.
  const auto written = [&](ListFormat format) {
    std::string bytes;
    test::StringOutput output(bytes);
    WriteReferenceList(entries, today, format, output);
    return bytes;
  };
  EXPECT_EQ(written(ListFormat::PlainText), RenderPlainText(whole.Document()));
  EXPECT_EQ(written(ListFormat::Html), RenderHtml(whole.Document()));
  // RTF is compared through its read-back text rather than bytes, since the rich document has no
  // RTF rendering to compare against.
  const auto rtf = ReadRtf(written(ListFormat::Rtf));
  ASSERT_TRUE(rtf);
  EXPECT_EQ(RenderPlainText(*rtf), RenderPlainText(whole.Document()));
}

// Control characters and separators in values show as spaces in the window's document as in
// the list's RTF: each reference stays one line.
TEST(ReferenceDocument, ControlCharactersShowAsSpacesInEveryDocument) {
  // U+0085 and U+0091/U+0092 are cp1252's ellipsis and quotes read as Latin-1; U+0081 has no
  // character there.
  const std::string ris =
      "TY  - JOUR\nTI  - Red\x1b[31m alert\x07\xc2\x85"
      "a\xe2\x80\xa8"
      "b\xe2\x80\xa9"
      "c\td \xc2\x91q\xc2\x92\xc2\x81.\n"
      "ER  - \n";
  EntryList entries;
  ASSERT_EQ(ReadRIS(ris, entries), 1);
  RichDocumentSink sink;
  FormatEntries(entries, EnglishToday(2025, 3, 7), sink);
  // ESC, BEL, U+2028, U+2029 and U+0081 each become a space; U+0085, U+0091 and U+0092 become the
  // ellipsis and curly quotes; the tab is kept as is.
  EXPECT_EQ(RenderPlainText(sink.Document()), "1. . Red [31m alert \u2026a b c\td \u2018q\u2019 . . .\n");
  const auto fromRtf = ReadRtf(test::DocumentBytes(entries, EnglishToday(2025, 3, 7)));
  ASSERT_TRUE(fromRtf);
  // The RTF path must apply the same replacements, so both documents show identical text.
  EXPECT_EQ(RenderPlainText(*fromRtf), RenderPlainText(sink.Document()));
}

}  // namespace
}  // namespace torvel
