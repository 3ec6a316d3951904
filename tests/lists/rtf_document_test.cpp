// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "readers/ris_reader.h"
#include "support/cases.h"
#include "support/document_bytes.h"
#include "support/test_support.h"

namespace torvel {
namespace {

// Every document starts with this prologue: a one-font table, then a plain paragraph at \fs20,
// which is 10 points because RTF sizes are in half-points. The expected bytes below are this
// header, one line per entry, and a closing brace.
constexpr std::string_view kHeader =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Segoe UI;}}\r\n"
    "\\viewkind4\\uc1\\pard\\fs20 \r\n";

// A fixed day makes the "Retrieved on" text reproducible, as in the third entry below ("Mar 07,
// 2025").
const Today kToday = EnglishToday(2025, 3, 7);

TEST(BuildDocument, EmptyListGivesHeaderAndClosingBraceOnly) {
  EntryList list;
  EXPECT_EQ(test::DocumentBytes(list, kToday), std::string(kHeader) + "}");
}

TEST(BuildDocument, NumbersOneLinePerEntryInListOrder) {
  EntryList list;
  // The third record has no ER line, yet it is still read as an entry, so the list holds three.
  ReadRIS(
      "TY  - JOUR\nTI  - First\nER  - \n"
      "TY  - THES\nTI  - Second\nER  - \n"
      "TY  - WEB\nTI  - Third\n",
      list);
  const std::string expected = std::string(kHeader) +
                               "1. . First. . .\\par \r\n"
                               "2. . Second. Ph D Thesis.  (unpublished).\\par \r\n"
                               "3. Third. (Retrieved on Mar 07, 2025).\\par \r\n"
                               "}";
  EXPECT_EQ(test::DocumentBytes(list, kToday), expected);
}

TEST(BuildDocument, BytesAreCodePage1252WithEscapes) {
  EntryList list;
  ReadRIS(
      "TY  - BOOK\nAU  - Dvořák, Antonín\nTI  - Slovanské tance “€”\n"
      "TY  - JOUR\nAU  - 毛, 泽\nTI  - Łódź {and} Ａ\\Ｂ 😀\n",
      list);
  const std::string bytes = test::DocumentBytes(list, kToday);
  EXPECT_NE(bytes.find("\\b DVO\\u344 R\xC1K\\b0  (A). \\i Slovansk\xE9 tance \x93\x80\x94\\i0 "), std::string::npos)
      << bytes;
  EXPECT_NE(bytes.find("\\b \\u27611 ?\\b0  (\\u27901 ?)"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("\\u321 L\xF3"
                       "d\\u378 z \\{and\\} \\u-223 A\\\\\\u-222 B \\u-10179 ?\\u-8704 ?"),
            std::string::npos)
      << bytes;
}

// std::system returns 0 only when the shell ran the command and pandoc exited with status 0.
// Output is discarded so that only presence is tested.
bool PandocAvailable() { return std::system("pandoc --version > /dev/null 2>&1") == 0; }

// pandoc's plain-text rendering of RTF bytes, or nothing when it cannot be run.
std::optional<std::string> PandocPlainText(const std::string& rtf) {
  // The process ID in the name keeps test processes that run at the same time from sharing one
  // file.
  const auto path =
      std::filesystem::temp_directory_path() / ("torvel_document_test_" + std::to_string(getpid()) + ".rtf");
  {
    // The inner block closes the stream, so every byte is flushed before pandoc opens the file.
    std::ofstream file(path, std::ios::binary);
    file << rtf;
  }
  // The document is cp1252, which pandoc reads as Latin-1 after a warning on stderr; the
  // cases therefore keep to letters where the two agree (not the bytes 0x80 to 0x9F).
  const std::string command = "pandoc -f rtf -t plain --wrap=none '" + path.string() + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string out;
  char buf[4096];
  // Reads the pipe in 4096-byte chunks until fread returns 0, at the end of pandoc's output.
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  const int status = pclose(pipe);
  // The file is removed before the exit status is checked, so a failing pandoc run also deletes
  // it.
  std::filesystem::remove(path);
  if (status != 0) return std::nullopt;
  return out;
}

// An independent RTF reader shows each case's records as the expected plain text.
TEST(BuildDocument, ReadsAsExpectedInPandoc) {
  // A machine without pandoc skips this test rather than failing it.
  if (!PandocAvailable()) GTEST_SKIP() << "pandoc is not installed";
  for (const test::Case& c : test::ReadCases(std::string(TORVEL_TEST_DATA_DIR) + "/cases/plain_text.txt")) {
    // Each failure is labelled with the case's file, line and heading, so one bad case among many
    // can be found.
    testing::ScopedTrace trace(c.file.c_str(), c.line, c.heading);
    EntryList list;
    ReadRIS(c.input, list);
    const auto shown = PandocPlainText(test::DocumentBytes(list, kToday));
    ASSERT_TRUE(shown.has_value()) << "pandoc failed";
    // One newline is added to the expected text to match the trailing line end in pandoc's plain
    // output.
    EXPECT_EQ(*shown, c.Expected() + "\n");
  }
}

}  // namespace
}  // namespace torvel
