// SPDX-License-Identifier: MIT
#include "readers/ris_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "reader_test_support.h"
#include "support/rtf_support.h"
#include "support/test_support.h"
#include "text/error.h"
#include "text/utf8.h"

namespace torvel {
namespace {

using test::Dump;
using test::U8;

// The trailing slash lets a file name be appended directly.
const std::string kFiles = std::string(TORVEL_TEST_DATA_DIR) + "/files/";

// Reads into the caller's list and checks that the count ReadRIS returns equals the entries now
// held, then returns their Dump.
std::string Read(std::string_view bytes, EntryList& list) {
  const int n = ReadRIS(bytes, list);
  EXPECT_EQ(n, static_cast<int>(list.Count()));
  return Dump(list);
}

struct LinesRow {
  const char* label;
  std::string input;
  std::string expected;
};

// The rows pin down the tag shape: two characters, two spaces and a hyphen, with or without a
// value after it. "ER  " (four characters) is text, a tab or a leading blank breaks the shape, and
// tags are upper-cased. Characters count in UTF-16 code units: the four-byte sequence is two units
// and fills the tag, while the two-byte one is a single unit, so its line is a continuation. A
// one-letter tag keeps its value but drops its continuation.
TEST(RisReader, LineRules) {
  // clang-format off
  const LinesRow rows[] = {
      {"one record, ER with a trailing space", "TY  - JOUR\nAU  - Smith, J.\nTI  - A title\nER  - \n",
       "TY=[JOUR] AU=[Smith, J.] TI=[A title] ER=[]\n"},
      {"five-character ER closes the record",
       "TY  - JOUR\nTI  - A title\nER  -\nTI  - after the record\nmore\n", "TY=[JOUR] TI=[A title] ER=[]\n"},
      {"five-character TY opens a record", "TY  -\nTI  - T\nER  -\n", "TY=[] TI=[T] ER=[]\n"},
      {"four characters are a continuation", "TY  - JOUR\nTI  - T\nER  \nAU  - Still open\n",
       "TY=[JOUR] TI=[T ER] AU=[Still open]\n"},
      {"lower-case tags", "ty  - JOUR\nti  - T\nmore\ner  - \nTI  - ignored\n",
       "TY=[JOUR] TI=[T more] ER=[]\n"},
      {"no space after the hyphen, value trimmed", "TY  -JOUR\nTI  -   Title \t\n", "TY=[JOUR] TI=[Title]\n"},
      {"a tab is not a space in the tag shape", "TY  - JOUR\nTI  - T\nAU\t - x\nAU \t- y\n",
       "TY=[JOUR] TI=[T AU\t - x AU \t- y]\n"},
      {"a blank before the tag makes a continuation", "TY  - JOUR\nTI  - T\n AU  - Smith\n",
       "TY=[JOUR] TI=[T AU  - Smith]\n"},
      {"continuation lines join trimmed, one space each", "TY  - JOUR\nTI  - first\n   second  \n\tthird\n",
       "TY=[JOUR] TI=[first second third]\n"},
      {"blank lines do not stop a continuation", "TY  - JOUR\nTI  - first\n\n  \t \nsecond\n",
       "TY=[JOUR] TI=[first second]\n"},
      {"continuation onto an empty value", "TY  - JOUR\nTI  - \nthe title\n", "TY=[JOUR] TI=[ the title]\n"},
      {"continuation extends the latest of repeated tags", "TY  - JOUR\nAU  - One\nAU  - Two\nmore\n",
       "TY=[JOUR] AU=[One] AU=[Two more]\n"},
      {"one-letter tag: value stored, continuation dropped", "TY  - JOUR\nA   - Smith\nmore text\nTI  - T\n",
       "TY=[JOUR] A=[Smith] TI=[T]\n"},
      {"lines before the first TY are ignored", "Record #1 of 2\nAU  - Nobody\nmore\nTY  - JOUR\nTI  - T\n",
       "TY=[JOUR] TI=[T]\n"},
      {"lines between ER and TY are ignored", "TY  - JOUR\nER  - \nAU  - Nobody\nmore\nTY  - BOOK\nER  - \n",
       "TY=[JOUR] ER=[]\nTY=[BOOK] ER=[]\n"},
      {"two TY lines without ER, no ER at the end", "TY  - JOUR\nTI  - First\nTY  - BOOK\nTI  - Second\n",
       "TY=[JOUR] TI=[First]\nTY=[BOOK] TI=[Second]\n"},
      {"LF, CR LF and lone CR mixed", "TY  - JOUR\rTI  - a\r\nb\nER  - \r", "TY=[JOUR] TI=[a b] ER=[]\n"},
      {"CR CR LF leaves a blank line", "TY  - JOUR\r\nAB  - Background \r\r\nMore\r\n",
       "TY=[JOUR] AB=[Background More]\n"},
      {"last line without a line end", "TY  - JOUR\nTI  - T", "TY=[JOUR] TI=[T]\n"},
      {"characters are UTF-16 code units", "TY  - JOUR\n\xF0\x9F\x98\x80  - x\n\xC3\xA9  - y\n",
       "TY=[JOUR] \xF0\x9F\x98\x80=[x \xC3\xA9  - y]\n"},
      {"no TY line at all", "\n\nAU  - Nobody\nsome text\nER  - \n", ""},
      {"files joined keep their byte-order marks at line starts",
       "\xEF\xBB\xBFTY  - JOUR\nER  - \n\xEF\xBB\xBFTY  - BOOK\r\n\xEF\xBB\xBFTI  - T\r\n\xEF\xBB\xBF\xEF\xBB\xBF" "AU  - x\n",
       "TY=[JOUR] ER=[]\nTY=[BOOK] TI=[T \xEF\xBB\xBF" "AU  - x]\n"},
      {"a mark inside a line stays", "TY  - JOUR\nTI  - a\xEF\xBB\xBF" "b\n", "TY=[JOUR] TI=[a\xEF\xBB\xBF" "b]\n"},
  };
  // clang-format on
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    EntryList list;
    // Each row starts from an empty list, so the Dump shows only that row's entries.
    EXPECT_EQ(Read(row.input, list), row.expected);
  }
}

// A lower-case "ty" is found by "TY", and GetMany("au") collects both the "AU" and the "au" values
// in file order. TI is stored as " the title" (see the continuation-onto-empty row) and GetOne
// trims it.
TEST(RisReader, StoresTagsForLookup) {
  EntryList list;
  ASSERT_EQ(ReadRIS("ty  - JOUR\nAU  - A\nau  - B\nTI  - \n  the title  \n", list), 1);
  const auto& e = list[0];
  EXPECT_EQ(e.GetOne(u"TY"), u"JOUR");
  EXPECT_EQ(e.GetMany(u"au"), (std::vector<TextView>{u"A", u"B"}));
  EXPECT_EQ(e.GetOne(u"TI"), u"the title");
}

// Values joined from many lines and lower-case tags (whose keys are copied) make the text
// store grow past what was reserved; every value must still read back whole.
TEST(RisReader, LongJoinedValuesSurviveStoreGrowth) {
  // There are 300 authors, each under a lower-case "au" tag and followed by 20 indented lines. The
  // expected text is built alongside: each line adds " line k of n" to that author's AU value.
  std::string input = "TY  - JOUR\n";
  std::string expected = "TY=[JOUR]";
  for (int i = 0; i < 300; ++i) {
    const std::string n = std::to_string(i);
    input += "au  - Author " + n + "\n";
    expected += " AU=[Author " + n;
    for (int k = 0; k < 20; ++k) {
      input += "   line " + std::to_string(k) + " of " + n + "\n";
      expected += " line " + std::to_string(k) + " of " + n;
    }
    expected += "]";
  }
  EntryList list;
  // The whole Dump is compared, so any value cut short or garbled by store growth fails here.
  EXPECT_EQ(Read(input, list), expected + "\n");
}

// The four files differ only in line ends and a leading byte-order mark, and must give identical
// entries.
TEST(RisReader, LineEndsAndByteOrderMarkReadAlike) {
  const std::string expected =
      "TY=[JOUR] AU=[Smith, John] AU=[M\xC3\xBCller, Hans] "
      "TI=[A title that goes on over two lines and a third after a blank line] "
      "JO=[Journal of Tests] ER=[]\n"
      "TY=[BOOK] TI=[\xE6\x9D\xB1\xE4\xBA\xAC\xE3\x81\xAE\xE6\x9C\xAC] ER=[]\n";
  for (const char* file : {"lf.ris", "crlf.ris", "cr.ris", "bom_crlf.ris"}) {
    SCOPED_TRACE(file);
    EntryList list;
    EXPECT_EQ(LoadRIS(kFiles + file, list), 2);
    EXPECT_EQ(Dump(list), expected);
  }
}

// The list holds one entry before each load, so a count of 0 afterwards shows that LoadRIS
// replaces what was there even when the file holds no records.
TEST(RisReader, EmptyFilesGiveNoEntries) {
  for (const char* file : {"empty.ris", "bom_only.ris"}) {
    SCOPED_TRACE(file);
    EntryList list;
    ReadRIS("TY  - JOUR\n", list);
    EXPECT_EQ(LoadRIS(kFiles + file, list), 0);
    EXPECT_EQ(list.Count(), 0u);
  }
}

// Each read throws the decoding message and leaves the list empty, whatever it held before.
void ExpectDecodeError(const std::function<void(EntryList&)>& read) {
  // Seeding one entry lets the check after the read show that a failure empties a list that was
  // not empty.
  EntryList list;
  ReadRIS("TY  - JOUR\nER  - \n", list);
  ASSERT_EQ(list.Count(), 1u);
  try {
    read(list);
    // This is reached only when the read returned normally.
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "No mapping for the Unicode character exists in the target multi-byte code page");
  }
  // This is checked on both paths, so a read that wrongly succeeds must also have left the list
  // empty.
  EXPECT_EQ(list.Count(), 0u);
}

// Rejection is whole: bad bytes after two complete records still give no entries, not the records
// read so far.
TEST(RisReader, IllFormedUtf8AnywhereFailsWithNoEntries) {
  struct Row {
    const char* label;
    std::string bytes;
  };
  const Row rows[] = {
      {"first byte", "\xE9TY  - JOUR\nER  - \n"},
      {"after complete records", "TY  - JOUR\nER  - \nTY  - BOOK\nTI  - Caf\xE9\nER  - \n"},
      {"truncated at the very end", "TY  - JOUR\nTI  - x\xE2\x82"},
      {"encoded surrogate", "TY  - JOUR\nTI  - \xED\xA0\x80\n"},
      {"UTF-16 byte-order mark", std::string("\xFF\xFET\0Y\0", 6)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    ExpectDecodeError([&](EntryList& list) { ReadRIS(row.bytes, list); });
  }
  // The same decode failure must come from a file on disk through LoadRIS.
  SCOPED_TRACE("cp1252.ris");
  ExpectDecodeError([](EntryList& list) { LoadRIS(kFiles + "cp1252.ris", list); });
}

// The message quotes the full path: a relative name is resolved against the current directory and
// the path is normalized, with the system's reason after it.
TEST(RisReader, UnopenablePathsFailWithTheFullPath) {
  namespace fs = std::filesystem;
  // The path is normalized so the expected text matches the way the message prints the path.
  const auto missing = (fs::temp_directory_path() / "torvel-no-such-folder" / "refs.ris").lexically_normal();
  struct Row {
    std::string path;
    std::string expected;
  };
  const Row rows[] = {
      {missing.string(), "Cannot open file \"" + missing.string() + "\". No such file or directory"},
      {"no-such-file.ris",
       "Cannot open file \"" + (fs::current_path() / "no-such-file.ris").string() + "\". No such file or directory"},
      {kFiles, "Cannot open file \"" + fs::path(kFiles).lexically_normal().string() + "\". Is a directory"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    EntryList list;
    // A seeded entry shows that failing to open the file still empties the list.
    ReadRIS("TY  - JOUR\n", list);
    try {
      LoadRIS(row.path, list);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), row.expected);
    }
    EXPECT_EQ(list.Count(), 0u);
  }
}

// The shapes of other programs' exports. Every record ends in an ER line, so each entry holds
// exactly one ER value, also where the line is "ER  -" without the trailing space; read as a
// continuation, that line would glue "ER  -" onto the record's last value instead.
TEST(RisReader, ExportShapes) {
  struct Row {
    const char* file;
    int records;
  };
  const Row rows[] = {
      {"export_bom_crlf.ris", 3},
      {"export_untagged_lines.ris", 4},
      {"export_headers.ris", 3},
      {"export_utf8_names.ris", 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    EntryList list;
    EXPECT_EQ(LoadRIS(kFiles + row.file, list), row.records);
    for (const auto& entry : list) {
      // Exactly one ER per entry means no ER line was swallowed as a continuation or read twice.
      EXPECT_EQ(entry.CountOf(u"ER"), 1u);
      entry.ForEachField([](TextView key, TextView value) {
        // TrimView ignores trailing blanks, so a value glued onto "ER  -" is caught even with a
        // space after the hyphen.
        EXPECT_FALSE(TrimView(value).ends_with(u"ER  -")) << U8(key) << ": " << U8(value);
      });
    }
  }
}

// One list is reused across loads; each load replaces the entries, so the indices refer to the
// file just read.
TEST(RisReader, ExportShapeDetails) {
  EntryList list;
  ASSERT_EQ(LoadRIS(kFiles + "export_bom_crlf.ris", list), 3);
  // The abstract's headings are on lines ending CR CR LF: each line end is one break.
  EXPECT_EQ(U8(list[0].GetOne(u"AB")),
            "Background Rural reading rooms lend more than books. Methods We counted loans. Results Loans doubled.");
  // Both A1 lines of the first record are kept as separate values.
  EXPECT_EQ(list[0].GetMany(u"A1").size(), 2u);

  ASSERT_EQ(LoadRIS(kFiles + "export_untagged_lines.ris", list), 4);
  EXPECT_EQ(U8(list[3].GetOne(u"AB")), "First line of the abstract goes on here and ends here.");
  EXPECT_EQ(U8(list[3].GetOne(u"KW")),
            "archives libraries catalogues Total Times Cited:  162 Cited Reference Count:  49");

  ASSERT_EQ(LoadRIS(kFiles + "export_headers.ris", list), 3);
  EXPECT_EQ(U8(list[2].GetOne(u"TI")), "Header record 3");  // two blanks after the hyphen, trimmed
  // The date is kept exactly as written, with its empty parts and slashes.
  EXPECT_EQ(U8(list[2].GetOne(u"Y1")), "1989//");

  ASSERT_EQ(LoadRIS(kFiles + "export_utf8_names.ris", list), 1);
  // The TY value is stored raw, not turned into a type code.
  EXPECT_EQ(list[0].GetOne(u"TY"), u"Journal Article");
  EXPECT_EQ(list[0].GetMany(u"AU").size(), 5u);
}

// What such exports look like as references: the synonym tags reach their slots.
TEST(RisReader, ExportShapesFormatInFull) {
  // The first entry is set as reference number 1 against a fixed date, so the RTF text stays the
  // same on every run.
  EntryList list;
  ASSERT_EQ(LoadRIS(kFiles + "export_bom_crlf.ris", list), 3);
  EXPECT_EQ(test::ParagraphRtf(list[0], 1, EnglishToday(2025, 3, 7)),
            "1. \\b FIELD\\b0  (O) and \\b BROOK\\b0  (N). Reading rooms in rural districts. "
            "\\i Archive Studies\\i0 . 2020, .");
}

}  // namespace
}  // namespace torvel
