// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <csignal>
#include <memory>

#include <sys/resource.h>

#include "richtext/rtf_reader.h"
#include "support/test_support.h"
#include "text/utf8.h"
#include "ui/ui_test_support.h"
#include "ui/rich_text_bridge.h"
#include "ui/u_main.h"
#include "ui/window_rect.h"

namespace torvel::ui {
namespace {

QString Fixture(const char* name) {
  return QStringLiteral(TORVEL_TEST_DATA_DIR "/files/") + QLatin1String(name);
}

const QString kAppTitleText = QString::fromUtf16(kAppTitle);

// The paragraphs of a document as QStrings, for comparing the view with what was written.
QStringList Paragraphs(const RichDocument& doc) {
  QStringList out;
  for (const Paragraph& p : doc.paragraphs) {
    QString text;
    for (const torvel::Run& r : p.runs) text += ToQString(r.text);
    out << text;
  }
  return out;
}

class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<TfrmMain>(dialogs);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }

  void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

  void Open(QPushButton* button, const QString& path) {
    dialogs.answers.push_back(path);
    Click(button);
  }

  // Opens the RIS fixture and checks that it went through, as the starting point of a test.
  void OpenTwoRis() {
    Open(window->btnOpenRIS, Fixture("two.ris"));
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text.toStdString();
    ASSERT_EQ(window->Entries().Count(), 2u);
    ASSERT_FALSE(window->richOut->document()->isEmpty());
    dialogs.dialogs.clear();
  }

  QStringList ViewParagraphs() const {
    QStringList out;
    const QTextDocument* doc = window->richOut->document();
    if (doc->isEmpty()) return out;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) out << b.text();
    return out;
  }

  QTextCharFormat ViewFormatAt(const QString& text) const {
    const QTextCursor found = window->richOut->document()->find(text);
    EXPECT_FALSE(found.isNull()) << text.toStdString();
    QTextCursor at(found);
    at.setPosition(found.selectionStart() + 1);
    return at.charFormat();
  }

  void ExpectOneMessage(QMessageBox::Icon icon, const QString& text) {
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

TEST_F(WindowTest, BuildsTheFormAsDescribed) {
  TfrmMain& w = *window;
  EXPECT_EQ(w.objectName(), QStringLiteral("frmMain"));
  for (const char* name : {"pnlTop", "btnOpenRIS", "btnOpenBib", "btnCopy", "btnSave", "Bevel1",
                           "richOut", "StatusBar1"}) {
    EXPECT_NE(w.findChild<QObject*>(QLatin1String(name)), nullptr) << name;
  }
  EXPECT_EQ(w.windowHandle()->title(),
            QString::fromUtf16(u"TORVEL Formatter (RIS/BibTeX \u2192 TORVEL References)"));
  EXPECT_EQ(w.palette().color(QPalette::Window), QColor(0xF7, 0xF7, 0xF7));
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

  const int clientWidth = w.centralWidget()->width();
  EXPECT_EQ(w.pnlTop->geometry(), QRect(0, 0, clientWidth, 56));
  EXPECT_TRUE(w.pnlTop->autoFillBackground());
  EXPECT_EQ(w.pnlTop->palette().color(QPalette::Window), QColor(0xFB, 0xF2, 0xE9));
  EXPECT_EQ(w.Bevel1->geometry(), QRect(0, 56, clientWidth, 2));
  EXPECT_EQ(w.Bevel1->frameShape(), QFrame::HLine);
  EXPECT_EQ(w.richOut->geometry(),
            QRect(0, 58, clientWidth, w.centralWidget()->height() - 58));
  EXPECT_FALSE(w.richOut->isReadOnly());
  EXPECT_TRUE(w.richOut->acceptRichText());
  EXPECT_TRUE(w.richOut->document()->isEmpty());
  EXPECT_EQ(w.richOut->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

  EXPECT_EQ(w.StatusBar1->height(), 20);
  EXPECT_EQ(w.StatusBar1->geometry().bottom(), w.rect().bottom());
  EXPECT_EQ(w.StatusPanel0->width(), 300);
  EXPECT_TRUE(w.StatusPanel0->text().contains(QStringLiteral("TORVEL team")));
  EXPECT_EQ(w.StatusPanel1->width(), 120);
  EXPECT_TRUE(w.StatusPanel1->alignment() & Qt::AlignRight);
  EXPECT_EQ(w.StatusPanel1->text(), FormatStatusDate(QDate::currentDate(), QLocale()));
  EXPECT_EQ(w.StatusPanel0->geometry().right() < w.StatusPanel1->geometry().left(), true);
}

TEST(StatusDate, DayMonthYearWithTheLocalesShortMonth) {
  const QLocale english(QLocale::English, QLocale::UnitedKingdom);
  EXPECT_EQ(FormatStatusDate(QDate(2024, 3, 5), english), QStringLiteral("05-Mar-2024"));
  EXPECT_EQ(FormatStatusDate(QDate(1999, 12, 31), english), QStringLiteral("31-Dec-1999"));
  const QLocale german(QLocale::German, QLocale::Germany);
  EXPECT_EQ(FormatStatusDate(QDate(2024, 10, 1), german),
            QStringLiteral("01-") + german.monthName(10, QLocale::ShortFormat) +
                QStringLiteral("-2024"));
}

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

TEST_F(WindowTest, TabGoesThroughTheButtonsThenTheView) {
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  window->btnOpenRIS->setFocus();
  for (QWidget* next : std::initializer_list<QWidget*>{window->btnOpenBib, window->btnCopy,
                                                       window->btnSave, window->richOut}) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
  }
}

TEST_F(WindowTest, OpeningRisShowsNumberedReferences) {
  Open(window->btnOpenRIS, Fixture("two.ris"));
  EXPECT_TRUE(dialogs.messages.empty());
  ASSERT_EQ(dialogs.dialogs.size(), 1u);
  EXPECT_EQ(dialogs.dialogs[0].name, QStringLiteral("OpenDialog1"));
  EXPECT_EQ(dialogs.dialogs[0].filters,
            QStringList({QStringLiteral("RIS files (*.ris)"), QStringLiteral("All files (*)")}));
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

TEST_F(WindowTest, OpeningBibTeXShowsNumberedReferences) {
  Open(window->btnOpenBib, Fixture("two.bib"));
  EXPECT_TRUE(dialogs.messages.empty());
  ASSERT_EQ(dialogs.dialogs.size(), 1u);
  EXPECT_EQ(dialogs.dialogs[0].name, QStringLiteral("OpenDialog1"));
  EXPECT_EQ(dialogs.dialogs[0].filters, QStringList({QStringLiteral("BibTeX files (*.bib)"),
                                                     QStringLiteral("All files (*)")}));
  EXPECT_EQ(window->Entries().Count(), 2u);
  const QStringList view = ViewParagraphs();
  ASSERT_EQ(view.size(), 2);
  EXPECT_TRUE(view[0].startsWith(QStringLiteral("1. "))) << view[0].toStdString();
  EXPECT_TRUE(view[0].contains(QStringLiteral("Soil carbon in deltaic plains")));
  EXPECT_TRUE(view[1].startsWith(QStringLiteral("2. "))) << view[1].toStdString();
  EXPECT_EQ(ViewFormatAt(QStringLiteral("PUBLIC")).fontWeight(), QFont::Bold);
  EXPECT_TRUE(ViewFormatAt(QStringLiteral("Managing small archives")).fontItalic());
}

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

TEST_F(WindowTest, UnreadableAndUndecodableFilesReachTheErrorReport) {
  const QString decodeError = QString::fromUtf8(kDecodeErrorMessage.data(),
                                                static_cast<qsizetype>(kDecodeErrorMessage.size()));
  struct Row {
    const char* label;
    QString path;
    bool bibtex;
    QString messageStart;
  };
  const Row rows[] = {
      {"missing RIS file", Fixture("missing.ris"), false, QStringLiteral("Cannot open file \"")},
      {"invalid UTF-8 in RIS", Fixture("bad_utf8.ris"), false, decodeError},
      {"invalid UTF-8 in BibTeX", Fixture("bad_utf8.bib"), true, decodeError},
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
    EXPECT_EQ(window->Entries().Count(), 0u);
    EXPECT_EQ(ViewParagraphs(), before);
    dialogs.messages.clear();
  }
}

TEST_F(WindowTest, CopyAllPutsRtfHtmlAndTextOnTheClipboard) {
  OpenTwoRis();
  Click(window->btnCopy);
  ExpectOneMessage(QMessageBox::Information,
                   QStringLiteral("Formatted references copied to clipboard."));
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
  EXPECT_EQ(mime->text(), ViewParagraphs().join(QLatin1Char('\n')) + QLatin1Char('\n'));
  EXPECT_TRUE(mime->html().contains(QStringLiteral("Soil carbon in deltaic plains")));
  const QTextCursor caret = window->richOut->textCursor();
  EXPECT_EQ(caret.position(), 0);
  EXPECT_FALSE(caret.hasSelection());
}

TEST_F(WindowTest, CopyAllOfAnEmptyViewStillCopiesAndTellsSo) {
  QGuiApplication::clipboard()->setText(QStringLiteral("left over"));
  Click(window->btnCopy);
  ExpectOneMessage(QMessageBox::Information,
                   QStringLiteral("Formatted references copied to clipboard."));
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  const QByteArray rtf = mime->data(QStringLiteral("text/rtf"));
  const std::optional<RichDocument> copied = ReadRtf(std::string_view(rtf.data(), rtf.size()));
  ASSERT_TRUE(copied.has_value());
  EXPECT_TRUE(Paragraphs(*copied).join(QString()).isEmpty());
  EXPECT_TRUE(mime->hasText());
  EXPECT_TRUE(mime->text().isEmpty());
}

TEST_F(WindowTest, SaveWritesTheViewWithTheUsersEdits) {
  OpenTwoRis();
  QTextCursor end = window->richOut->textCursor();
  end.movePosition(QTextCursor::End);
  window->richOut->setTextCursor(end);
  window->richOut->setFocus();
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
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("an older, longer file that the save must replace completely");
  old.close();

  Open(window->btnSave, path);
  ExpectOneMessage(QMessageBox::Information, QStringLiteral("Saved."));
  ASSERT_EQ(dialogs.dialogs.size(), 1u);
  EXPECT_EQ(dialogs.dialogs[0].name, QStringLiteral("SaveDialog1"));
  EXPECT_EQ(dialogs.dialogs[0].mode, QFileDialog::AcceptSave);
  EXPECT_EQ(dialogs.dialogs[0].filters, QStringList({QStringLiteral("Rich Text Format (*.rtf)"),
                                                     QStringLiteral("All files (*)")}));
  const std::string bytes = torvel::test::ReadFixture(path.toStdString());
  const std::optional<RichDocument> saved = ReadRtf(bytes);
  ASSERT_TRUE(saved.has_value()) << bytes.substr(0, 40);
  EXPECT_EQ(Paragraphs(*saved), view);
  EXPECT_EQ(Paragraphs(*saved).value(2), QString::fromUtf16(u"Added by hand: \u03a9 \u2192 \u0159"));
}

TEST_F(WindowTest, SavePathWithoutExtensionIsWrittenAsTyped) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("references"));
  Open(window->btnSave, path);
  ExpectOneMessage(QMessageBox::Information, QStringLiteral("Saved."));
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_FALSE(QFile::exists(path + QStringLiteral(".rtf")));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"references"});
}

TEST_F(WindowTest, SaveThatCannotCreateTheFileReachesTheErrorReport) {
  QTemporaryDir dir;
  struct Row {
    const char* label;
    QString path;
  };
  const Row rows[] = {
      {"folder does not exist", dir.filePath(QStringLiteral("missing/refs.rtf"))},
      {"path is a folder", dir.path()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    dialogs.messages.clear();
    Open(window->btnSave, row.path);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const Message& m = dialogs.messages[0];
    EXPECT_EQ(m.icon, QMessageBox::Critical);
    EXPECT_EQ(m.title, kAppTitleText);
    const QString start = QStringLiteral("Cannot create file \"") +
                          QDir::toNativeSeparators(row.path) + QStringLiteral("\". ");
    EXPECT_TRUE(m.text.startsWith(start)) << m.text.toStdString();
    EXPECT_GT(m.text.size(), start.size()) << "the reason is missing";
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// Writes fail past a few bytes while this lives, as on a full disk.
class FileSizeLimit {
 public:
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

TEST_F(WindowTest, SaveThatFailsWhileWritingKeepsTheEarlierFile) {
  OpenTwoRis();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("refs.rtf"));
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("earlier list");
  old.close();
  {
    FileSizeLimit limit(64);
    Open(window->btnSave, path);
  }
  ExpectOneMessage(QMessageBox::Critical, QStringLiteral("Failed to Save Stream"));
  EXPECT_EQ(torvel::test::ReadFixture(path.toStdString()), "earlier list");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"refs.rtf"});
}

}  // namespace
}  // namespace torvel::ui
