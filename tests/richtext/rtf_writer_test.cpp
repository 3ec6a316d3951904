// SPDX-License-Identifier: MIT
// The RTF writer: its codes, round trips through the reader, and pandoc reading its output.

#include "richtext/rtf_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "richtext/rtf_reader.h"
#include "support/rich_printers.h"

namespace torvel {
namespace {

using test::Bold;
using test::Italic;
using test::R;
using test::Underline;

// Returns a copy of f with only the size changed; it nests with Bold, Italic and Font.
RunFormat Size(int halfPoints, RunFormat f = {}) {
  f.halfPoints = halfPoints;
  return f;
}

RunFormat Font(int font, RunFormat f = {}) {
  f.font = font;
  return f;
}

TEST(RtfWriter, WritesHeaderCodesAndEscapes) {
  RichDocument doc;
  doc.fonts = {{0, u"Segoe UI"}};
  doc.paragraphs = {
      {{R("1. ", Size(20)), R("PUBLIC", Bold(Size(20))), R(" (J Q). ", Size(20)), R("Soil", Italic(Size(20))),
        R(". 2020 \u00e9\u20ac\u0141 {x}\\\t|\u2028|\x01", Size(20))}},
      {},
      {{R("u", Underline(Size(20))), R("f", Font(1, Size(24)))}},
  };
  EXPECT_EQ(WriteRtf(doc),
            "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Segoe UI;}}\r\n"
            "\\viewkind4\\uc1\\pard\\plain\\fs20\r\n"
            "1. \\b PUBLIC\\b0  (J Q). \\i Soil\\i0 . 2020 \\'e9\\'80\\u321 L \\{x\\}\\\\\\tab |\\line |\\'01"
            "\\par\r\n"
            "\\par\r\n"
            "\\ul u\\ulnone\\f1\\fs24 f\\par\r\n"
            "}");
}

TEST(RtfWriter, WritesEmptyDocument) {
  // With no fonts and no runs, the font table is empty and no size code follows \plain.
  EXPECT_EQ(WriteRtf(RichDocument{}),
            "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl}\r\n\\viewkind4\\uc1\\pard\\plain\r\n}");
}

struct RoundTripRow {
  const char* label;
  RichDocument doc;
};

// Each row is written, read back and compared whole: the font table, default font and every run's
// text and format.
TEST(RtfWriter, ReadingWhatItWritesGivesTheSameDocument) {
  const Text astral = u"\U0001F600 \U00010000 \U0010FFFF";
  // An unpaired high surrogate and an unpaired low surrogate around x; the round trip must keep
  // both.
  const Text lone = Text(1, char16_t(0xD800)) + u"x" + Text(1, char16_t(0xDFFF));
  // The last row builds its Text with an explicit length of 5 so the leading NUL is kept. Other
  // rows cover a font numbered -3 with an empty name, sizes 0, -4 and 100000, and digits straight
  // after format codes.
  const RoundTripRow rows[] = {
      {"empty document", {}},
      {"empty paragraphs only", {{}, 0, {{}, {}, {}}}},
      {"font table with names to escape",
       {{{0, u"Segoe UI"}, {1, u"Na;me {x}\\ Łódź\t"}, {-3, u""}, {7, u"  lead and trail "}},
        7,
        {{{R("a", Font(7))}}}}},
      {"every combination of formats",
       {{},
        0,
        {{{R("n"), R("b", Bold()), R("i", Italic()), R("u", Underline()), R("bi", Bold(Italic())),
           R("bu", Bold(Underline())), R("iu", Italic(Underline())), R("biu", Bold(Italic(Underline()))), R("n")}}}}},
      {"fonts and sizes, odd ones included",
       {{{0, u"A"}},
        2,
        {{{R("x", Size(20)), R("y", Font(2, Size(20))), R("z", Font(-1, Size(0))), R("w", Font(99, Size(-4))),
           R("v", Size(100000, Font(2)))}},
         {{R("first of the second", Bold(Size(7)))}}}}},
      {"text that looks like codes",
       {{},
        0,
        {{{R("2020", Bold()), R(" 12", Italic()), R("-5 ", Underline()), R("\\par {\\b x}"),
           R("  two leading spaces", Bold()), R("trailing  ")}}}}},
      {"cp1252 and Latin-1 characters",
       {{},
        0,
        {{{R("\u00a0\u00ad\u00e9\u00ff\u20ac\u201c\u201d\u2026\u0178\u0152"),
           R(std::string("\xc2\x81\xc2\x8d\xc2\x8f\xc2\x90\xc2\x9d"), Bold())}}}}},
      {"characters outside cp1252",
       {{},
        0,
        {{{R("Łódź Ωμέγα Приве́т 日本語 \u2011\u2028\u200b\uffff\ufffd\u7fff\u8000"), torvel::Run{astral, Bold()},
           torvel::Run{lone, Italic()}}}}}},
      {"control characters", {{}, 0, {{{torvel::Run{Text(u"\0\x01\x1f\t\x7f", 5), {}}}}}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    const std::string rtf = WriteRtf(row.doc);
    const auto back = ReadRtf(rtf);
    ASSERT_TRUE(back);
    // On failure the written RTF is shown, to see which code or escape failed to read back.
    EXPECT_EQ(*back, row.doc) << rtf;
  }
}

TEST(RtfWriter, EmptyRunsVanishAndEqualNeighboursMerge) {
  RichDocument doc;
  // The empty bold run writes no text, so a and b read back as one run.
  doc.paragraphs = {{{R("a"), R("", Bold()), R("b"), R("c", Bold()), R("d", Bold())}}};
  RichDocument merged;
  merged.paragraphs = {{{R("ab"), R("cd", Bold())}}};
  EXPECT_EQ(ReadRtf(WriteRtf(doc)), merged);
}

// Each run of spaces, tabs, CRs and LFs becomes one space, with none at either end. For example, "
// a\r\n b " gives "a b": leading blanks are never added, and the trailing space is popped.
std::string Collapsed(std::string_view s) {
  std::string out;
  for (const char c : s) {
    const bool space = c == ' ' || c == '\n' || c == '\t' || c == '\r';
    if (space) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// pandoc turns each \uN into one code unit, so a character outside the Basic Multilingual
// Plane comes out as two replacement characters: the text here stays within it.
TEST(RtfWriter, PandocReadsTheSameText) {
  // Skips rather than fails when pandoc is not found by the shell.
  if (std::system("command -v pandoc >/dev/null 2>&1") != 0) GTEST_SKIP() << "pandoc is not installed";
  const std::string paragraphs[] = {
      "1. ŁUKASIEWICZ (J) and MÜLLER (Ö). Zażółć gęślą jaźń. Journal of Ωμέγα Studies. 12, 3; 2020, May, p233-41.",
      "2. ПУШКИН (А С). Евгений Онегин. 日本語のテキスト «quoted» — “curly” café € {braces} \\ back ﬁ ǅ.",
      "3. PLAIN (A). Digits 2020 right after codes. 12th ed.",
  };
  RichDocument doc;
  doc.fonts = {{0, u"Segoe UI"}};
  for (const std::string& text : paragraphs) {
    // Bold on the family name and italics on the second sentence, as in the references.
    const auto open = text.find(' ') + 1, close = text.find(' ', open);
    const auto title = text.find(". ", close) + 2, titleEnd = text.find(". ", title);
    doc.paragraphs.push_back(
        {{R(text.substr(0, open), Size(20)), R(text.substr(open, close - open), Bold(Size(20))),
          R(text.substr(close, title - close), Size(20)), R(text.substr(title, titleEnd - title), Italic(Size(20))),
          R(text.substr(titleEnd), Size(20))}});
  }

  // The process id in the directory name keeps parallel runs of the test apart.
  const auto dir = std::filesystem::temp_directory_path() / ("torvel-richtext-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto rtfPath = dir / "doc.rtf", textPath = dir / "doc.txt";
  // Binary mode writes the writer's \r\n line ends unchanged.
  std::ofstream(rtfPath, std::ios::binary) << WriteRtf(doc);
  const std::string command =
      "pandoc -f rtf -t plain --wrap=none '" + rtfPath.string() + "' >'" + textPath.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ostringstream plain;
  plain << std::ifstream(textPath, std::ios::binary).rdbuf();
  std::filesystem::remove_all(dir);

  // pandoc separates paragraphs by a blank line and collapses runs of spaces.
  std::vector<std::string> read;
  std::string all = plain.str();
  for (std::size_t start = 0; start < all.size();) {
    // A missing blank line makes end the size of the text, and start = end + 2 then ends the loop.
    const auto end = std::min(all.find("\n\n", start), all.size());
    // Pieces that collapse to nothing, such as trailing newlines, are dropped.
    if (const std::string piece = Collapsed(all.substr(start, end - start)); !piece.empty()) read.push_back(piece);
    start = end + 2;
  }
  ASSERT_EQ(read.size(), std::size(paragraphs)) << all;
  // Both sides are collapsed, since pandoc merges runs of spaces.
  for (std::size_t k = 0; k < read.size(); ++k) EXPECT_EQ(read[k], Collapsed(paragraphs[k]));
}

}  // namespace
}  // namespace torvel
