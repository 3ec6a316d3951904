// SPDX-License-Identifier: MIT
#include "ui/rich_text_bridge.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "support/test_support.h"

namespace torvel::ui {
namespace {

// Builds a RunFormat from its five fields. `font` is a number from RichDocument::fonts, and
// `halfPoints` is the size in half points, so 20 shows as 10 pt and 24 as 12 pt in the checks
// below.
RunFormat Fmt(bool bold, bool italic, bool underline, int font, int halfPoints) {
  RunFormat f;
  f.bold = bold;
  f.italic = italic;
  f.underline = underline;
  f.font = font;
  f.halfPoints = halfPoints;
  return f;
}

// A reference as the document builder makes it, a user's paragraph, and an empty one.
RichDocument SampleDocument() {
  RichDocument doc;
  // Fonts are numbered entries, and runs pick one by number, so font 1 here is the second family.
  doc.fonts = {{0, u"Segoe UI"}, {1, u"Courier New"}};
  // Three paragraphs. The first has runs that are plain, bold, italic, underlined and bold italic.
  // The second is empty. The third has one run in font 1 holding a line separator and a tab, which
  // must stay inside its block.
  doc.paragraphs = {
      {{{u"1. ", Fmt(false, false, false, 0, 20)},
        {u"DVO\u0158\u00c1K, A.", Fmt(true, false, false, 0, 20)},
        {u" (1999) ", Fmt(false, false, false, 0, 20)},
        {u"Managing small archives", Fmt(false, true, false, 0, 20)},
        {u" underlined", Fmt(false, false, true, 0, 20)},
        {u" bold italic", Fmt(true, true, false, 0, 20)}}},
      {},
      {{{u"line\u2028break\ttab \u03a9", Fmt(false, false, false, 1, 24)}}},
  };
  return doc;
}

// Returns the character format at the first match of `text` in `doc`, and records a test failure
// if nothing matches.
QTextCharFormat FormatAt(const QTextDocument& doc, const QString& text) {
  const QTextCursor found = doc.find(text);
  EXPECT_FALSE(found.isNull()) << text.toStdString();
  QTextCursor at(found);
  at.setPosition(found.selectionStart() + 1);  // the format of the character after the cursor
  return at.charFormat();
}

// Each paragraph becomes a block, the empty one included. Each run's flags, family and size reach
// the Qt character format: halfPoints 20 reads back as 10.0 points and 24 as 12.0.
TEST(RichTextBridge, FillShowsEveryFormatInTheQtDocument) {
  QTextDocument qt;
  FillTextDocument(SampleDocument(), qt);
  // ASSERT, so the block accesses below never run on a document with too few blocks.
  ASSERT_EQ(qt.blockCount(), 3);
  EXPECT_EQ(qt.begin().next().text(), QString());
  EXPECT_EQ(qt.lastBlock().text(), QString::fromUtf16(u"line\u2028break\ttab \u03a9"));

  const QTextCharFormat name = FormatAt(qt, QStringLiteral("DVO"));
  EXPECT_EQ(name.fontWeight(), QFont::Bold);
  EXPECT_FALSE(name.fontItalic());
  EXPECT_EQ(name.fontFamilies().toStringList().value(0), QStringLiteral("Segoe UI"));
  EXPECT_EQ(name.fontPointSize(), 10.0);
  const QTextCharFormat title = FormatAt(qt, QStringLiteral("Managing"));
  EXPECT_TRUE(title.fontItalic());
  EXPECT_NE(title.fontWeight(), QFont::Bold);
  EXPECT_TRUE(FormatAt(qt, QStringLiteral("underlined")).fontUnderline());
  const QTextCharFormat mono = FormatAt(qt, QStringLiteral("break"));
  EXPECT_EQ(mono.fontFamilies().toStringList().value(0), QStringLiteral("Courier New"));
  EXPECT_EQ(mono.fontPointSize(), 12.0);
}

// Filling a Qt document and reading it back must give a RichDocument equal to the source, font
// table included.
TEST(RichTextBridge, RoundTripGivesTheSameDocument) {
  QTextDocument qt;
  FillTextDocument(SampleDocument(), qt);
  EXPECT_EQ(ToRichDocument(qt), SampleDocument());
}

// A fill clears whatever the document held, along with its undo history, so neither the earlier
// text nor the fill itself can be undone.
TEST(RichTextBridge, FillReplacesEverythingAndLeavesNothingToUndo) {
  QTextDocument qt;
  QTextCursor(&qt).insertText(QStringLiteral("previous\nfile"));
  FillTextDocument(SampleDocument(), qt);
  EXPECT_TRUE(qt.find(QStringLiteral("previous")).isNull());
  EXPECT_EQ(qt.blockCount(), 3);
  EXPECT_FALSE(qt.isUndoAvailable());

  // An empty RichDocument leaves an empty Qt document. Reading that back gives no paragraphs,
  // rather than one empty paragraph for the document's single empty block.
  FillTextDocument(RichDocument{}, qt);
  EXPECT_TRUE(qt.isEmpty());
  EXPECT_TRUE(ToRichDocument(qt).paragraphs.empty());
}

// Whatever a run holds, it must come back as exactly one block and one paragraph, so blocks and
// paragraphs stay matched one to one.
TEST(RichTextBridge, LineBreaksInsideARunStayInItsParagraph) {
  RichDocument doc;
  // Qt would start a block at each of these: line ends, its paragraph and frame marks.
  doc.paragraphs = {{{{u"one\ntwo\r\nthree\u2029four\uFDD0five\uFDD1six", RunFormat{}}}}};
  QTextDocument qt;
  FillTextDocument(doc, qt);
  EXPECT_EQ(qt.blockCount(), 1);
  EXPECT_EQ(ToRichDocument(qt).paragraphs.size(), 1u);
}

// A list long enough to go into a document in several inserts.
RichDocument LongDocument() {
  // 6000 references, each with five runs: a number, a bold name with a non-Latin character, a
  // plain title, an italic journal and a plain tail. Every paragraph carries its own number, so a
  // style landing on the wrong paragraph shows up in the comparison.
  RichDocument doc;
  doc.fonts = {{0, u"Segoe UI"}};
  for (int i = 1; i <= 6000; ++i) {
    const Text n = FromQString(QString::number(i));
    doc.paragraphs.push_back(
        {{{n + u". ", Fmt(false, false, false, 0, 20)},
          {u"NAME" + n + u" \u738b", Fmt(true, false, false, 0, 20)},
          {u" (A). A title long enough to fill a line of the list, " + n + u". ", Fmt(false, false, false, 0, 20)},
          {u"Journal " + n, Fmt(false, true, false, 0, 20)},
          {u". 12, 3; 2020, p1-9.", Fmt(false, false, false, 0, 20)}}});
  }
  return doc;
}

// A long list goes in many paragraphs at a time: every style lands on its own text.
TEST(RichTextBridge, LongDocumentRoundTripsAcrossInserts) {
  const RichDocument doc = LongDocument();
  QTextDocument qt;
  FillTextDocument(doc, qt);
  // One block per paragraph, with none merged or split where one insert ends and the next begins.
  EXPECT_EQ(qt.blockCount(), 6000);
  EXPECT_EQ(ToRichDocument(qt), doc);
}

// Writes `doc` into `qt` with the formats of all but the first `formattedAtOnce` paragraphs
// kept for later, and returns those.
std::unique_ptr<PendingFormats> WriteFormattingLater(const RichDocument& doc, QTextDocument& qt,
                                                     std::size_t formattedAtOnce) {
  // The writer takes the paragraphs in order and then Finish. Only after that are the pending
  // formats taken from it. `formattedAtOnce` counts from the first paragraph.
  TextDocumentWriter writer(qt, doc, TextDocumentWriter::Sizes::Explicit, formattedAtOnce);
  for (const Paragraph& p : doc.paragraphs) writer.AddParagraph(p.runs);
  writer.Finish();
  return writer.TakePendingFormats();
}

// Paragraphs past the first few go in plain; their formats, applied later in any order,
// land where a full fill puts them.
TEST(RichTextBridge, FormatsKeptForLaterLandOnTheirOwnText) {
  const RichDocument doc = LongDocument();
  QTextDocument qt;
  // With 2500 of 6000 formatted at once, 3500 wait. Block 2499 holds reference 2500, which is
  // already bold, and block 2500 holds reference 2501, which is still plain.
  std::unique_ptr<PendingFormats> later = WriteFormattingLater(doc, qt, 2500);
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(later->WaitingBlocks(), 3500u);
  EXPECT_FALSE(later->Waiting(qt.findBlockByNumber(2499)));
  EXPECT_TRUE(later->Waiting(qt.findBlockByNumber(2500)));
  EXPECT_EQ(FormatAt(qt, QStringLiteral("NAME2500 ")).fontWeight(), QFont::Bold);
  EXPECT_NE(FormatAt(qt, QStringLiteral("NAME2501 ")).fontWeight(), QFont::Bold);
  // Holding formats back changes no text: the plain text equals that of a full fill.
  EXPECT_EQ(qt.toPlainText(), [&doc] {
    QTextDocument full;
    FillTextDocument(doc, full);
    return full.toPlainText();
  }());

  QTextCursor cursor(&qt);
  // Walking back from the last block shows that the order does not matter. Apply returns true only
  // for a block that was waiting, so blocks 0 to 2499 give false.
  for (QTextBlock b = qt.lastBlock(); b.isValid(); b = b.previous()) {
    EXPECT_EQ(later->Apply(b, cursor), b.blockNumber() >= 2500);
  }
  EXPECT_EQ(later->WaitingBlocks(), 0u);
  EXPECT_FALSE(later->Apply(qt.lastBlock(), cursor)) << "applied once only";
  // Once every waiting block is applied, the document reads back equal to the source.
  EXPECT_EQ(ToRichDocument(qt), doc);
}

// A block whose text changed before its formats came keeps its text plain, and a block split
// off a waiting one waits for nothing.
TEST(RichTextBridge, ChangedBlocksKeepTheirTextAsItIs) {
  QTextDocument qt;
  // Nothing is formatted at once, so every block waits.
  std::unique_ptr<PendingFormats> later = WriteFormattingLater(LongDocument(), qt, 0);
  ASSERT_NE(later, nullptr);
  // Block 9 holds reference 10. Typing into it changes its text before its formats arrive.
  QTextCursor typing(qt.findBlockByNumber(9));
  typing.insertText(QStringLiteral("typed "));
  // Block 20 holds reference 21. It is split at the end of its first word, so the rest of that
  // reference, its name included, moves to a new block 21 and every later reference moves one
  // block down.
  QTextCursor split(qt.findBlockByNumber(20));
  split.movePosition(QTextCursor::EndOfWord);
  split.insertBlock();
  // The shortened block still counts as waiting. The new block was never given formats to wait
  // for.
  EXPECT_TRUE(later->Waiting(qt.findBlockByNumber(20)));
  EXPECT_FALSE(later->Waiting(qt.findBlockByNumber(21)));

  QTextCursor cursor(&qt);
  // Applied in document order. The changed block is used up without being formatted.
  for (QTextBlock b = qt.begin(); b.isValid(); b = b.next()) later->Apply(b, cursor);
  EXPECT_EQ(later->WaitingBlocks(), 0u);
  // Reference 10's name stays plain because its block's text changed. Reference 21's name, now in
  // the new block, stays plain too. Reference 22 only moved, so it gets its bold, and untouched
  // reference 9 gets its italic.
  EXPECT_NE(FormatAt(qt, QStringLiteral("NAME10 ")).fontWeight(), QFont::Bold);
  EXPECT_NE(FormatAt(qt, QStringLiteral("NAME21 ")).fontWeight(), QFont::Bold);
  EXPECT_EQ(FormatAt(qt, QStringLiteral("NAME22 ")).fontWeight(), QFont::Bold);
  EXPECT_TRUE(FormatAt(qt, QStringLiteral("Journal 9")).fontItalic());
}

// Text typed with no explicit family or size reads back with the document's default font. That
// font becomes the only entry in the font table and the document's defaultFont.
TEST(RichTextBridge, TypedTextTakesTheDocumentDefaults) {
  QTextDocument qt;
  QFont font(QStringLiteral("Segoe UI"));
  font.setPixelSize(11);
  qt.setDefaultFont(font);
  QTextCursor cursor(&qt);
  cursor.insertText(QStringLiteral("typed "));
  QTextCharFormat red;
  red.setForeground(Qt::red);  // a property a RichDocument does not keep
  // The red run differs from "typed " only in a property the RichDocument drops, so the two read
  // back as one run.
  cursor.insertText(QStringLiteral("red"), red);
  cursor.insertBlock();
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  cursor.insertText(QStringLiteral("bold"), bold);

  const RichDocument doc = ToRichDocument(qt);
  ASSERT_EQ(doc.paragraphs.size(), 2u);
  ASSERT_EQ(doc.paragraphs[0].runs.size(), 1u);
  const torvel::Run& typed = doc.paragraphs[0].runs[0];
  EXPECT_EQ(torvel::test::U8(typed.text), "typed red");
  EXPECT_FALSE(typed.format.bold);
  // 8.25 pt is 16.5 half points, and the reading gives 17 for it.
  EXPECT_EQ(typed.format.halfPoints, 17);  // 11 px at 96 dpi is 8.25 pt
  ASSERT_EQ(doc.fonts.size(), 1u);
  EXPECT_EQ(torvel::test::U8(doc.fonts[0].name), "Segoe UI");
  EXPECT_EQ(doc.defaultFont, doc.fonts[0].number);
  ASSERT_EQ(doc.paragraphs[1].runs.size(), 1u);
  // The bold set explicitly on the second block survives the reading.
  EXPECT_TRUE(doc.paragraphs[1].runs[0].format.bold);
}

// CJK text gets a CJK family listed after the run's own font, while Latin text in the same run
// keeps only its own font. The round trip still compares equal, so the added family never reaches
// the font table.
TEST(RichTextBridge, CjkTextPrefersFontsWithARealBoldFaceAndRoundTrips) {
  RichDocument doc;
  doc.fonts = {{0, u"Segoe UI"}};
  // Han, Hangul, kana and an ideograph outside the BMP, beside Latin text in the same run.
  doc.paragraphs = {{{{u"8. ", Fmt(false, false, false, 0, 20)},
                      {u"王 김민수 やま𠀀, J.", Fmt(true, false, false, 0, 20)},
                      {u" (小).", Fmt(false, false, false, 0, 20)}}}};
  QTextDocument qt;
  FillTextDocument(doc, qt);

  struct Row {
    const char16_t* text;
    bool cjk;
  };
  // clang-format off
  static const Row rows[] = {
      {u"王", true}, {u"김민", true}, {u"やま", true},
      {u"𠀀", true}, {u"小", true}, {u", J.", false}, {u"8. ", false},
  };
  // clang-format on
  for (const Row& row : rows) {
    const QString text = QString::fromUtf16(row.text);
    SCOPED_TRACE(text.toStdString());
    const QStringList families = FormatAt(qt, text).fontFamilies().toStringList();
    EXPECT_EQ(families.value(0), QStringLiteral("Segoe UI"));
    EXPECT_EQ(families.contains(QStringLiteral("Noto Sans CJK SC")), row.cjk);
  }
  // Splitting the bold run by script keeps the bold on its CJK part.
  EXPECT_EQ(FormatAt(qt, QString::fromUtf16(u"王")).fontWeight(), QFont::Bold);
  EXPECT_EQ(ToRichDocument(qt), doc);
}

// The conversion keeps UTF-16 code units as they are. Two BMP characters plus one character
// outside the BMP, stored as a surrogate pair, give a QString of size 4.
TEST(RichTextBridge, QStringConversionKeepsCodeUnits) {
  const Text text = u"\u00e9\u0159\U0001F600";
  EXPECT_EQ(FromQString(ToQString(text)), text);
  EXPECT_EQ(ToQString(text).size(), 4);
}

}  // namespace
}  // namespace torvel::ui
