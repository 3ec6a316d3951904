// SPDX-License-Identifier: MIT
// The RTF reader: text, control words and symbols, code pages, formats, hostile input.

#include "richtext/rtf_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "lists/render.h"
#include "support/rich_printers.h"

namespace torvel {
namespace {

using test::Bold;
using test::Italic;
using test::R;
using test::Underline;

// A refused input becomes a marker string, so text rows can expect refusal as an ordinary value.
std::string Shown(std::string_view rtf) {
  const auto doc = ReadRtf(rtf);
  return doc ? RenderPlainText(*doc) : "<not RTF>";
}

// Input must begin exactly with "{\rtf": a leading space, a UTF-8 byte order mark or a truncated
// word is refused.
TEST(RtfReader, RefusesInputThatIsNotRtf) {
  EXPECT_FALSE(ReadRtf(""));
  EXPECT_FALSE(ReadRtf("{\\rt"));
  EXPECT_FALSE(ReadRtf(" {\\rtf1 a}"));
  EXPECT_FALSE(ReadRtf("\xEF\xBB\xBF{\\rtf1 a}"));
  EXPECT_FALSE(ReadRtf("Plain text"));
  // ASSERT rather than EXPECT, so the next line never dereferences a refused result.
  ASSERT_TRUE(ReadRtf("{\\rtf"));
  // A bare "{\rtf" is accepted and gives a document with no paragraphs.
  EXPECT_TRUE(ReadRtf("{\\rtf")->paragraphs.empty());
}

struct TextRow {
  const char* label;
  std::string rtf;
  std::string shown;  // RenderPlainText of the document: one line per paragraph
};

TEST(RtfReader, ReadsTextAsShown) {
  const TextRow rows[] = {
      {"delimiting space ends the word, the next one shows", R"({\rtf1 \b PUBLIC\b0  (J Q)\par})", "PUBLIC (J Q)\n"},
      {"digits straight after a word are its parameter", R"({\rtf1 a\fs20b\par})", "ab\n"},
      {"a minus without digits is text", R"({\rtf1 a\fs-b\par})", "a-b\n"},
      {"escaped backslash and braces", R"({\rtf1 \\ \{ \}\par})", "\\ { }\n"},
      {"no-break space, optional hyphen, non-breaking hyphen", R"({\rtf1 a\~b\-c\_d\par})", "a\u00A0bc\u2011d\n"},
      {"other control symbols show nothing", R"({\rtf1 a\|b\:c\par})", "abc\n"},
      {"hex escapes in cp1252", R"({\rtf1\ansi Caf\'e9 \'80\'96\'85 \'E9\par})", "Café €–… é\n"},
      {"a bad hex escape is skipped and its characters read", R"({\rtf1 a\'zzb\par})", "azzb\n"},
      {"raw 8-bit bytes in cp1252", "{\\rtf1\\ansi Caf\xe9 \x80\\par}", "Café €\n"},
      {"\\ansicpg1251 decodes through the code page", R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8\par})", "При\n"},
      {"\\ansicpg1253 decodes raw bytes too", "{\\rtf1\\ansi\\ansicpg1253 \xe1\xe2\\par}", "αβ\n"},
      {"\\ansicpg1252 after another code page", R"({\rtf1\ansicpg1251\ansicpg1252 \'e9\par})", "é\n"},
      {"a multi-byte code page leaves cp1252", R"({\rtf1\ansicpg932 \'e9\par})", "é\n"},
      {"an unknown code page leaves cp1252", R"({\rtf1\ansicpg99999 \'e9\par})", "é\n"},
      {"\\uN skips one fallback character", R"({\rtf1 \u321?\u243 ?d\u378 z\par})", "Łódź\n"},
      {"negative \\uN is a code unit above 32767", R"({\rtf1 \u-1279?\par})", "ﬁ\n"},
      {"a surrogate pair in two escapes", R"({\rtf1 \u-10179?\u-8704?!\par})", "😀!\n"},
      {"\\uc2 skips two, a hex escape counting as one", R"({\rtf1\uc2\u321\'4c\'2d x\par})", "Ł x\n"},
      {"\\uc0 skips nothing", R"({\rtf1\uc0\u321 L\par})", "ŁL\n"},
      {"\\uc belongs to its group", R"({\rtf1 {\uc2\u321 ab}\u321 ab\par})", "ŁŁb\n"},
      {"a brace ends the fallback", R"({\rtf1\uc3\u321 a{b}c\par})", "Łbc\n"},
      {"a control word is one fallback character", R"({\rtf1 \u8212\emdash x\par})", "—x\n"},
      {"raw line ends are not text", "{\\rtf1 a\r\nb\nc\rd\\par}", "abcd\n"},
      {"a backslash before a line end is \\par", "{\\rtf1 a\\\nb\\\r\nc}", "a\nb\nc\n"},
      {"text after the last \\par is a paragraph", R"({\rtf1 a\par b})", "a\nb\n"},
      {"nothing after the last \\par adds none", "{\\rtf1 a\\par \r\n}", "a\n"},
      {"an empty paragraph between two", R"({\rtf1 a\par\par b\par})", "a\n\nb\n"},
      {"\\pard does not end a paragraph", R"({\rtf1 a\pard b\par})", "ab\n"},
      {"special characters as words", R"({\rtf1 \lquote\rquote\ldblquote\rdblquote\endash\emdash\bullet\par})",
       "‘’“”–—•\n"},
      {"skipped destinations",
       R"({\rtf1{\fonttbl{\f0 Arial;}}{\colortbl;\red0\green0\blue0;}{\stylesheet{\s0 Normal;}})"
       R"({\info{\title T}}{\*\generator G;}{\pict\pngblip 0102}{\*\anything x}{\header H}a\par})",
       "a\n"},
      {"\\* skips the group even around known words", R"({\rtf1 a{\*\b b\par}c\par})", "ac\n"},
      {"unknown words are ignored", R"({\rtf1 \foo12 a\barbaz b\par})", "ab\n"},
      {"a field shows its result", R"({\rtf1 {\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}}\par})", "link\n"},
      {"\\bin skips its bytes", R"({\rtf1 a\bin3 {}\b\par})", "ab\n"},
      {"\\bin inside a skipped group", R"({\rtf1 {\*\x\bin2 }}b}c\par})", "c\n"},
      {"reading stops at the outermost closing brace", R"({\rtf1 a\par}b\par)", "a\n"},
      {"unterminated groups keep what was read", R"({\rtf1 a\par{\b b)", "a\nb\n"},
      {"a lone backslash at the end", "{\\rtf1 a\\", "a\n"},
      {"a truncated hex escape", "{\\rtf1 a\\'4", "a\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    // The raw RTF is streamed on failure, next to the row's label.
    EXPECT_EQ(Shown(row.rtf), row.shown) << row.rtf;
  }
}

TEST(RtfReader, LineAndTabAreCharactersOfTheParagraph) {
  // The text holds both \tab and a raw tab character before d.
  const auto doc = ReadRtf(R"({\rtf1 a\tab b\line c	d\par})");
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->paragraphs.size(), 1u);
  ASSERT_EQ(doc->paragraphs[0].runs.size(), 1u);
  // \tab and the raw tab both become '\t' and \line becomes U+2028. All three stay in the
  // paragraph's one run, with no new paragraph or run.
  EXPECT_EQ(doc->paragraphs[0].runs[0].text, u"a\tb\u2028c\td");
}

struct FormatRow {
  const char* label;
  std::string rtf;
  // Compared with the document's last paragraph only.
  std::vector<torvel::Run> runs;  // of the one paragraph
};

// The f1 row shows that a default RunFormat has 24 half-points: after \f1\fs24, b matches f1,
// whose size was never set. In the \plain row, x keeps font 0 and size 20 with all three styles
// on. y returns to the \deff1 font and 24 half-points.
TEST(RtfReader, KeepsCharacterFormatsInRuns) {
  RunFormat fs20;
  fs20.halfPoints = 20;
  RunFormat f1;
  f1.font = 1;
  const FormatRow rows[] = {
      {"bold and italic switch on and off",
       R"({\rtf1 a\b b\b0 c\i d\i0\par})",
       {R("a"), R("b", Bold()), R("c"), R("d", Italic())}},
      {"a parameter other than 0 switches on",
       R"({\rtf1 \b2 a\b0 b\i1 c\par})",
       {R("a", Bold()), R("b"), R("c", Italic())}},
      {"codes without text between them leave one run", R"({\rtf1 \b a\b0\b b\i\i0 c\par})", {R("abc", Bold())}},
      {"underline and its off forms",
       R"({\rtf1 \ul a\ul0 b\uldb c\ulnone d\par})",
       {R("a", Underline()), R("b"), R("c", Underline()), R("d")}},
      {"a group restores the format",
       R"({\rtf1 a{\b b{\i c}d}e\par})",
       {R("a"), R("b", Bold()), R("c", Italic(Bold())), R("d", Bold()), R("e")}},
      {"font and size", R"({\rtf1\fs20 a\f1\fs24 b\par})", {R("a", fs20), R("b", f1)}},
      {"\\plain returns to the default font and 12 points",
       R"({\rtf1\deff1\f0\fs20\b\i\ul x\plain y\par})",
       {R("x", Underline(Italic(Bold(RunFormat{false, false, false, 0, 20})))), R("y", f1)}},
      {"\\fs without a parameter is 12 points", R"({\rtf1\fs20 a\fs b\par})", {R("a", fs20), R("b")}},
      {"formats run on over \\par and \\pard", R"({\rtf1\b a\par\pard b\par})", {R("b", Bold())}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    const auto doc = ReadRtf(row.rtf);
    ASSERT_TRUE(doc);
    ASSERT_FALSE(doc->paragraphs.empty());
    // Only back() is checked, so in the \par row the first paragraph goes unchecked and only b's
    // run is compared.
    EXPECT_EQ(doc->paragraphs.back().runs, row.runs) << row.rtf;
  }
}

TEST(RtfReader, ReadsTheFontTable) {
  const auto doc =
      ReadRtf(R"({\rtf1\ansi\deff2{\fonttbl{\f0\fnil\fcharset0 Segoe UI;}{\f1\froman{\*\panose 0203}Times New Roman;})"
              R"(\f2\fswiss Caf\'e9 \u321?;{\f3 NoSemicolon}}a\par})");
  ASSERT_TRUE(doc);
  const std::vector<FontEntry> fonts = {{0, u"Segoe UI"}, {1, u"Times New Roman"}, {2, u"Café Ł"}, {3, u"NoSemicolon"}};
  EXPECT_EQ(doc->fonts, fonts);
  EXPECT_EQ(doc->defaultFont, 2);
  ASSERT_EQ(doc->paragraphs.size(), 1u);
  // With \deff2 and no \f in the body, the run takes font 2 and the default 24 half-points.
  EXPECT_EQ(doc->paragraphs[0].runs, std::vector<torvel::Run>{R("a", RunFormat{false, false, false, 2, 24})});
}

// Each input finishes with a document; the checks show that what follows the hostile part is
// still read, so the reader neither stopped early nor lost the group structure.
TEST(RtfReader, SurvivesPathologicalInput) {
  // Each string is 100,000 braces; pairs below is 1,000,000 bytes of empty groups.
  const std::string deep(100000, '{'), undeep(100000, '}');
  std::string pairs;
  for (int k = 0; k < 500000; ++k) pairs += "{}";
  const TextRow rows[] = {
      {"100,000 nested groups", "{\\rtf1 a" + deep + "x" + undeep + " b\\par}", "a b\n"},
      {"100,000 unclosed groups", "{\\rtf1 a\\par" + deep + "b", "a\n"},
      {"100,000 closing braces", "{\\rtf1 a\\par" + undeep + "b", "a\n"},
      {"deep groups in the font table", "{\\rtf1{\\fonttbl" + deep + undeep + "{\\f0 A;}}a\\par}", "a\n"},
      {"deep groups under a skipped destination", "{\\rtf1{\\*\\x" + deep + undeep + "}a\\par}", "a\n"},
      {"huge \\u", R"({\rtf1 \u99999999999999999999 a\u-99999999999 b\u1114112 c\par})", "\uFFFD\uFFFD\uFFFD\n"},
      {"huge \\uc skips to the next brace", R"({\rtf1\uc2147483647\u233 abc\par def{x}y\par})", "éxy\n"},
      {"negative \\uc skips nothing", R"({\rtf1\uc-5\u233 ?x\par})", "é?x\n"},
      {"huge \\bin", R"({\rtf1 a\par\bin99999999999 xyz\par})", "a\n"},
      {"negative \\bin", R"({\rtf1 a\bin-5 b\par})", "ab\n"},
      {"a very long control word", "{\\rtf1 a\\" + std::string(1000000, 'z') + " b\\par}", "ab\n"},
      {"a very long parameter", "{\\rtf1 a\\fs" + std::string(1000000, '9') + " b\\par}", "ab\n"},
      {"500,000 groups in a row", "{\\rtf1 a" + pairs + "b\\par}", "ab\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(Shown(row.rtf), row.shown);
  }

  // Each of the 100,000 repeats holds an empty group, a bold switch and a \par. The count checks
  // that every paragraph is kept and none merge.
  std::string many = "{\\rtf1 ";
  for (int k = 0; k < 100000; ++k) many += "{}\\b x\\b0 y\\par";
  const auto doc = ReadRtf(many);
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->paragraphs.size(), 100000u);
}

TEST(RtfReader, GroupsBeyondTheDepthLimitAreSkippedButBalanced) {
  // With the outer "{\rtf1", these braces put a at exactly the depth limit. {b} goes one deeper
  // and is skipped, and the balanced closings bring c back to the outermost group.
  const std::string open(kMaxRtfGroupDepth - 1, '{'), close(kMaxRtfGroupDepth - 1, '}');
  EXPECT_EQ(Shown("{\\rtf1 " + open + "a{b}" + close + "c\\par}"), "ac\n");
}

}  // namespace
}  // namespace torvel
