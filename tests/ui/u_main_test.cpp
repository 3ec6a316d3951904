// SPDX-License-Identifier: MIT
#include "ui/u_main.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>

#include "richtext/rtf_reader.h"
#include "support/test_support.h"
#include "text/utf8.h"
#include "ui/rich_text_bridge.h"
#include "ui/startup.h"
#include "ui/ui_test_support.h"
#include "ui/window_rect.h"

namespace torvel::ui {
namespace {

// TORVEL_TEST_DATA_DIR is a string literal, so it joins with "/files/" at compile time.
QString Fixture(const char* name) { return QStringLiteral(TORVEL_TEST_DATA_DIR "/files/") + QLatin1String(name); }

const QString kAppTitleText = QString::fromUtf16(kAppTitle);
// The third filter of both open dialogs, after the kind's own files and all files.
const QString kOtherFiles = QStringLiteral("Other bibliography files (*.json *.nbib *.medline *.txt *.xml)");

// The paragraphs of a document as QStrings, for comparing the view with what was written.
QStringList Paragraphs(const RichDocument& doc) {
  // Runs are joined with nothing between them, giving one string per paragraph to compare with the
  // view's block texts.
  QStringList out;
  for (const Paragraph& p : doc.paragraphs) {
    QString text;
    for (const torvel::Run& r : p.runs) text += ToQString(r.text);
    out << text;
  }
  return out;
}

// Each case gets a new, shown window wired to FakeDialogs. FakeDialogs records every file dialog
// and message and answers them from the queued answers, choices and encodings each case pushes.
class WindowTest : public testing::Test {
 protected:
  // Also called again inside cases to start over. make_unique then replaces the earlier window,
  // which is destroyed.
  void SetUp() override {
    // Every case starts as a first run: no remembered folders, no recent files.
    QSettings(QSettings::UserScope, QStringLiteral("torvel"), QStringLiteral("torvel-gui")).clear();
    window = std::make_unique<TfrmMain>(dialogs);
    window->show();
    // Waits until the window is exposed, so frame geometry, focus and events behave as they would
    // on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }

  void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

  // Opens `path` through `button`'s dialog and waits for the read to end.
  void Open(QPushButton* button, const QString& path) {
    // The answer is queued before the click because the dialog is asked for inside the click. An
    // empty path answers as a cancel.
    dialogs.answers.push_back(path);
    Click(button);
    WaitForLoad();
  }

  // Lets the window run until the file it reads is shown or refused.
  void WaitForLoad(TfrmMain* w = nullptr) {
    if (w == nullptr) w = window.get();
    // Asleep until the read's result arrives: processEvents with a time limit would spin.
    QDeadlineTimer deadline(60000);
    while (w->Loading() && !deadline.hasExpired()) QTest::qWait(10);
    // A fatal failure here ends only this helper; the calling case carries on after it.
    ASSERT_FALSE(w->Loading()) << "the read did not end";
  }

  // Opens the RIS fixture and checks that it went through, as the starting point of a test.
  void OpenTwoRis() {
    Open(window->btnOpenRIS, Fixture("two.ris"));
    // The text after << is built only when the check fails, which is when a first message exists
    // to be read.
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text.toStdString();
    ASSERT_EQ(window->Entries().Count(), 2u);
    ASSERT_FALSE(window->richOut->document()->isEmpty());
    // Emptied so that each case counts only the dialogs it opens itself.
    dialogs.dialogs.clear();
  }

  // Types `text` at the end of the list, as the user would.
  void TypeAtEnd(const QString& text) {
    // The caret moves to the end and the editor takes focus first, because keyClicks types
    // wherever the widget's caret is.
    QTextCursor end = window->richOut->textCursor();
    end.movePosition(QTextCursor::End);
    window->richOut->setTextCursor(end);
    window->richOut->setFocus();
    QTest::keyClicks(window->richOut, text);
  }

  // Reads the native window's title, so the check sees the title as the window system shows it.
  QString ShownTitle() const { return window->windowHandle()->title(); }

  QStringList ViewParagraphs() const {
    QStringList out;
    const QTextDocument* doc = window->richOut->document();
    // An empty document still has one empty block. Returning no paragraphs for it matches
    // Paragraphs of an empty list.
    if (doc->isEmpty()) return out;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) out << b.text();
    return out;
  }

  // Returns the format of the first character of the first match of `text` in the view, and fails
  // the case if there is no match.
  QTextCharFormat ViewFormatAt(const QString& text) const {
    const QTextCursor found = window->richOut->document()->find(text);
    EXPECT_FALSE(found.isNull()) << text.toStdString();
    QTextCursor at(found);
    at.setPosition(found.selectionStart() + 1);
    return at.charFormat();
  }

  void ExpectOneMessage(QMessageBox::Icon icon, const QString& text) {
    // Asserted first, so the index below is valid.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const Message& m = dialogs.messages[0];
    EXPECT_EQ(m.icon, icon);
    EXPECT_EQ(m.title, kAppTitleText);
    EXPECT_EQ(m.text, text);
    EXPECT_EQ(m.buttons, QMessageBox::Ok);
  }

  torvel::test::FakeDialogs dialogs;
  std::unique_ptr<TfrmMain> window;
};

// The form keeps its object names, fonts, colours, captions, pixel geometry and status panels.
TEST_F(WindowTest, BuildsTheFormAsDescribed) {
  TfrmMain& w = *window;
  EXPECT_EQ(w.objectName(), QStringLiteral("frmMain"));
  for (const char* name :
       {"pnlTop", "btnOpenRIS", "btnOpenBib", "btnCopy", "btnSave", "Bevel1", "richOut", "StatusBar1"}) {
    EXPECT_NE(w.findChild<QObject*>(QLatin1String(name)), nullptr) << name;
  }
  // The title before any file is opened.
  EXPECT_EQ(w.windowHandle()->title(), QString::fromUtf16(u"TORVEL Formatter (RIS/BibTeX \u2192 TORVEL References)"));
  EXPECT_EQ(w.palette().color(QPalette::Window), QColor(0xF7, 0xF7, 0xF7));
  // Both the window and the view use the same family in 11-pixel size with a sans-serif hint.
  for (const QWidget* widget : {static_cast<QWidget*>(&w), static_cast<QWidget*>(w.richOut)}) {
    EXPECT_EQ(widget->font().families().value(0), QStringLiteral("Segoe UI"));
    EXPECT_EQ(widget->font().pixelSize(), 11);
    EXPECT_EQ(widget->font().styleHint(), QFont::SansSerif);
  }

  struct ButtonRow {
    QPushButton* button;
    const char* caption;
    QRect geometry;
  };
  // The buttons sit 8 px apart on one row: 8 + 120 + 8 = 136, 136 + 120 + 8 = 264, and 264 + 100 +
  // 8 = 372.
  const ButtonRow buttons[] = {
      {w.btnOpenRIS, "Open RIS...", {8, 12, 120, 30}},
      {w.btnOpenBib, "Open BibTeX...", {136, 12, 120, 30}},
      {w.btnCopy, "Copy All", {264, 12, 100, 30}},
      {w.btnSave, "Save RTF...", {372, 12, 120, 30}},
  };
  for (const ButtonRow& row : buttons) {
    SCOPED_TRACE(row.caption);
    EXPECT_EQ(row.button->parentWidget(), w.pnlTop);
    // A mnemonic's "&" only underlines its letter; the caption reads the same.
    EXPECT_EQ(QString(row.button->text()).remove(QLatin1Char('&')), QLatin1String(row.caption));
    EXPECT_EQ(row.button->geometry(), row.geometry);
  }

  // The width of the client area, which the panel, the rule and the view each span in full.
  const int clientWidth = w.centralWidget()->width();
  // From the top: a panel 56 px tall, a 2 px rule at y 56, and the view from y 58 down to the
  // bottom of the client area.
  EXPECT_EQ(w.pnlTop->geometry(), QRect(0, 0, clientWidth, 56));
  EXPECT_TRUE(w.pnlTop->autoFillBackground());
  EXPECT_EQ(w.pnlTop->palette().color(QPalette::Window), QColor(0xFB, 0xF2, 0xE9));
  EXPECT_EQ(w.Bevel1->geometry(), QRect(0, 56, clientWidth, 2));
  EXPECT_EQ(w.Bevel1->frameShape(), QFrame::HLine);
  EXPECT_EQ(w.richOut->geometry(), QRect(0, 58, clientWidth, w.centralWidget()->height() - 58));
  EXPECT_FALSE(w.richOut->isReadOnly());
  EXPECT_TRUE(w.richOut->document()->isEmpty());
  EXPECT_EQ(w.richOut->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

  // A status bar 20 px tall at the window's bottom, holding a 300 px text panel to the left of a
  // right-aligned 120 px date panel.
  EXPECT_EQ(w.StatusBar1->height(), 20);
  EXPECT_EQ(w.StatusBar1->geometry().bottom(), w.rect().bottom());
  EXPECT_EQ(w.StatusPanel0->width(), 300);
  EXPECT_TRUE(w.StatusPanel0->text().contains(QStringLiteral("TORVEL team")));
  EXPECT_EQ(w.StatusPanel1->width(), 120);
  EXPECT_TRUE(w.StatusPanel1->alignment() & Qt::AlignRight);
  // Compared with the function's own result for today, so the case does not depend on the date or
  // the locale.
  EXPECT_EQ(w.StatusPanel1->text(), FormatStatusDate(QDate::currentDate(), QLocale()));
  EXPECT_EQ(w.StatusPanel0->geometry().right() < w.StatusPanel1->geometry().left(), true);
}

// A two-digit day, the locale's short month name and a four-digit year: 5 March 2024 gives
// "05-Mar-2024".
TEST(StatusDate, DayMonthYearWithTheLocalesShortMonth) {
  const QLocale english(QLocale::English, QLocale::UnitedKingdom);
  EXPECT_EQ(FormatStatusDate(QDate(2024, 3, 5), english), QStringLiteral("05-Mar-2024"));
  EXPECT_EQ(FormatStatusDate(QDate(1999, 12, 31), english), QStringLiteral("31-Dec-1999"));
  const QLocale german(QLocale::German, QLocale::Germany);
  // The German short month is taken from the locale itself, so the check does not depend on how it
  // is spelled.
  EXPECT_EQ(FormatStatusDate(QDate(2024, 10, 1), german),
            QStringLiteral("01-") + german.monthName(10, QLocale::ShortFormat) + QStringLiteral("-2024"));
}

// ComputeWindowRect turns the primary screen's work area into the window's outer rectangle. The
// frame, not just the client area, has that size and that top.
TEST_F(WindowTest, OuterSizeAndPlaceFollowTheWorkArea) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const ScreenRect r = ComputeWindowRect({area.x(), area.y(), area.width(), area.height()});
  const QRect outer = window->frameGeometry();
  EXPECT_EQ(outer.size(), QSize(r.width, r.height));
  EXPECT_GT(outer.height(), window->height()) << "the frame must count in the size";
  EXPECT_EQ(outer.top(), r.top);
  // The offscreen platform pushes a window back on screen when its client area would start
  // left of it, which the plan does on this small screen; elsewhere the left is exact.
  if (r.left >= 0) {
    EXPECT_EQ(outer.left(), r.left);
  }
}

// Focus starts on the first button. Each Tab moves to the next button, and the last Tab moves to
// the view.
TEST_F(WindowTest, TabGoesThroughTheButtonsThenTheView) {
  // The window must be active for keyboard focus to move.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  window->btnOpenRIS->setFocus();
  for (QWidget* next :
       std::initializer_list<QWidget*>{window->btnOpenBib, window->btnCopy, window->btnSave, window->richOut}) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
  }
}

// One open dialog with its object name, title and filters; two numbered references; a bold name
// and an italic journal title.
TEST_F(WindowTest, OpeningRisShowsNumberedReferences) {
  Open(window->btnOpenRIS, Fixture("two.ris"));
  EXPECT_TRUE(dialogs.messages.empty());
  ASSERT_EQ(dialogs.dialogs.size(), 1u);
  EXPECT_EQ(dialogs.dialogs[0].name, QStringLiteral("OpenDialog1"));
  EXPECT_EQ(dialogs.dialogs[0].title, QStringLiteral("Open RIS File"));
  EXPECT_EQ(dialogs.dialogs[0].filters,
            QStringList({QStringLiteral("RIS files (*.ris)"), QStringLiteral("All files (*)"), kOtherFiles}));
  EXPECT_EQ(window->Entries().Count(), 2u);
  const QStringList view = ViewParagraphs();
  ASSERT_EQ(view.size(), 2);
  EXPECT_TRUE(view[0].startsWith(QStringLiteral("1. "))) << view[0].toStdString();
  EXPECT_TRUE(view[0].contains(QStringLiteral("Soil carbon in deltaic plains")));
  EXPECT_TRUE(view[1].startsWith(QStringLiteral("2. "))) << view[1].toStdString();
  // A character cp1252 lacks survives the document's bytes into the view.
  EXPECT_TRUE(view[1].contains(QStringLiteral("DVO\u0158\u00c1K"))) << view[1].toStdString();
  EXPECT_EQ(ViewFormatAt(QStringLiteral("PUBLIC")).fontWeight(), QFont::Bold);
  EXPECT_TRUE(ViewFormatAt(QStringLiteral("Journal of Soil Studies")).fontItalic());
}

// The BibTeX open gets the same checks, with its own title and first filter.
TEST_F(WindowTest, OpeningBibTeXShowsNumberedReferences) {
  Open(window->btnOpenBib, Fixture("two.bib"));
  EXPECT_TRUE(dialogs.messages.empty());
  ASSERT_EQ(dialogs.dialogs.size(), 1u);
  EXPECT_EQ(dialogs.dialogs[0].name, QStringLiteral("OpenDialog1"));
  EXPECT_EQ(dialogs.dialogs[0].title, QStringLiteral("Open BibTeX File"));
  EXPECT_EQ(dialogs.dialogs[0].filters,
            QStringList({QStringLiteral("BibTeX files (*.bib)"), QStringLiteral("All files (*)"), kOtherFiles}));
  EXPECT_EQ(window->Entries().Count(), 2u);
  const QStringList view = ViewParagraphs();
  ASSERT_EQ(view.size(), 2);
  EXPECT_TRUE(view[0].startsWith(QStringLiteral("1. "))) << view[0].toStdString();
  EXPECT_TRUE(view[0].contains(QStringLiteral("Soil carbon in deltaic plains")));
  EXPECT_TRUE(view[1].startsWith(QStringLiteral("2. "))) << view[1].toStdString();
  EXPECT_EQ(ViewFormatAt(QStringLiteral("PUBLIC")).fontWeight(), QFont::Bold);
  EXPECT_TRUE(ViewFormatAt(QStringLiteral("Managing small archives")).fontItalic());
}

// An empty answer cancels each of the three dialogs. All three are shown, no message comes, and
// the entries and view stay as they were.
TEST_F(WindowTest, CancelledDialogsChangeNothing) {
  OpenTwoRis();
  const QStringList before = ViewParagraphs();
  for (QPushButton* button : {window->btnOpenRIS, window->btnOpenBib, window->btnSave}) {
    Open(button, QString());
  }
  EXPECT_EQ(dialogs.dialogs.size(), 3u);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(window->Entries().Count(), 2u);
  EXPECT_EQ(ViewParagraphs(), before);
}

// A file without records brings one information message. The view keeps the earlier list, while
// the entry count drops to zero.
TEST_F(WindowTest, FileWithoutRecordsKeepsThePreviousDocument) {
  struct Row {
    const char* file;
    bool bibtex;
    const char* message;
  };
  static const Row rows[] = {
      {"no_records.ris", false, "No RIS records were found."},
      {"no_records.bib", true, "No BibTeX records were found."},
  };
  // Each row starts again from the RIS list, so both rows have something to keep.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    OpenTwoRis();
    const QStringList before = ViewParagraphs();
    dialogs.messages.clear();
    Open(row.bibtex ? window->btnOpenBib : window->btnOpenRIS, Fixture(row.file));
    ExpectOneMessage(QMessageBox::Information, QLatin1String(row.message));
    EXPECT_EQ(window->Entries().Count(), 0u);
    EXPECT_EQ(ViewParagraphs(), before);
    dialogs.messages.clear();
  }
}

// A missing file and three undecodable ones each bring one critical message with an Ok button, and
// each leaves the view as it was.
TEST_F(WindowTest, UnreadableAndUndecodableFilesReachTheErrorReport) {
  const QString decodeError =
      QString::fromUtf8(kDecodeErrorMessage.data(), static_cast<qsizetype>(kDecodeErrorMessage.size()));
  struct Row {
    const char* label;
    QString path;
    bool bibtex;
    QString messageStart;
    // The message is exactly the decoding one, its detail names the file and says whether
    // it is read as UTF-8.
    bool undecodable;
    bool utf8;
  };
  const Row rows[] = {
      {"missing RIS file", Fixture("missing.ris"), false, QStringLiteral("Cannot open file \""), false, false},
      {"invalid UTF-8 in RIS", Fixture("bad_utf8.ris"), false, decodeError, true, true},
      {"invalid UTF-8 in BibTeX", Fixture("bad_utf8.bib"), true, decodeError, true, true},
      {"BibTeX in the code page it declares, with bytes it lacks", Fixture("bad_shift_jis.bib"), true, decodeError,
       true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    OpenTwoRis();
    const QStringList before = ViewParagraphs();
    dialogs.messages.clear();
    Open(row.bibtex ? window->btnOpenBib : window->btnOpenRIS, row.path);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const Message& m = dialogs.messages[0];
    EXPECT_EQ(m.icon, QMessageBox::Critical);
    EXPECT_EQ(m.title, kAppTitleText);
    EXPECT_EQ(m.buttons, QMessageBox::Ok);
    EXPECT_TRUE(m.text.startsWith(row.messageStart)) << m.text.toStdString();
    // An undecodable file's message is exactly the decode message. Its detail names the file, and
    // says "not UTF-8 text" only for files read as UTF-8, not for the BibTeX file read in the code
    // page it declares.
    if (row.undecodable) {
      EXPECT_EQ(m.text, decodeError);
      EXPECT_TRUE(m.detail.contains(QFileInfo(row.path).fileName())) << m.detail.toStdString();
      EXPECT_EQ(m.detail.contains(QStringLiteral("not UTF-8 text")), row.utf8) << m.detail.toStdString();
    }
    EXPECT_EQ(window->Entries().Count(), 0u);
    EXPECT_EQ(ViewParagraphs(), before);
    dialogs.messages.clear();
  }
}

// Copy All puts the RTF under both RTF types, plus HTML and plain text. The RTF reads back as the
// view's paragraphs.
TEST_F(WindowTest, CopyAllPutsRtfHtmlAndTextOnTheClipboard) {
  OpenTwoRis();
  Click(window->btnCopy);
  ExpectOneMessage(QMessageBox::Information, QStringLiteral("Formatted references copied to clipboard."));
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  for (const char* type : {"text/rtf", "application/rtf", "text/html", "text/plain"}) {
    EXPECT_TRUE(mime->hasFormat(QLatin1String(type))) << type;
  }
  EXPECT_EQ(mime->data(QStringLiteral("application/rtf")), mime->data(QStringLiteral("text/rtf")));
  const QByteArray rtf = mime->data(QStringLiteral("text/rtf"));
  const std::optional<RichDocument> copied = ReadRtf(std::string_view(rtf.data(), rtf.size()));
  ASSERT_TRUE(copied.has_value());
  EXPECT_EQ(Paragraphs(*copied), ViewParagraphs());
  // Every paragraph ends in a line feed: paragraphs "a" and "b" give "a\nb\n".
  EXPECT_EQ(mime->text(), ViewParagraphs().join(QLatin1Char('\n')) + QLatin1Char('\n'));
  EXPECT_TRUE(mime->html().contains(QStringLiteral("Soil carbon in deltaic plains")));
}

// With nothing shown, Copy All still replaces the clipboard and reports the copy. The earlier text
// is gone, and the copied RTF holds no text.
TEST_F(WindowTest, CopyAllOfAnEmptyViewStillCopiesAndTellsSo) {
  QGuiApplication::clipboard()->setText(QStringLiteral("left over"));
  Click(window->btnCopy);
  ExpectOneMessage(QMessageBox::Information, QStringLiteral("Formatted references copied to clipboard."));
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  const QByteArray rtf = mime->data(QStringLiteral("text/rtf"));
  const std::optional<RichDocument> copied = ReadRtf(std::string_view(rtf.data(), rtf.size()));
  ASSERT_TRUE(copied.has_value());
  EXPECT_TRUE(Paragraphs(*copied).join(QString()).isEmpty());
  EXPECT_TRUE(mime->hasText());
  EXPECT_TRUE(mime->text().isEmpty());
}

// A line typed after the list becomes a third paragraph and is saved with the rest.
TEST_F(WindowTest, SaveWritesTheViewWithTheUsersEdits) {
  OpenTwoRis();
  QTextCursor end = window->richOut->textCursor();
  end.movePosition(QTextCursor::End);
  window->richOut->setTextCursor(end);
  window->richOut->setFocus();
  // Return starts the new, third paragraph.
  QTest::keyClick(window->richOut, Qt::Key_Return);
  // QTest types ASCII only; this is how a keyboard layout delivers other characters.
  QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                  QString::fromUtf16(u"Added by hand: \u03a9 \u2192 \u0159"));
  QApplication::sendEvent(window->richOut, &typed);
  const QStringList view = ViewParagraphs();
  ASSERT_EQ(view.size(), 3);

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("refs.rtf"));
  // An existing, longer file is there to show that a save replaces it. The result must read back
  // as valid RTF, with no bytes left over from the old file.
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("an older, longer file that the save must replace completely");
  old.close();

  // Exactly one "Saved." message and one save dialog, with its object name, title, save mode and
  // filters.
  Open(window->btnSave, path);
  ExpectOneMessage(QMessageBox::Information, QStringLiteral("Saved."));
  ASSERT_EQ(dialogs.dialogs.size(), 1u);
  EXPECT_EQ(dialogs.dialogs[0].name, QStringLiteral("SaveDialog1"));
  EXPECT_EQ(dialogs.dialogs[0].title, QStringLiteral("Save RTF"));
  EXPECT_EQ(dialogs.dialogs[0].mode, QFileDialog::AcceptSave);
  EXPECT_EQ(dialogs.dialogs[0].filters,
            QStringList({QStringLiteral("Rich Text Format (*.rtf)"), QStringLiteral("All files (*)")}));
  const std::string bytes = torvel::test::ReadFixture(path.toStdString());
  const std::optional<RichDocument> saved = ReadRtf(bytes);
  ASSERT_TRUE(saved.has_value()) << bytes.substr(0, 40);
  // The saved paragraphs equal the view, the typed line included with its non-ASCII characters.
  EXPECT_EQ(Paragraphs(*saved), view);
  EXPECT_EQ(Paragraphs(*saved).value(2), QString::fromUtf16(u"Added by hand: \u03a9 \u2192 \u0159"));
}

// A name without an extension is used as typed; no ".rtf" is added.
TEST_F(WindowTest, SavePathWithoutExtensionIsWrittenAsTyped) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("references"));
  Open(window->btnSave, path);
  ExpectOneMessage(QMessageBox::Information, QStringLiteral("Saved."));
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_FALSE(QFile::exists(path + QStringLiteral(".rtf")));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"references"});
}

// A save that cannot create its file reports "Cannot create file" with the quoted,
// native-separator name, followed by a reason. It creates nothing.
TEST_F(WindowTest, SaveThatCannotCreateTheFileReachesTheErrorReport) {
  QTemporaryDir dir;
  struct Row {
    const char* label;
    QString path;
    QString shown;  ///< the name as the message quotes it
  };
  // In the third row the quote and the line end show as backslash sequences, so the name `a"` +
  // line end + `b.rtf` is written as a\"\nb.rtf.
  const Row rows[] = {
      {"folder does not exist", dir.filePath(QStringLiteral("missing/refs.rtf")),
       QDir::toNativeSeparators(dir.filePath(QStringLiteral("missing/refs.rtf")))},
      {"path is a folder", dir.path(), QDir::toNativeSeparators(dir.path())},
      // No name can end the message's line or close its quotes.
      {"name with a line end and quotes", dir.filePath(QStringLiteral("missing/a\"\nb.rtf")),
       QDir::toNativeSeparators(dir.filePath(QStringLiteral("missing/a\\\"\\nb.rtf")))},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    dialogs.messages.clear();
    Open(window->btnSave, row.path);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const Message& m = dialogs.messages[0];
    EXPECT_EQ(m.icon, QMessageBox::Critical);
    EXPECT_EQ(m.title, kAppTitleText);
    // The message starts with the quoted name and ". ", and the reason follows.
    const QString start = QStringLiteral("Cannot create file \"") + row.shown + QStringLiteral("\". ");
    EXPECT_TRUE(m.text.startsWith(start)) << m.text.toStdString();
    EXPECT_GT(m.text.size(), start.size()) << "the reason is missing";
  }
  // No row created anything in the folder.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// Writes fail past a few bytes while this lives, as on a full disk.
class FileSizeLimit {
 public:
  // Only the soft limit is lowered, and the hard limit is kept, so the destructor can raise it
  // back. SIGXFSZ is ignored meanwhile, and both the limit and the earlier handler are restored on
  // destruction. Copying is deleted so the restore runs once.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // fail the write instead of the process
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = nullptr;
};

// A write that fails part way leaves the earlier file whole, with no temporary file beside it.
TEST_F(WindowTest, SaveThatFailsWhileWritingKeepsTheEarlierFile) {
  OpenTwoRis();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("refs.rtf"));
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("earlier list");
  old.close();
  {
    // The limit lasts only for the save. The block ends before any check, so nothing after the
    // save runs under it.
    FileSizeLimit limit(64);
    Open(window->btnSave, path);
  }
  // The message carries the failed write's text.
  ExpectOneMessage(QMessageBox::Critical, QStringLiteral("Failed to Save Stream"));
  EXPECT_EQ(torvel::test::ReadFixture(path.toStdString()), "earlier list");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"refs.rtf"});
}

// A scratch folder with copies of fixtures under the names a case needs.
class ScratchFiles {
 public:
  // Copies a fixture into the scratch folder under `name`. The folder, and everything in it, is
  // removed with the object.
  QString Copy(const char* fixture, const QString& name) {
    const QString path = dir_.filePath(name);
    // QFile::copy does not overwrite, so an earlier copy under the same name is removed first.
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(Fixture(fixture), path)) << name.toStdString();
    return path;
  }
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    // Truncate, so a shorter write leaves no old bytes behind.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return path;
  }
  // An empty name gives the folder itself.
  QString Path(const QString& name = QString()) const { return name.isEmpty() ? dir_.path() : dir_.filePath(name); }

 private:
  QTemporaryDir dir_;
};

const QString kTwoRisTitle = QString::fromUtf16(u"two.ris \u2014 TORVEL Citation Formatter");

// A file named on the command line opens the way its open command would: RIS by extension, BibTeX
// found by content in a .txt file. A failure brings the same message the button would, and no file
// dialog is shown.
TEST_F(WindowTest, FileOnTheCommandLineOpensAsItsOpenCommandWould) {
  ScratchFiles files;
  struct Row {
    const char* label;
    QString name;  // relative to the working folder
    std::size_t entries;
    const char* message;
    bool bibtex;  // the open command that says the same
  };
  const Row rows[] = {
      {"RIS by extension", QFileInfo(files.Copy("two.ris", QStringLiteral("two.ris"))).fileName(), 2, nullptr, false},
      {"BibTeX by content", QFileInfo(files.Copy("two.bib", QStringLiteral("export.txt"))).fileName(), 2, nullptr,
       true},
      {"no records", QFileInfo(files.Copy("no_records.ris", QStringLiteral("none.ris"))).fileName(), 0,
       "No RIS records were found.", false},
      {"missing file", QStringLiteral("missing.bib"), 0, nullptr, true},
  };
  const QString previous = QDir::currentPath();
  // The working folder moves to the scratch folder so relative names resolve there. StartupFile
  // must turn them into absolute paths.
  ASSERT_TRUE(QDir::setCurrent(files.Path()));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // A second window just for this row, separate from the fixture's window.
    TfrmMain started(dialogs);
    const QString file = StartupFile({QStringLiteral("torvel-gui"), row.name});
    EXPECT_EQ(file, files.Path(row.name));
    StartWindow(started, file);
    // Waits until the read has started or a message has arrived, whichever the start produced.
    QTRY_VERIFY(started.Loading() || !dialogs.messages.empty());
    WaitForLoad(&started);
    EXPECT_EQ(started.Entries().Count(), row.entries);
    if (row.entries > 0) {
      EXPECT_TRUE(dialogs.messages.empty());
      EXPECT_EQ(started.windowHandle()->title(), row.name + QString::fromUtf16(u" \u2014 TORVEL Citation Formatter"));
    } else {
      ASSERT_EQ(dialogs.messages.size(), 1u);
      const Message m = dialogs.messages[0];  // a copy: the next message moves the vector
      // No records gives an information message; a missing file gives a critical one.
      EXPECT_EQ(m.icon, row.message != nullptr ? QMessageBox::Information : QMessageBox::Critical);
      if (row.message != nullptr) {
        EXPECT_EQ(m.text, QLatin1String(row.message));
      }
      // Word for word what the open command of its kind says.
      dialogs.answers.push_back(file);
      (row.bibtex ? started.btnOpenBib : started.btnOpenRIS)->click();
      WaitForLoad(&started);
      ASSERT_EQ(dialogs.messages.size(), 2u);
      EXPECT_EQ(dialogs.messages[1].text, m.text);
      dialogs.dialogs.clear();
      // A failed read shows no file.
      EXPECT_EQ(started.ShownFile(), QString());
    }
    EXPECT_TRUE(dialogs.dialogs.empty()) << "no dialog for a file named at start-up";
    dialogs.messages.clear();
  }
  // With only the program's name there is no file to open.
  EXPECT_EQ(StartupFile({QStringLiteral("torvel-gui")}), QString());
  QDir::setCurrent(previous);
}

// Drag and drop events go to the native window rather than to the widget, so Qt routes them to the
// widget under the point, as it does for a real drop.
class DropTest : public WindowTest {
 protected:
  // Drags `mime` over `target` and drops it there, delivered to the window as the window
  // system delivers it; true when the window took the drop.
  bool DropOn(QWidget* target, QMimeData& mime) {
    // Points are in the top-level widget's coordinates, which is where the native window's events
    // are placed.
    QWindow* handle = window->windowHandle();
    const QPointF at = target->mapTo(window.get(), target->rect().center());
    // Both copy and move are offered, and the window decides whether to accept.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    // A refused move ends the drag with a leave event and no drop, as a real refused drag ends.
    if (!move.isAccepted()) {
      QDragLeaveEvent leave;
      QApplication::sendEvent(handle, &leave);
      return false;
    }
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &drop);
    QApplication::processEvents();  // the open runs once the drop is over
    WaitForLoad();
    // True only when the window accepted the drop, and only checked after the read it started has
    // finished.
    return drop.isAccepted();
  }
};

// One local file dropped on the view, a button, the top panel or the status bar opens that file.
// Its .txt name still reads as BibTeX, its address never lands in the text, and it becomes the
// shown file.
TEST_F(DropTest, OneDroppedFileOpensAnywhereOnTheWindow) {
  ScratchFiles files;
  const QString bib = files.Copy("two.bib", QStringLiteral("library.txt"));
  for (QWidget* target : {static_cast<QWidget*>(window->richOut->viewport()), static_cast<QWidget*>(window->btnSave),
                          window->pnlTop, static_cast<QWidget*>(window->StatusBar1)}) {
    SCOPED_TRACE(target->objectName().toStdString());
    // Cleared so each target's drop has to fill the view on its own.
    window->richOut->clear();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(bib)});
    EXPECT_TRUE(DropOn(target, mime));
    EXPECT_EQ(window->Entries().Count(), 2u);
    EXPECT_EQ(ViewParagraphs().size(), 2);
    EXPECT_FALSE(window->richOut->toPlainText().contains(QStringLiteral("file:")));
    EXPECT_EQ(window->ShownFile(), bib);
  }
  EXPECT_TRUE(dialogs.messages.empty());
}

// Plain text, a file address given as text, two files, a folder or a web address are refused on
// the view and on a button. The view neither changes nor counts as modified.
TEST_F(DropTest, AnythingElseIsRefusedAndNeverInserted) {
  OpenTwoRis();
  const QStringList before = ViewParagraphs();
  ScratchFiles files;
  const QString ris = files.Copy("two.ris", QStringLiteral("a.ris"));
  const QString other = files.Copy("two.ris", QStringLiteral("b.ris"));
  struct Row {
    const char* label;
    std::function<void(QMimeData&)> fill;
  };
  const Row rows[] = {
      {"text", [](QMimeData& m) { m.setText(QStringLiteral("dropped words")); }},
      {"a file address as text", [&](QMimeData& m) { m.setText(QUrl::fromLocalFile(ris).toString()); }},
      {"two files",
       [&](QMimeData& m) {
         m.setUrls({QUrl::fromLocalFile(ris), QUrl::fromLocalFile(other)});
       }},
      {"a folder", [&](QMimeData& m) { m.setUrls({QUrl::fromLocalFile(files.Path())}); }},
      {"a web address", [](QMimeData& m) { m.setUrls({QUrl(QStringLiteral("https://example.org/a.ris"))}); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    for (QWidget* target :
         {static_cast<QWidget*>(window->richOut->viewport()), static_cast<QWidget*>(window->btnOpenRIS)}) {
      QMimeData mime;
      row.fill(mime);
      EXPECT_FALSE(DropOn(target, mime)) << target->objectName().toStdString();
    }
  }
  EXPECT_EQ(ViewParagraphs(), before);
  EXPECT_FALSE(window->richOut->document()->isModified());
  EXPECT_TRUE(dialogs.messages.empty());
}

// An open dialog starts in the folder of the last opened file, with no name filled in. The save
// dialog starts from the shown file's name with .rtf.
TEST_F(WindowTest, DialogsStartInTheLastFolderWithNoStaleName) {
  ScratchFiles opened;
  ScratchFiles saved;
  Open(window->btnOpenRIS, opened.Copy("two.ris", QStringLiteral("two.ris")));
  // A cancelled BibTeX open; only the folder it starts in and its name field are checked.
  Open(window->btnOpenBib, QString());
  Open(window->btnSave, saved.Path(QStringLiteral("list.rtf")));
  ASSERT_EQ(dialogs.dialogs.size(), 3u);
  EXPECT_EQ(dialogs.dialogs[1].name, QStringLiteral("OpenDialog1"));
  EXPECT_EQ(dialogs.dialogs[1].folder, opened.Path());
  EXPECT_EQ(dialogs.dialogs[1].nameField, QString());
  // The save dialog offers the shown file's name, selected so that typing replaces it.
  EXPECT_EQ(dialogs.dialogs[2].nameField, QStringLiteral("two.rtf"));
  EXPECT_TRUE(dialogs.dialogs[2].nameSelected);
  // Every dialog is destroyed after use, so none is left as a child of the window.
  EXPECT_TRUE(window->findChildren<QFileDialog*>().isEmpty()) << "a dialog outlived its use";

  // The next run remembers both folders.
  window.reset();
  dialogs.dialogs.clear();
  dialogs.messages.clear();
  // A new window stands for the next run, reading back the folders the destroyed window stored.
  TfrmMain next(dialogs);
  next.show();
  dialogs.answers = {QString(), QString(), QString()};
  // Clicked directly: empty answers cancel all three dialogs, so no read has to be waited for.
  for (QPushButton* button : {next.btnOpenRIS, next.btnOpenBib, next.btnSave}) button->click();
  ASSERT_EQ(dialogs.dialogs.size(), 3u);
  EXPECT_EQ(dialogs.dialogs[0].folder, opened.Path());
  EXPECT_EQ(dialogs.dialogs[1].folder, opened.Path());
  // The save dialog keeps its own folder, apart from the folder the two open dialogs share.
  EXPECT_EQ(dialogs.dialogs[2].folder, saved.Path());
  // A new run shows no file, so no dialog offers a name.
  for (const auto& shown : dialogs.dialogs) EXPECT_EQ(shown.nameField, QString());
}

// The title shows the starting caption until a file is shown, then the file's name. An edit adds
// "*" after the name and a save removes it. A failed read keeps the name, and "[*]" inside a file
// name is shown as written rather than taken as the edit mark.
TEST_F(WindowTest, TitleNamesTheShownFileAndMarksUnsavedEdits) {
  EXPECT_EQ(ShownTitle(), QString::fromUtf16(u"TORVEL Formatter (RIS/BibTeX \u2192 TORVEL References)"));
  OpenTwoRis();
  EXPECT_EQ(ShownTitle(), kTwoRisTitle);
  // Typing marks the list as edited.
  TypeAtEnd(QStringLiteral(" edited"));
  EXPECT_EQ(ShownTitle(), QString::fromUtf16(u"two.ris* \u2014 TORVEL Citation Formatter"));

  ScratchFiles files;
  Open(window->btnSave, files.Path(QStringLiteral("out.rtf")));
  EXPECT_EQ(ShownTitle(), kTwoRisTitle) << "saved edits are no longer unsaved";

  // A failed read leaves the shown list, and its name, in place.
  dialogs.messages.clear();
  Open(window->btnOpenRIS, Fixture("no_records.ris"));
  EXPECT_EQ(ShownTitle(), kTwoRisTitle);

  // Qt's mark placeholder inside a file name is shown as written.
  Open(window->btnOpenRIS, files.Copy("two.ris", QStringLiteral("a[*]b.ris")));
  EXPECT_EQ(ShownTitle(), QString::fromUtf16(u"a[*]b.ris \u2014 TORVEL Citation Formatter"));
}

// Closing with unsaved edits asks a question with Save, Discard and Cancel. Cancel, or a cancelled
// save dialog, keeps the window open. Discard closes it. Save writes the file, says so, and
// closes.
TEST_F(WindowTest, UnsavedEditsAskBeforeClosing) {
  ScratchFiles files;
  const QString rtf = files.Path(QStringLiteral("kept.rtf"));
  struct Row {
    const char* label;
    QMessageBox::StandardButton choice;
    QString savePath;  // answer of the save dialog after "Save"; empty cancels it
    bool closes;
  };
  const Row rows[] = {
      {"cancel keeps the window", QMessageBox::Cancel, {}, false},
      {"save, then cancel the save dialog", QMessageBox::Save, QString(), false},
      {"discard closes", QMessageBox::Discard, {}, true},
      {"save writes the file and closes", QMessageBox::Save, rtf, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    dialogs.messages.clear();
    // A fresh window for each row, since an earlier row may have closed the last one.
    SetUp();
    OpenTwoRis();
    TypeAtEnd(QStringLiteral(" edited"));
    dialogs.messages.clear();
    // The answer to the question, then, if Save is chosen, the answer to the save dialog.
    dialogs.choices.push_back(row.choice);
    if (row.choice == QMessageBox::Save) dialogs.answers.push_back(row.savePath);
    // close() returns whether the window accepted the close.
    EXPECT_EQ(window->close(), row.closes);
    ASSERT_GE(dialogs.messages.size(), 1u);
    const Message& question = dialogs.messages[0];
    EXPECT_EQ(question.icon, QMessageBox::Warning);
    EXPECT_EQ(question.title, kAppTitleText);
    EXPECT_EQ(question.buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    EXPECT_TRUE(question.text.contains(QStringLiteral("closing"))) << question.text.toStdString();
    EXPECT_EQ(window->isVisible(), !row.closes);
    // Only the row that saved gets a second message, and its file holds the edit.
    if (!row.savePath.isEmpty()) {
      ASSERT_EQ(dialogs.messages.size(), 2u);
      EXPECT_EQ(dialogs.messages[1].text, QStringLiteral("Saved."));
      const std::string bytes = torvel::test::ReadFixture(rtf.toStdString());
      EXPECT_NE(bytes.find("edited"), std::string::npos);
    }
  }

  // Without edits nothing is asked.
  dialogs.messages.clear();
  // Without edits, closing asks nothing.
  SetUp();
  OpenTwoRis();
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(dialogs.messages.empty());
}

// An edited list asks before another file replaces it, whether the file comes from a button or
// from OpenFile. Cancel stops before any dialog or read; Discard goes on.
TEST_F(WindowTest, UnsavedEditsAskBeforeAnotherFileReplacesThem) {
  OpenTwoRis();
  TypeAtEnd(QStringLiteral(" edited"));
  const QStringList edited = ViewParagraphs();

  dialogs.choices.push_back(QMessageBox::Cancel);
  Click(window->btnOpenBib);
  EXPECT_TRUE(dialogs.dialogs.empty()) << "cancel must stop before the open dialog";
  dialogs.choices.push_back(QMessageBox::Cancel);
  // OpenFile asks too. Both questions are cancelled, so two messages came and the edits stay.
  window->OpenFile(Fixture("two.bib"));
  EXPECT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(ViewParagraphs(), edited);
  dialogs.messages.clear();

  // Discard lets the open dialog's answer replace the list, and the question names the reason.
  dialogs.choices.push_back(QMessageBox::Discard);
  Open(window->btnOpenBib, Fixture("two.bib"));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("opening another file")));
  EXPECT_NE(ViewParagraphs(), edited);
  EXPECT_EQ(window->ShownFile(), Fixture("two.bib"));
}

// Each shortcut works while the editor has focus. Open, BibTeX open, PDF export and save show
// their file dialogs, and Ctrl+Shift+C copies and reports it. Ctrl+Q then closes the window.
TEST_F(WindowTest, ShortcutsRunTheCommands) {
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  OpenTwoRis();
  struct Row {
    const char* label;
    QKeyCombination keys;
    const char* dialog;   // the file dialog it shows, answered with cancel
    QStringList filters;  // of that dialog
    const char* message;  // or the message it shows
  };
  // clang-format off
  const Row rows[] = {
      {"Ctrl+O", Qt::CTRL | Qt::Key_O, "OpenDialog1",
       {QStringLiteral("RIS files (*.ris)"), QStringLiteral("All files (*)"), kOtherFiles}, nullptr},
      {"Ctrl+Shift+O", Qt::CTRL | Qt::SHIFT | Qt::Key_O, "OpenDialog1",
       {QStringLiteral("BibTeX files (*.bib)"), QStringLiteral("All files (*)"), kOtherFiles}, nullptr},
      {"Ctrl+Shift+P", Qt::CTRL | Qt::SHIFT | Qt::Key_P, "PdfDialog1",
       {QStringLiteral("PDF files (*.pdf)"), QStringLiteral("All files (*)")}, nullptr},
      {"Ctrl+S", Qt::CTRL | Qt::Key_S, "SaveDialog1",
       {QStringLiteral("Rich Text Format (*.rtf)"), QStringLiteral("All files (*)")}, nullptr},
      {"Ctrl+Shift+C", Qt::CTRL | Qt::SHIFT | Qt::Key_C, nullptr, {},
       "Formatted references copied to clipboard."},
  };
  // clang-format on
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    dialogs.dialogs.clear();
    dialogs.messages.clear();
    // The empty answer cancels the dialog, so no read or write follows.
    if (row.dialog != nullptr) dialogs.answers.push_back(QString());
    window->richOut->setFocus();
    QTest::keyClick(window->richOut, row.keys.key(), row.keys.keyboardModifiers());
    if (row.dialog != nullptr) {
      ASSERT_EQ(dialogs.dialogs.size(), 1u);
      EXPECT_EQ(dialogs.dialogs[0].name, QLatin1String(row.dialog));
      EXPECT_EQ(dialogs.dialogs[0].filters, row.filters);
    } else {
      ExpectOneMessage(QMessageBox::Information, QLatin1String(row.message));
    }
  }
  // The list is unedited, so quitting asks nothing and the window closes.
  QTest::keyClick(window->richOut, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(window->isVisible());
}

// Ctrl+C on a selection puts the same four types on the clipboard as Copy All, with no message.
// The RTF holds just the selected paragraph, bold included.
TEST_F(WindowTest, CopyingASelectionOffersRtfToo) {
  OpenTwoRis();
  const QString first = ViewParagraphs().value(0);
  QTextCursor cursor(window->richOut->document());
  // Selects from the start of the document to the end of the first block.
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  window->richOut->setTextCursor(cursor);
  window->richOut->setFocus();
  QTest::keyClick(window->richOut, Qt::Key_C, Qt::ControlModifier);

  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  for (const char* type : {"text/rtf", "application/rtf", "text/html", "text/plain"}) {
    EXPECT_TRUE(mime->hasFormat(QLatin1String(type))) << type;
  }
  EXPECT_EQ(mime->text(), first);
  const QByteArray rtf = mime->data(QStringLiteral("text/rtf"));
  const std::optional<RichDocument> copied = ReadRtf(std::string_view(rtf.data(), rtf.size()));
  ASSERT_TRUE(copied.has_value());
  EXPECT_EQ(Paragraphs(*copied), QStringList{first});
  QTextDocument back;
  // The copied RTF, put back into a document, still has the bold name.
  FillTextDocument(*copied, back);
  QTextCursor name = back.find(QStringLiteral("PUBLIC"));
  ASSERT_FALSE(name.isNull());
  EXPECT_EQ(name.charFormat().fontWeight(), QFont::Bold);
  EXPECT_TRUE(dialogs.messages.empty()) << "a plain copy shows no message";
}

// Selecting all with Ctrl+A and copying gives the same RTF, HTML and text as Copy All.
TEST_F(WindowTest, CopyingEverythingGivesWhatCopyAllGives) {
  OpenTwoRis();
  Click(window->btnCopy);
  // Copy All's message is cleared, so any message left would have come from the keys.
  dialogs.messages.clear();
  const QMimeData* all = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(all, nullptr);
  const QByteArray rtf = all->data(QStringLiteral("text/rtf"));
  const QString html = all->html();
  const QString text = all->text();
  // Cleared so the second reading comes only from the keyboard copy.
  QGuiApplication::clipboard()->clear();

  window->richOut->setFocus();
  QTest::keyClick(window->richOut, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(window->richOut, Qt::Key_C, Qt::ControlModifier);
  const QMimeData* keys = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(keys, nullptr);
  EXPECT_EQ(keys->data(QStringLiteral("text/rtf")), rtf);
  EXPECT_EQ(keys->html(), html);
  EXPECT_EQ(keys->text(), text);
  EXPECT_TRUE(dialogs.messages.empty());
}

// Reopening a file moves it to the top of the list. Opening list0 to list9, then list5 again,
// leaves list5, list9, list8, list7, list6, list4, list3, list2; list1 and list0 fall off past
// eight.
TEST_F(WindowTest, RecentFilesKeepTheLastEightAndReopen) {
  ScratchFiles files;
  for (int i = 0; i < 10; ++i) {
    const QString path = files.Copy("two.ris", QStringLiteral("list%1.ris").arg(i));
    window->OpenFile(path);
    WaitForLoad();
  }
  window->OpenFile(files.Path(QStringLiteral("list5.ris")));  // again: moves to the top
  WaitForLoad();
  std::unique_ptr<QMenu> menu = window->MakeRecentFilesMenu();
  QStringList texts;
  for (const QAction* action : menu->actions()) {
    // Separators are skipped. Each entry has its position as its mnemonic.
    if (!action->isSeparator()) texts << action->text();
  }
  EXPECT_EQ(texts, QStringList({QStringLiteral("&1  list5.ris"), QStringLiteral("&2  list9.ris"),
                                QStringLiteral("&3  list8.ris"), QStringLiteral("&4  list7.ris"),
                                QStringLiteral("&5  list6.ris"), QStringLiteral("&6  list4.ris"),
                                QStringLiteral("&7  list3.ris"), QStringLiteral("&8  list2.ris"),
                                QStringLiteral("Clear recent files")}));
  // Index 3 is list7's entry, so no separator comes before it. Triggering it reopens that file.
  menu->actions().at(3)->trigger();
  WaitForLoad();
  EXPECT_EQ(window->ShownFile(), files.Path(QStringLiteral("list7.ris")));
  // The last action clears the list. A fresh menu then has one entry, disabled.
  menu->actions().last()->trigger();
  menu = window->MakeRecentFilesMenu();
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_FALSE(menu->actions().front()->isEnabled());
  EXPECT_TRUE(dialogs.messages.empty());
}

// The window fits work areas as small as 400 x 300. Its frame and its minimum size fit inside, and
// the title bar stays on screen. At the minimum size, the buttons stay inside the panel and the
// view keeps some height.
TEST_F(WindowTest, SmallScreenKeepsTheWindowAndItsButtonsWithinReach) {
  struct Row {
    const char* label;
    QRect workArea;
  };
  const Row rows[] = {
      {"full HD at 200 % with a panel", {0, 0, 960, 510}},
      {"800 x 600 at 200 %", {0, 0, 400, 300}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    window->FitToWorkArea(row.workArea);
    const QRect outer = window->frameGeometry();
    EXPECT_LE(outer.width(), row.workArea.width());
    EXPECT_LE(outer.height(), row.workArea.height());
    EXPECT_GE(outer.top(), row.workArea.top()) << "the title bar must stay on screen";
    const QMargins frame = window->windowHandle()->frameMargins();
    // The minimum size plus the frame must fit, so even the smallest window stays inside the work
    // area.
    EXPECT_LE(window->minimumWidth() + frame.left() + frame.right(), row.workArea.width());
    EXPECT_LE(window->minimumHeight() + frame.top() + frame.bottom(), row.workArea.height());

    window->resize(window->minimumSize());
    // Lets the resize and the layout take effect before any geometry is read.
    QApplication::processEvents();
    for (QPushButton* button : {window->btnOpenRIS, window->btnOpenBib, window->btnCopy, window->btnSave}) {
      SCOPED_TRACE(button->objectName().toStdString());
      EXPECT_TRUE(window->pnlTop->rect().contains(button->geometry()));
      EXPECT_GT(button->width(), 60);
    }
    EXPECT_GT(window->richOut->height(), 0);
  }
}

// An unedited list reads back the same from every way out of the program: Copy All and Save
// write what the view holds, torvel -o the document built from the entries.
TEST_F(WindowTest, CopySaveAndTheCommandLineReadBackAsTheSameList) {
  // The view, Copy All, Save and the command-line program's -o output for the same file must all
  // give the same eight references.
  const QString input = Fixture("every_kind.ris");
  Open(window->btnOpenRIS, input);
  ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text.toStdString();
  ScratchFiles files;
  QProcess torvel;
  // TORVEL_CLI is the path of the command-line program, run here as a separate process on the same
  // input.
  torvel.start(QStringLiteral(TORVEL_CLI), {input, QStringLiteral("-o"), files.Path("cli.rtf")});
  ASSERT_TRUE(torvel.waitForFinished(30000));
  ASSERT_EQ(torvel.exitCode(), 0) << torvel.readAllStandardError().toStdString();

  Click(window->btnCopy);
  const QByteArray copied = QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/rtf"));
  Open(window->btnSave, files.Path(QStringLiteral("saved.rtf")));
  // Copy All's message comes first, then Save's.
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[1].text, QStringLiteral("Saved."));

  const std::optional<RichDocument> cli = ReadRtf(torvel::test::ReadFixture(files.Path("cli.rtf").toStdString()));
  const std::optional<RichDocument> copy = ReadRtf(std::string_view(copied.data(), copied.size()));
  const std::optional<RichDocument> saved = ReadRtf(torvel::test::ReadFixture(files.Path("saved.rtf").toStdString()));
  ASSERT_TRUE(cli.has_value() && copy.has_value() && saved.has_value());
  ASSERT_EQ(cli->paragraphs.size(), 8u);
  EXPECT_EQ(*copy, *cli);
  EXPECT_EQ(*saved, *cli);
  // The view itself: its paragraphs, and the styles where the list puts them.
  EXPECT_EQ(ViewParagraphs(), Paragraphs(*cli));
  EXPECT_EQ(ViewFormatAt(QString::fromUtf16(u"DVO\u0158\u00c1K")).fontWeight(), QFont::Bold);
  EXPECT_TRUE(ViewFormatAt(QStringLiteral("Nano Lett.")).fontItalic());
  EXPECT_TRUE(Paragraphs(*cli)[0].contains(QString::fromUtf16(u"\u03a9-limits \u2192 fixed")));
}

// A generated RIS file of `records` journal articles, for reads that take a while.
QString WriteLongRis(ScratchFiles& files, int records) {
  // Each record has a numbered author and title and the same journal and year, so the text of
  // reference i holds the number i.
  QByteArray bytes;
  for (int i = 1; i <= records; ++i) {
    bytes += "TY  - JOUR\nAU  - Author" + QByteArray::number(i) + ", Ann\nTI  - Title number " + QByteArray::number(i) +
             "\nJO  - Journal of Long Lists\nPY  - 2021\nER  - \n\n";
  }
  return files.Write(QStringLiteral("long.ris"), bytes);
}

// The list is read and built off the window's thread: the window shows the previous list,
// read-only, under the busy cursor, until the next is ready; Escape stops the read.
TEST_F(WindowTest, ReadsOffTheWindowThreadAndEscapeKeepsTheList) {
  // 20000 records make a read long enough to be seen while it runs.
  ScratchFiles files;
  const QString longList = WriteLongRis(files, 20000);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  OpenTwoRis();
  const QStringList two = ViewParagraphs();
  EXPECT_EQ(window->StatusCount->text(), QStringLiteral("2 references"));

  dialogs.answers.push_back(longList);
  Click(window->btnOpenRIS);
  // Right after the click the read is running, the view keeps the old list read-only, and the busy
  // cursor is set.
  ASSERT_TRUE(window->Loading());
  EXPECT_EQ(ViewParagraphs(), two) << "the list is replaced only when the next is ready";
  EXPECT_TRUE(window->richOut->isReadOnly());
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
  // While it runs, the status shows the name of the file being read.
  QTRY_VERIFY(window->StatusCount->text().contains(QStringLiteral("long.ris")));
  // Escape stops the read and restores the cursor, editing and the count.
  QTest::keyClick(window.get(), Qt::Key_Escape);
  EXPECT_FALSE(window->Loading());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(window->richOut->isReadOnly());
  EXPECT_EQ(window->StatusCount->text(), QStringLiteral("2 references"));
  QTest::qWait(200);  // a stopped read never shows up late
  EXPECT_EQ(ViewParagraphs(), two);
  EXPECT_EQ(window->Entries().Count(), 2u);
  EXPECT_EQ(window->ShownFile(), Fixture("two.ris"));

  // A second open while one is running replaces it; its list comes once.
  dialogs.answers.push_back(Fixture("two.bib"));
  // The first click starts reading two.bib. The second open replaces that read with the long list,
  // so only the long list is shown.
  Click(window->btnOpenRIS);
  Open(window->btnOpenRIS, longList);
  EXPECT_EQ(window->Entries().Count(), 20000u);
  EXPECT_EQ(window->ShownFile(), longList);
  // The count uses the locale's digit grouping, as QLocale().toString gives it.
  EXPECT_EQ(window->StatusCount->text(), QLocale().toString(20000) + QStringLiteral(" references"));
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // No message ever shows under the busy cursor.
  for (const char* file : {"no_records.ris", "bad_utf8.ris", "missing.ris"}) {
    SCOPED_TRACE(file);
    dialogs.messages.clear();
    // Each failing read ends with its single message, shown only after the busy cursor is gone.
    Open(window->btnOpenRIS, Fixture(file));
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
  // FakeDialogs counts any message shown while the busy cursor is set, and there must be none.
  EXPECT_EQ(dialogs.messagesUnderBusyCursor, 0);

  // Closed while reading: the read stops with the window.
  dialogs.answers.push_back(longList);
  Click(window->btnOpenRIS);
  ASSERT_TRUE(window->Loading());
  // Destroying the window in the middle of a read restores the cursor.
  window.reset();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(WindowTest, KeysWorkOnTheListAsSoonAsItIsShown) {
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  window->btnOpenRIS->setFocus();
  Open(window->btnOpenRIS, Fixture("every_kind.ris"));
  EXPECT_EQ(QApplication::focusWidget(), window->richOut);
  EXPECT_EQ(window->richOut->textCursor().position(), 0);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
  EXPECT_FALSE(window->richOut->textCursor().block().next().isValid()) << "Ctrl+End reaches the last reference";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
  // characterCount includes the document's final paragraph separator, which a selection never
  // holds; hence the minus one.
  EXPECT_EQ(window->richOut->textCursor().selectedText().size(), window->richOut->document()->characterCount() - 1);
}

TEST_F(WindowTest, StatusLineCountsTheWarningsAndListsThem) {
  // Both are hidden before any read.
  EXPECT_TRUE(window->btnWarnings->isHidden());
  EXPECT_TRUE(window->StatusCount->isHidden());
  Open(window->btnOpenRIS, Fixture("ends_inside_record.ris"));
  ASSERT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(window->Entries().Count(), 2u);
  const QString warned = QDir::toNativeSeparators(Fixture("ends_inside_record.ris")) +
                         QStringLiteral(":8: the file ends inside this record: it has no \"ER\" line");
  EXPECT_FALSE(window->btnWarnings->isHidden());
  EXPECT_EQ(window->btnWarnings->text(), QStringLiteral("1 warning"));
  EXPECT_EQ(window->StatusCount->text(), QStringLiteral("2 references"));
  // The warnings do not appear in the text panel's tool tip.
  EXPECT_EQ(window->StatusPanel0->toolTip(), QString());
  Click(window->btnWarnings);
  ASSERT_NE(window->WarningsWindow(), nullptr);
  EXPECT_TRUE(window->WarningsWindow()->isVisible());
  const auto* list = window->WarningsWindow()->findChild<QPlainTextEdit*>(QStringLiteral("WarningsList"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->toPlainText(), warned);
  EXPECT_TRUE(list->isReadOnly());

  // A read that shows nothing leaves the list on screen, and its warnings with it.
  Open(window->btnOpenRIS, Fixture("no_records.ris"));
  EXPECT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(window->WarningsShown(), warned);
  EXPECT_FALSE(window->btnWarnings->isHidden());
  EXPECT_EQ(window->StatusCount->text(), QStringLiteral("2 references"));

  // Past the thousand kept, the count is of every warning, not of the lines listed.
  ScratchFiles files;
  // An nbib record followed by 1500 untagged lines, opened through the RIS button. The button's
  // count uses the locale's digit grouping.
  QByteArray many = "PMID- 1\nTI  - Title\n";
  for (int i = 0; i < 1500; ++i) many += "not a tag line\n";
  Open(window->btnOpenRIS, files.Write(QStringLiteral("many.nbib"), many));
  EXPECT_EQ(window->btnWarnings->text(), QStringLiteral("1,500 warnings"));

  // A read with no warnings hides the button and the list's window.
  Open(window->btnOpenRIS, Fixture("two.ris"));
  EXPECT_EQ(window->WarningsShown(), QString());
  EXPECT_TRUE(window->btnWarnings->isHidden());
  EXPECT_FALSE(window->WarningsWindow()->isVisible());
}

// Either open command reads a file whose content is clearly of another kind as that kind.
TEST_F(WindowTest, ContentOfAnotherKindOpensAsThatKind) {
  // Through the BibTeX button, the JSON file reads as one entry.
  ScratchFiles files;
  const QString json = files.Write(QStringLiteral("refs.json"), R"([{"type": "book", "title": "One"}])");
  struct Row {
    QPushButton* button;
    QString path;
    std::size_t entries;
  };
  const Row rows[] = {
      {window->btnOpenRIS, Fixture("two.bib"), 2},
      {window->btnOpenBib, Fixture("two.ris"), 2},
      {window->btnOpenBib, json, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path.toStdString());
    Open(row.button, row.path);
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(window->Entries().Count(), row.entries);
  }
}

// A file that is not UTF-8 can be read again from a code page, which the recent list keeps.
TEST_F(WindowTest, ReopenAsReadsTheFileFromTheChosenCodePage) {
  ScratchFiles files;
  const QString latin = files.Copy("bad_utf8.ris", QStringLiteral("latin.ris"));
  // An empty encoding answer declines a new read, so the failed read is the only result.
  dialogs.encodings = {QString()};
  Open(window->btnOpenRIS, latin);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  // The code pages offered, in this order.
  EXPECT_EQ(dialogs.encodingsOffered,
            QStringList({"windows-1252", "ISO-8859-1", "ISO-8859-2", "windows-1250", "windows-1251", "KOI8-R",
                         "Shift_JIS", "GB18030", "Big5", "UTF-16"}));
  EXPECT_EQ(window->Entries().Count(), 0u);

  dialogs.messages.clear();
  // This time windows-1252 is chosen. The UTF-8 read still fails first with its message, and the
  // file is then read again in that code page.
  dialogs.encodings = {QStringLiteral("windows-1252")};
  Open(window->btnOpenRIS, latin);
  // Waits for the second read, which starts after the first has failed.
  WaitForLoad();
  ASSERT_EQ(dialogs.messages.size(), 1u) << "only the first read fails";
  ASSERT_EQ(window->Entries().Count(), 1u);
  EXPECT_TRUE(ViewParagraphs().join(QString()).contains(QString::fromUtf16(u"Caf\u00e9 society")));

  std::unique_ptr<QMenu> menu = window->MakeRecentFilesMenu();
  ASSERT_GE(menu->actions().size(), 2);
  // The recent entry keeps the chosen code page. Reopening from it reads in that code page, with
  // no UTF-8 failure.
  EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("&1  latin.ris  (windows-1252)"));
  dialogs.messages.clear();
  menu->actions().at(0)->trigger();
  WaitForLoad();
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(window->Entries().Count(), 1u);
}

// Ctrl+F shows the find bar with focus in its field. The search ignores case; F3 goes to the next
// match and Shift+F3 to the previous, both going round the list.
TEST_F(WindowTest, FindGoesFromMatchToMatchRoundTheList) {
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  Open(window->btnOpenRIS, Fixture("every_kind.ris"));
  const auto selected = [this] { return window->richOut->textCursor().selectedText(); };
  const auto blockOf = [this] { return window->richOut->textCursor().block().blockNumber(); };
  QTest::keyClick(window->richOut, Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(window->findBar->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), window->findBar->field);
  QTest::keyClicks(window->findBar->field, QStringLiteral("springfield"));
  // Searches end asynchronously; QTRY_VERIFY waits until this one is done.
  QTRY_VERIFY(!window->findBar->Searching());
  EXPECT_EQ(selected(), QStringLiteral("Springfield"));
  const int first = blockOf();
  QTest::keyClick(window->findBar->field, Qt::Key_F3);
  QTRY_VERIFY(!window->findBar->Searching());
  EXPECT_GT(blockOf(), first);
  QTest::keyClick(window->findBar->field, Qt::Key_F3, Qt::ShiftModifier);
  QTRY_VERIFY(!window->findBar->Searching());
  EXPECT_EQ(blockOf(), first);
  // Back past the first goes round to the last.
  QTest::keyClick(window->findBar->field, Qt::Key_F3, Qt::ShiftModifier);
  QTRY_VERIFY(!window->findBar->Searching());
  EXPECT_GT(blockOf(), first);
  EXPECT_FALSE(window->findBar->status->text().isEmpty());

  // Typed after "springfield", so the field now holds "springfieldzzz", which matches nothing.
  QTest::keyClicks(window->findBar->field, QStringLiteral("zzz"));
  QTRY_VERIFY(!window->findBar->Searching());
  EXPECT_EQ(window->findBar->status->text(), QStringLiteral("Not found"));
  // Escape hides the bar and gives focus back to the view.
  QTest::keyClick(window->findBar->field, Qt::Key_Escape);
  EXPECT_FALSE(window->findBar->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), window->richOut);
}

// Zoom scales the list on screen only: what is copied, saved and printed keeps its size.
TEST_F(WindowTest, ZoomChangesTheShownSizeOnlyAndIsRemembered) {
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  OpenTwoRis();
  const qreal size = window->richOut->document()->defaultFont().pointSizeF();
  struct Row {
    QKeyCombination keys;
    int zoom;
  };
  // The zoom steps are 100, 110 and 125. Ctrl+= acts as Ctrl++, and Ctrl+0 resets to 100, so the
  // last two keys go 100 → 110 → 125.
  const Row rows[] = {{Qt::CTRL | Qt::Key_Plus, 110}, {Qt::CTRL | Qt::Key_Equal, 125}, {Qt::CTRL | Qt::Key_Minus, 110},
                      {Qt::CTRL | Qt::Key_0, 100},    {Qt::CTRL | Qt::Key_Plus, 110},  {Qt::CTRL | Qt::Key_Plus, 125}};
  for (const Row& row : rows) {
    QTest::keyClick(window->richOut, row.keys.key(), row.keys.keyboardModifiers());
    EXPECT_EQ(window->richOut->Zoom(), row.zoom);
  }
  const QFont shown = window->richOut->document()->defaultFont();
  // At 125 the document's default font is 1.25 times its earlier size. A bold run with no size of
  // its own resolves to that zoomed size.
  EXPECT_DOUBLE_EQ(shown.pointSizeF(), size * 1.25);
  EXPECT_DOUBLE_EQ(ViewFormatAt(QStringLiteral("PUBLIC")).font().resolve(shown).pointSizeF(), size * 1.25);

  ScratchFiles files;
  Open(window->btnSave, files.Path(QStringLiteral("zoomed.rtf")));
  const std::optional<RichDocument> saved = ReadRtf(torvel::test::ReadFixture(files.Path("zoomed.rtf").toStdString()));
  ASSERT_TRUE(saved.has_value());
  ASSERT_FALSE(saved->paragraphs.empty());
  // The saved run keeps 20 half points, that is 10 pt, whatever the zoom.
  EXPECT_EQ(saved->paragraphs[0].runs[0].format.halfPoints, 20);

  // A new window reads the zoom back from the settings.
  TfrmMain next(dialogs);
  EXPECT_EQ(next.richOut->Zoom(), 125);
}

// Ctrl+P prints to the PDF the fake dialog names. With no path, the dialog counts as cancelled and
// nothing is written. Export PDF offers the shown file's name with .pdf and replaces an existing
// file.
TEST_F(WindowTest, PrintAndExportPdfWriteTheList) {
  OpenTwoRis();
  ScratchFiles files;
  dialogs.printTo = files.Path(QStringLiteral("printed.pdf"));
  QTest::keyClick(window->richOut, Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(dialogs.printDialogs, 1);
  EXPECT_TRUE(torvel::test::ReadFixture(dialogs.printTo.toStdString()).starts_with("%PDF"));
  EXPECT_TRUE(dialogs.messages.empty());

  dialogs.printTo.clear();
  QTest::keyClick(window->richOut, Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(dialogs.printDialogs, 2);

  const QString pdf = files.Write(QStringLiteral("list.pdf"), "an older file");
  dialogs.answers.push_back(pdf);
  window->actExportPdf->trigger();
  ASSERT_EQ(dialogs.dialogs.size(), 1u);
  EXPECT_EQ(dialogs.dialogs[0].title, QStringLiteral("Export PDF"));
  EXPECT_EQ(dialogs.dialogs[0].nameField, QStringLiteral("two.pdf"));
  ExpectOneMessage(QMessageBox::Information, QStringLiteral("Saved."));
  EXPECT_TRUE(torvel::test::ReadFixture(pdf.toStdString()).starts_with("%PDF"));
  // Only the two PDFs are in the folder, so no temporary file remains.
  EXPECT_EQ(QDir(files.Path()).entryList(QDir::Files | QDir::Hidden),
            QStringList({QStringLiteral("list.pdf"), QStringLiteral("printed.pdf")}));
}

// What the clipboard holds is the list as it was copied, and the view stays where it was.
TEST_F(WindowTest, CopiesKeepTheListAsCopiedAndTheViewInPlace) {
  ScratchFiles files;
  Open(window->btnOpenRIS, WriteLongRis(files, 2000));
  // Putting the caret at block 1500 of 2000 scrolls the view down.
  QTextCursor caret(window->richOut->document()->findBlockByNumber(1500));
  window->richOut->setTextCursor(caret);
  const int scrolled = window->richOut->verticalScrollBar()->value();
  ASSERT_GT(scrolled, 0);
  Click(window->btnCopy);
  // Copy All leaves the caret and the scroll position where they were.
  EXPECT_EQ(window->richOut->textCursor().position(), caret.position());
  EXPECT_EQ(window->richOut->verticalScrollBar()->value(), scrolled);

  TypeAtEnd(QStringLiteral(" first edit"));
  Click(window->btnCopy);
  TypeAtEnd(QStringLiteral(" second edit"));
  const QString copied = QGuiApplication::clipboard()->mimeData()->text();
  // The clipboard holds the list as of the second Copy All; the edit typed after it is not there.
  EXPECT_TRUE(copied.endsWith(QStringLiteral(" first edit\n")));
  // 2000 paragraphs, each ending in a line feed.
  EXPECT_EQ(copied.count(QLatin1Char('\n')), 2000);
}

// HTML on the clipboard pastes with its bold and italic, and the plain text between them stays
// upright.
TEST_F(WindowTest, PastedRichTextKeepsItsBoldAndItalicAndUndoKeepsTheList) {
  OpenTwoRis();
  const QStringList list = ViewParagraphs();
  auto* mime = new QMimeData;
  mime->setHtml(QStringLiteral("<b>PASTED</b> and <i>Pasted Title</i>"));
  mime->setText(QStringLiteral("PASTED and Pasted Title"));
  QGuiApplication::clipboard()->setMimeData(mime);
  // Moves the caret to the end and focuses the view, typing nothing.
  TypeAtEnd(QString());
  QTest::keyClick(window->richOut, Qt::Key_V, Qt::ControlModifier);
  EXPECT_TRUE(ViewParagraphs().last().endsWith(QStringLiteral("PASTED and Pasted Title")));
  EXPECT_EQ(ViewFormatAt(QStringLiteral("PASTED")).fontWeight(), QFont::Bold);
  EXPECT_TRUE(ViewFormatAt(QStringLiteral("Pasted Title")).fontItalic());
  EXPECT_FALSE(ViewFormatAt(QStringLiteral(" and ")).fontItalic());

  // Undo takes the paste away, and nothing more: loading the list is not an edit.
  for (int i = 0; i < 3; ++i) QTest::keyClick(window->richOut, Qt::Key_Z, Qt::ControlModifier);
  // The list is back as loaded, and the document counts as unmodified again.
  EXPECT_EQ(ViewParagraphs(), list);
  EXPECT_FALSE(window->richOut->document()->isModified());
}

// The first character of the family name of reference `number` of WriteLongRis's list.
QTextCharFormat LongListNameFormat(const QTextDocument& doc, int number) {
  // For reference 12 the block starts with "12. ", and the position is 2 + 3 = 5 characters in,
  // just after the name's first character.
  const QTextBlock block = doc.findBlockByNumber(number - 1);
  QTextCursor at(block);
  // After "N. " and the name's first letter: a cursor has the format of the text before it.
  at.setPosition(block.position() + static_cast<int>(QString::number(number).size()) + 3);
  return at.charFormat();
}

// A long list is shown before most of its bold and italic are applied: they come before a
// reference is painted, reached by the caret, copied or saved, the rest in the background,
// and none of that counts as an edit.
TEST_F(WindowTest, LongListHasItsFormatsWhereverItIsUsed) {
  ScratchFiles files;
  const QString longList = WriteLongRis(files, 20000);
  Open(window->btnOpenRIS, longList);
  ASSERT_TRUE(dialogs.messages.empty());
  // The list was shown while formats were still pending.
  ASSERT_TRUE(window->richOut->FormatsPending());
  const QTextDocument& doc = *window->richOut->document();
  const auto bold = [&doc](int number) { return LongListNameFormat(doc, number).fontWeight() == QFont::Bold; };
  // Reference 1 is among those formatted at once.
  EXPECT_TRUE(bold(1));

  window->richOut->setFocus();
  EXPECT_FALSE(bold(20000)) << "the end waits for the caret";
  QTest::keyClick(window->richOut, Qt::Key_End, Qt::ControlModifier);
  EXPECT_TRUE(bold(20000));
  EXPECT_TRUE(bold(19990));
  EXPECT_FALSE(window->richOut->textCursor().block().next().isValid()) << "Ctrl+End reaches the list's end";

  QScrollBar* bar = window->richOut->verticalScrollBar();
  bar->setValue(bar->maximum() / 2);
  // blockNumber counts from 0, so adding 1 gives the reference number of the first visible block.
  // The reference after it is the one checked.
  const int top = window->richOut->cursorForPosition(QPoint(4, 4)).blockNumber() + 1;
  EXPECT_FALSE(bold(top + 1)) << top;
  window->richOut->viewport()->repaint();
  EXPECT_TRUE(bold(top + 1)) << "painted with its formats: " << top;

  // A selection longer than the screen is copied with the formats of all it holds.
  QTextCursor selection(doc.findBlockByNumber(2999));
  // From the start of block 2999, which is reference 3000, to the start of block 8999. That is
  // 6001 paragraphs, the last holding none of its text.
  selection.setPosition(doc.findBlockByNumber(8999).position(), QTextCursor::KeepAnchor);
  window->richOut->setTextCursor(selection);
  // Reference 6000 is off screen, and unformatted before the copy.
  EXPECT_FALSE(bold(6000));
  QTest::keyClick(window->richOut, Qt::Key_C, Qt::ControlModifier);
  const QByteArray copiedRtf = QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/rtf"));
  const std::optional<RichDocument> copied = ReadRtf(std::string_view(copiedRtf.data(), copiedRtf.size()));
  ASSERT_TRUE(copied.has_value());
  ASSERT_EQ(copied->paragraphs.size(), 6001u);
  // Paragraph 3000 of the copy is reference 6000, and run 1 is its name.
  ASSERT_GE(copied->paragraphs[3000].runs.size(), 2u);
  EXPECT_TRUE(copied->paragraphs[3000].runs[1].format.bold) << "reference 6000's name";

  // Saving must bring in every pending format without counting as a text change, as an edit or as
  // an undo step.
  const int changes = window->richOut->TextChanges();
  EXPECT_FALSE(doc.isModified());
  EXPECT_FALSE(window->isWindowModified());
  ASSERT_TRUE(window->richOut->FormatsPending());
  Open(window->btnSave, files.Path(QStringLiteral("saved.rtf")));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Saved."));
  EXPECT_FALSE(window->richOut->FormatsPending()) << "saving applies every format first";
  EXPECT_EQ(window->richOut->TextChanges(), changes) << "formats are no change of the text";
  EXPECT_FALSE(doc.isModified());
  EXPECT_FALSE(window->isWindowModified());
  EXPECT_FALSE(doc.isUndoAvailable()) << "applying formats is no undo step";

  QProcess torvel;
  torvel.start(QStringLiteral(TORVEL_CLI), {longList, QStringLiteral("-o"), files.Path("cli.rtf")});
  ASSERT_TRUE(torvel.waitForFinished(30000));
  ASSERT_EQ(torvel.exitCode(), 0) << torvel.readAllStandardError().toStdString();
  const std::optional<RichDocument> cli = ReadRtf(torvel::test::ReadFixture(files.Path("cli.rtf").toStdString()));
  const std::optional<RichDocument> saved = ReadRtf(torvel::test::ReadFixture(files.Path("saved.rtf").toStdString()));
  ASSERT_TRUE(cli.has_value() && saved.has_value());
  EXPECT_EQ(cli->paragraphs.size(), 20000u);
  // The saved file equals the command-line output for the same list.
  EXPECT_EQ(*saved, *cli);

  // Copy All's formats are written on a thread of their own; a copy dropped before they are
  // done stops it, and the next is written whole.
  Click(window->btnCopy);
  // Clearing the clipboard drops the first copy, possibly before its formats are written. The
  // second Copy All must then match the command-line file byte for byte.
  QGuiApplication::clipboard()->clear();
  Click(window->btnCopy);
  EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/rtf")).toStdString(),
            torvel::test::ReadFixture(files.Path("cli.rtf").toStdString()));
}

// What is typed while formats are still being applied stays, marks the list edited, and is
// what Copy All copies; undo works again once every format is in.
TEST_F(WindowTest, EditsWhileFormatsArePendingAreKept) {
  ScratchFiles files;
  Open(window->btnOpenRIS, WriteLongRis(files, 20000));
  ASSERT_TRUE(window->richOut->FormatsPending());
  EXPECT_FALSE(window->richOut->document()->isUndoRedoEnabled()) << "formats to come are no undo steps";
  const int changes = window->richOut->TextChanges();
  TypeAtEnd(QStringLiteral(" edited"));
  // Typing counts as a change and marks the window as edited while formats are still arriving.
  EXPECT_GT(window->richOut->TextChanges(), changes);
  EXPECT_TRUE(window->isWindowModified());
  // Waits up to a minute for every format to land in the background.
  QTRY_VERIFY_WITH_TIMEOUT(!window->richOut->FormatsPending(), 60000);
  EXPECT_TRUE(window->richOut->document()->isUndoRedoEnabled());
  EXPECT_TRUE(window->richOut->document()->isModified());
  EXPECT_TRUE(window->isWindowModified());
  EXPECT_TRUE(ViewParagraphs().last().endsWith(QStringLiteral(" edited")));
  // Block 19998 is reference 19999, which is bold once all formats are in.
  EXPECT_EQ(LongListNameFormat(*window->richOut->document(), 19999).fontWeight(), QFont::Bold);

  // With undo back, an undo removes only the "x" just typed.
  QTest::keyClicks(window->richOut, QStringLiteral("x"));
  QTest::keyClick(window->richOut, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(ViewParagraphs().last().endsWith(QStringLiteral(" edited")));
  Click(window->btnCopy);
  // Copy All copies the edited list.
  EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->text().endsWith(QStringLiteral(" edited\n")));
}

// The box is wider than its title in bold plus 100 px, and a message with no detail leaves the
// informative text empty.
TEST(MessageBoxes, AreWideEnoughForTheirTitle) {
  const Message message{
      QMessageBox::Information, QString::fromUtf16(kAppTitle), QStringLiteral("Saved."), QMessageBox::Ok, {}};
  const std::unique_ptr<QMessageBox> box = MakeMessageBox(nullptr, message);
  box->show();
  QFont bold = box->font();
  bold.setBold(true);
  EXPECT_GT(box->width(), QFontMetrics(bold).horizontalAdvance(message.title) + 100);
  EXPECT_EQ(box->text(), message.text);
  EXPECT_EQ(box->windowTitle(), message.title);
  EXPECT_EQ(box->informativeText(), QString());
}

// A message's detail goes into the box's informative text, under the main text.
TEST(MessageBoxes, ShowTheDetailUnderTheText) {
  const Message message{QMessageBox::Critical, QString::fromUtf16(kAppTitle), QStringLiteral("The message"),
                        QMessageBox::Ok, QStringLiteral("/data/refs.ris is not UTF-8 text.")};
  const std::unique_ptr<QMessageBox> box = MakeMessageBox(nullptr, message);
  EXPECT_EQ(box->text(), message.text);
  EXPECT_EQ(box->informativeText(), message.detail);
}

}  // namespace
}  // namespace torvel::ui
