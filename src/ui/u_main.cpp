// SPDX-License-Identifier: MIT
#include "ui/u_main.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QStatusBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWindow>

#include <exception>
#include <optional>

#include "format/format_entry.h"
#include "format/today.h"
#include "readers/bibtex_scanner.h"
#include "readers/ris_reader.h"
#include "richtext/render.h"
#include "richtext/rich_sink.h"
#include "richtext/rtf_writer.h"
#include "text/error.h"
#include "ui/rich_text_bridge.h"
#include "ui/user_dialogs.h"
#include "ui/window_rect.h"

namespace torvel::ui {

namespace {

// Filters: each kind first, then all files.
const QString kRisFilter = QStringLiteral("RIS files (*.ris);;All files (*)");
const QString kBibFilter = QStringLiteral("BibTeX files (*.bib);;All files (*)");
const QString kRtfFilter = QStringLiteral("Rich Text Format (*.rtf);;All files (*)");

const QString kCreditLine = QStringLiteral("TORVEL Formatter \u2014 by the TORVEL team");

const QColor kWindowColour(0xF7, 0xF7, 0xF7);
const QColor kTopPanelColour(0xFB, 0xF2, 0xE9);

QFont FormFont() {
  QFont font;
  // Segoe UI is rarely installed outside Windows; the hint lets the font matcher fall back
  // to the system's sans-serif instead of its general default.
  font.setFamilies({QStringLiteral("Segoe UI")});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int left,
                        int width) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  button->setGeometry(left, 12, width, 30);
  return button;
}

Today TodayFromClock() {
  const QDate now = QDate::currentDate();
  return {now.year(), now.month(), now.day(),
          FromQString(QLocale().monthName(now.month(), QLocale::ShortFormat))};
}

// Turns updates back on however the load ends.
class UpdatesPaused {
 public:
  explicit UpdatesPaused(QWidget* widget) : widget_(widget) { widget_->setUpdatesEnabled(false); }
  ~UpdatesPaused() { widget_->setUpdatesEnabled(true); }
  UpdatesPaused(const UpdatesPaused&) = delete;
  UpdatesPaused& operator=(const UpdatesPaused&) = delete;

 private:
  QWidget* widget_;
};

// Written through a temporary file that replaces the target only once complete, so a
// failed save never leaves the user's earlier file half-written.
void SaveBytes(const QString& path, const std::string& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    const QString fullPath = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    throw Error(QStringLiteral("Cannot create file \"%1\". %2")
                    .arg(fullPath, file.errorString())
                    .toStdString());
  }
  const auto size = static_cast<qint64>(bytes.size());
  // QSaveFile::commit ignores a failure of its final flush and would rename a truncated file
  // into place, so the flush is checked here; without commit the temporary file is removed.
  if (file.write(bytes.data(), size) != size || !file.flush() || !file.commit()) {
    throw Error("Failed to Save Stream");
  }
}

}  // namespace

QString FormatStatusDate(const QDate& date, const QLocale& locale) {
  return QStringLiteral("%1-%2-%3")
      .arg(date.day(), 2, 10, QLatin1Char('0'))
      .arg(locale.monthName(date.month(), QLocale::ShortFormat))
      .arg(date.year(), 4, 10, QLatin1Char('0'));
}

TfrmMain::TfrmMain(UserDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs) {
  // The form description: components, names, placement and captions.
  setObjectName(QStringLiteral("frmMain"));
  setFont(FormFont());

  auto* client = new QWidget(this);
  auto* column = new QVBoxLayout(client);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  pnlTop = new QWidget(client);
  pnlTop->setObjectName(QStringLiteral("pnlTop"));
  pnlTop->setFixedHeight(56);
  btnOpenRIS = MakeButton(pnlTop, "btnOpenRIS", QStringLiteral("Open RIS..."), 8, 120);
  btnOpenBib = MakeButton(pnlTop, "btnOpenBib", QStringLiteral("Open BibTeX..."), 136, 120);
  btnCopy = MakeButton(pnlTop, "btnCopy", QStringLiteral("Copy All"), 264, 100);
  btnSave = MakeButton(pnlTop, "btnSave", QStringLiteral("Save RTF..."), 372, 120);

  Bevel1 = new QFrame(client);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setFixedHeight(2);

  richOut = new QTextEdit(client);
  richOut->setObjectName(QStringLiteral("richOut"));
  richOut->setFont(FormFont());
  richOut->document()->setDefaultFont(FormFont());
  richOut->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  richOut->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  richOut->setLineWrapMode(QTextEdit::WidgetWidth);
  // Tab leaves the control rather than typing a tab, so focus can go round the window.
  richOut->setTabChangesFocus(true);

  column->addWidget(pnlTop);
  column->addWidget(Bevel1);
  column->addWidget(richOut, 1);
  setCentralWidget(client);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setFixedHeight(20);
  StatusPanel0 = new QLabel(StatusBar1);
  StatusPanel0->setObjectName(QStringLiteral("StatusBar1Panel0"));
  StatusPanel0->setFixedWidth(300);
  StatusPanel1 = new QLabel(StatusBar1);
  StatusPanel1->setObjectName(QStringLiteral("StatusBar1Panel1"));
  StatusPanel1->setFixedWidth(120);
  StatusPanel1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  StatusBar1->addWidget(StatusPanel0);
  StatusBar1->addWidget(StatusPanel1);
  setStatusBar(StatusBar1);

  OpenDialog1 = new QFileDialog(this);
  OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
  OpenDialog1->setFileMode(QFileDialog::ExistingFile);
  OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
  SaveDialog1 = new QFileDialog(this);
  SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
  SaveDialog1->setFileMode(QFileDialog::AnyFile);
  // No default suffix: the path is written exactly as the user typed it.
  SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);

  setTabOrder(btnOpenRIS, btnOpenBib);
  setTabOrder(btnOpenBib, btnCopy);
  setTabOrder(btnCopy, btnSave);
  setTabOrder(btnSave, richOut);

  connect(btnOpenRIS, &QPushButton::clicked, this, &TfrmMain::btnOpenRISClick);
  connect(btnOpenBib, &QPushButton::clicked, this, &TfrmMain::btnOpenBibClick);
  connect(btnCopy, &QPushButton::clicked, this, &TfrmMain::btnCopyClick);
  connect(btnSave, &QPushButton::clicked, this, &TfrmMain::btnSaveClick);

  FormCreate();
}

TfrmMain::~TfrmMain() { FEntries.reset(); }

void TfrmMain::FormCreate() {
  setWindowTitle(QStringLiteral("TORVEL Formatter (RIS/BibTeX \u2192 TORVEL References)"));
  FEntries = std::make_unique<EntryList>();

  const QRect area = QGuiApplication::primaryScreen() != nullptr
                         ? QGuiApplication::primaryScreen()->availableGeometry()
                         : QRect();
  const ScreenRect r = ComputeWindowRect({area.x(), area.y(), area.width(), area.height()});
  plannedGeometry_ = QRect(r.left, r.top, r.width, r.height);
  ApplyPlannedGeometry();

  setWindowIcon(QApplication::windowIcon());

  QPalette windowPalette = palette();
  windowPalette.setColor(QPalette::Window, kWindowColour);
  setPalette(windowPalette);
  setAutoFillBackground(true);
  QPalette panelPalette = pnlTop->palette();
  panelPalette.setColor(QPalette::Window, kTopPanelColour);
  pnlTop->setPalette(panelPalette);
  pnlTop->setAutoFillBackground(true);

  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setFrameShadow(QFrame::Sunken);

  StatusPanel0->setText(kCreditLine);
  StatusPanel1->setText(FormatStatusDate(QDate::currentDate(), QLocale()));

  richOut->setAcceptRichText(true);
  richOut->setReadOnly(false);
  richOut->clear();
}

void TfrmMain::ApplyPlannedGeometry() {
  // Qt sizes the client area and moves the frame; the plan is the outer rectangle, so the
  // frame comes off the size. Until the window system reports its frame, it counts as none.
  QMargins frame;
  if (const QWindow* handle = windowHandle()) frame = handle->frameMargins();
  resize(plannedGeometry_.width() - frame.left() - frame.right(),
         plannedGeometry_.height() - frame.top() - frame.bottom());
  move(plannedGeometry_.topLeft());
}

void TfrmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!geometryFinal_) ApplyPlannedGeometry();
}

void TfrmMain::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  // Some window managers report the frame only after the window is mapped: correct once.
  if (!geometryFinal_ && windowHandle() != nullptr && !windowHandle()->frameMargins().isNull()) {
    geometryFinal_ = true;
    ApplyPlannedGeometry();
  }
}

void TfrmMain::btnOpenRISClick() {
  OpenWith(kRisFilter, &LoadRIS, QStringLiteral("No RIS records were found."));
}

void TfrmMain::btnOpenBibClick() {
  OpenWith(kBibFilter, &LoadBibTeX, QStringLiteral("No BibTeX records were found."));
}

void TfrmMain::OpenWith(const QString& filter, Reader reader, const QString& noRecordsMessage) {
  OpenDialog1->setNameFilter(filter);
  const QString path = dialogs_.ChooseFile(*OpenDialog1);
  if (path.isEmpty()) return;
  try {
    if (reader(path.toStdString(), *FEntries) > 0) {
      RenderReferences();
    } else {
      Inform(noRecordsMessage);
    }
  } catch (const std::exception& e) {
    ReportError(QString::fromUtf8(e.what()));
  }
}

void TfrmMain::RenderReferences() {
  RichDocumentSink sink;
  FormatEntries(*FEntries, TodayFromClock(), sink);
  UpdatesPaused paused(richOut);
  FillTextDocument(sink.Document(), *richOut->document());
}

void TfrmMain::btnCopyClick() {
  try {
    richOut->selectAll();
    const RichDocument doc = ToRichDocument(*richOut->document());
    const QByteArray rtf = QByteArray::fromStdString(WriteRtf(doc));
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("text/rtf"), rtf);
    mime->setData(QStringLiteral("application/rtf"), rtf);
#ifdef Q_OS_WIN
    // The clipboard format word processors on Windows look for.
    mime->setData(QStringLiteral("application/x-qt-windows-mime;value=\"Rich Text Format\""), rtf);
#endif
    mime->setHtml(QString::fromStdString(RenderHtml(doc)));
    mime->setText(QString::fromStdString(RenderPlainText(doc)));
    QGuiApplication::clipboard()->setMimeData(mime);
    QTextCursor cursor = richOut->textCursor();
    cursor.movePosition(QTextCursor::Start);
    richOut->setTextCursor(cursor);
  } catch (const std::exception& e) {
    ReportError(QString::fromUtf8(e.what()));
    return;
  }
  Inform(QStringLiteral("Formatted references copied to clipboard."));
}

void TfrmMain::btnSaveClick() {
  SaveDialog1->setNameFilter(kRtfFilter);
  const QString path = dialogs_.ChooseFile(*SaveDialog1);
  if (path.isEmpty()) return;
  try {
    SaveBytes(path, WriteRtf(ToRichDocument(*richOut->document())));
  } catch (const std::exception& e) {
    ReportError(QString::fromUtf8(e.what()));
    return;
  }
  Inform(QStringLiteral("Saved."));
}

void TfrmMain::Inform(const QString& text) {
  dialogs_.ShowMessage(this, {QMessageBox::Information, QString::fromUtf16(kAppTitle), text,
                              QMessageBox::Ok});
}

void TfrmMain::ReportError(const QString& text) {
  dialogs_.ShowMessage(this, {QMessageBox::Critical, QString::fromUtf16(kAppTitle), text,
                              QMessageBox::Ok});
}

}  // namespace torvel::ui
