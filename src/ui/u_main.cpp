// SPDX-License-Identifier: MIT
#include "ui/u_main.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <exception>
#include <utility>

#include "richtext/rtf_writer.h"
#include "text/error.h"
#include "ui/list_mime_data.h"
#include "ui/rich_out_edit.h"
#include "ui/save_file.h"
#include "ui/window_rect.h"
#include "ui/window_settings.h"

namespace torvel::ui {

namespace {

// Filters: each kind first, then all files, then the kinds read besides RIS and BibTeX.
const QString kOtherFilesFilter = QStringLiteral("Other bibliography files (*.json *.nbib *.medline *.txt *.xml)");
// The first filter is the one the open dialog selects at first. "All files" comes second, so any
// extension can still be picked.
const QStringList kRisFilters = {QStringLiteral("RIS files (*.ris)"), QStringLiteral("All files (*)"),
                                 kOtherFilesFilter};
const QStringList kBibFilters = {QStringLiteral("BibTeX files (*.bib)"), QStringLiteral("All files (*)"),
                                 kOtherFilesFilter};
// One string with ";;" separators, which setNameFilter splits into two filters.
const QString kRtfFilter = QStringLiteral("Rich Text Format (*.rtf);;All files (*)");
const QString kPdfFilter = QStringLiteral("PDF files (*.pdf);;All files (*)");

// How often the status line tells how far a read has got.
constexpr int kProgressMilliseconds = 100;

// Shown in the left status panel by FormCreate.
const QString kCreditLine = QStringLiteral("TORVEL Formatter \u2014 by the TORVEL team");

// Background colours that FormCreate gives to the window and to the top panel.
const QColor kWindowColour(0xF7, 0xF7, 0xF7);
const QColor kTopPanelColour(0xFB, 0xF2, 0xE9);

// Used for the window and for the list. The size is set in pixels, so it does not follow the
// screen's point-to-pixel scale.
QFont FormFont() {
  QFont font;
  // Segoe UI is rarely installed outside Windows; the hint lets the font matcher fall back
  // to the system's sans-serif instead of its general default.
  font.setFamilies({QStringLiteral("Segoe UI")});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

// The captions carry mnemonics; the text shown stays the form's.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int left, int width) {
  // The parent owns the button. Left and width are only a first placing: LayOutButtons replaces
  // them whenever the panel is resized, keeping the same top of 12 and height of 30.
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  button->setGeometry(left, 12, width, 30);
  return button;
}

// The wait cursor over the whole application while it lives, restored however the command
// ends; messages come after it is gone.
class BusyCursor {
 public:
  // Qt keeps override cursors on a stack. Each instance pushes exactly one and pops exactly one,
  // so nested or early-ended commands stay balanced.
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

// Chooses the word by the count and formats the number in the current locale. Counted(1,
// "reference", "references") gives "1 reference"; 0 gives "0 references", and 1234 in an English
// locale gives "1,234 references".
QString Counted(qsizetype n, const char* one, const char* many) {
  return QStringLiteral("%1 %2").arg(QLocale().toString(n), QLatin1String(n == 1 ? one : many));
}

// A drop that names exactly one existing local file: its path; anything else: empty.
QString DroppedFile(const QMimeData* mime) {
  // Rejects several URLs, remote URLs, folders and paths that no longer exist.
  if (mime == nullptr || !mime->hasUrls()) return {};
  const QList<QUrl> urls = mime->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return {};
  const QString path = urls.front().toLocalFile();
  return QFileInfo(path).isFile() ? path : QString();
}

}  // namespace

// Day and year are zero-padded, to 2 and 4 digits. Day 5, month 3, year 987 in an English locale
// gives "05-Mar-0987".
QString FormatStatusDate(const QDate& date, const QLocale& locale) {
  return QStringLiteral("%1-%2-%3")
      .arg(date.day(), 2, 10, QLatin1Char('0'))
      .arg(locale.monthName(date.month(), QLocale::ShortFormat))
      .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString MainWindowTitle(const QString& shownFile) {
  // Even with no file, the "[*]" placeholder is kept, so edits to an empty list still show the
  // modified mark.
  if (shownFile.isEmpty()) return QString::fromUtf16(kMainCaption) + QStringLiteral("[*]");
  QString name = QFileInfo(shownFile).fileName();
  // Qt reads "[*]" as the place of the mark; doubled, it shows as written.
  name.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  // A file named "refs[*].ris" becomes "refs[*][*].ris[*] — " plus the title. It shows as
  // "refs[*].ris", with the mark only where the last "[*]" stands.
  return name + QStringLiteral("[*] \u2014 ") + QString::fromUtf16(kAppTitle);
}

// Order matters: all widgets, the loader and the timer exist before connections and shortcuts are
// made, and FormCreate runs last because it uses them all.
TfrmMain::TfrmMain(UserDialogs& dialogs, QWidget* parent) : QMainWindow(parent), dialogs_(dialogs) {
  // The form description: components, names, placement and captions.
  setObjectName(QStringLiteral("frmMain"));
  setFont(FormFont());
  // What may be dropped is decided by dragMoveEvent and dropEvent below.
  setAcceptDrops(true);

  auto* client = new QWidget(this);
  auto* column = new QVBoxLayout(client);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  pnlTop = new QWidget(client);
  pnlTop->setObjectName(QStringLiteral("pnlTop"));
  pnlTop->setFixedHeight(56);
  btnOpenRIS = MakeButton(pnlTop, "btnOpenRIS", QStringLiteral("&Open RIS..."), 8, 120);
  btnOpenBib = MakeButton(pnlTop, "btnOpenBib", QStringLiteral("Open &BibTeX..."), 136, 120);
  btnCopy = MakeButton(pnlTop, "btnCopy", QStringLiteral("&Copy All"), 264, 100);
  btnSave = MakeButton(pnlTop, "btnSave", QStringLiteral("&Save RTF..."), 372, 120);
  // A resize of the panel reaches eventFilter, which spreads the four buttons over its new width.
  pnlTop->installEventFilter(this);
  // Recent files live in the panel's context menu, so the form keeps its four buttons.
  pnlTop->setContextMenuPolicy(Qt::CustomContextMenu);
  // The menu is a temporary owned by a unique_ptr. exec blocks until the menu closes, and the menu
  // is deleted afterwards.
  connect(pnlTop, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { MakeRecentFilesMenu()->exec(pnlTop->mapToGlobal(pos)); });

  Bevel1 = new QFrame(client);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setFixedHeight(2);

  richOut = new RichOutEdit(client);
  richOut->setObjectName(QStringLiteral("richOut"));
  richOut->setFont(FormFont());
  // The saved zoom is applied before any list is shown, so the first list opens at it.
  richOut->SetZoom(SavedZoom());
  richOut->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  richOut->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  richOut->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Tab leaves the control rather than typing a tab, so focus can go round the window.
  richOut->setTabChangesFocus(true);
  // The view's own signal, which follows it from one list's document to the next.
  connect(richOut, &QPlainTextEdit::modificationChanged, this, &QWidget::setWindowModified);

  // The list's own menu, with the window's commands on it after the editing ones.
  richOut->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(richOut, &QWidget::customContextMenuRequested, this, &TfrmMain::ShowListMenu);

  // The find bar works on richOut, which must therefore be created first.
  findBar = new FindBar(*richOut, client);

  column->addWidget(pnlTop);
  column->addWidget(Bevel1);
  // Stretch 1 gives the list all the height left over by the panel, the bevel and the find bar.
  column->addWidget(richOut, 1);
  column->addWidget(findBar);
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
  StatusCount = new QLabel(StatusBar1);
  StatusCount->setObjectName(QStringLiteral("StatusCount"));
  // Hidden until a read or a list has something to show. ShowCount and SetWarnings toggle these
  // two.
  StatusCount->hide();
  btnWarnings = new QPushButton(StatusBar1);
  btnWarnings->setObjectName(QStringLiteral("btnWarnings"));
  btnWarnings->setFlat(true);
  btnWarnings->setCursor(Qt::PointingHandCursor);
  btnWarnings->setToolTip(QStringLiteral("List the warnings about the file shown"));
  btnWarnings->hide();
  StatusBar1->addWidget(StatusPanel0);
  StatusBar1->addWidget(StatusPanel1);
  StatusBar1->addWidget(StatusCount);
  StatusBar1->addWidget(btnWarnings);
  setStatusBar(StatusBar1);

  // A child of the window, but also deleted in the destructor so that a running read stops first.
  loader_ = new ListLoader(this);
  connect(loader_, &ListLoader::Finished, this, &TfrmMain::LoadFinished);
  progressTimer_ = new QTimer(this);
  // Started by ReadAndShow and stopped by EndBusy. While it runs it marks a read in progress.
  progressTimer_->setInterval(kProgressMilliseconds);
  connect(progressTimer_, &QTimer::timeout, this, &TfrmMain::ShowProgress);

  // Focus goes through the four buttons left to right and then into the list.
  setTabOrder(btnOpenRIS, btnOpenBib);
  setTabOrder(btnOpenBib, btnCopy);
  setTabOrder(btnCopy, btnSave);
  setTabOrder(btnSave, richOut);

  connect(btnOpenRIS, &QPushButton::clicked, this, &TfrmMain::btnOpenRISClick);
  connect(btnOpenBib, &QPushButton::clicked, this, &TfrmMain::btnOpenBibClick);
  connect(btnCopy, &QPushButton::clicked, this, &TfrmMain::btnCopyClick);
  connect(btnSave, &QPushButton::clicked, this, &TfrmMain::btnSaveClick);
  connect(btnWarnings, &QPushButton::clicked, this, &TfrmMain::ShowWarnings);
  AddShortcuts();

  FormCreate();
}

TfrmMain::~TfrmMain() {
  // A read still running is stopped before the list it would replace goes.
  delete loader_;
  // The timer runs only from ReadAndShow to EndBusy, so an active timer means ReadAndShow's busy
  // cursor was never popped; it is restored here just once.
  if (QApplication::overrideCursor() != nullptr && progressTimer_->isActive()) QApplication::restoreOverrideCursor();
  FEntries.reset();
}

void TfrmMain::AddShortcuts() {
  // A table of shortcuts; a null button stands for closing the window.
  struct Row {
    QKeySequence keys;
    QPushButton* button;  // null: quit
    const char* hint;
  };
  const Row rows[] = {
      {QKeySequence(Qt::CTRL | Qt::Key_O), btnOpenRIS, "Open a RIS file"},
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), btnOpenBib, "Open a BibTeX file"},
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), btnCopy, "Copy the whole list"},
      {QKeySequence(Qt::CTRL | Qt::Key_S), btnSave, "Save the list as RTF"},
      {QKeySequence(Qt::CTRL | Qt::Key_Q), nullptr, nullptr},
  };
  // Each action is added to the window, so its shortcut works wherever focus is in the window.
  for (const Row& row : rows) {
    auto* action = new QAction(this);
    action->setShortcut(row.keys);
    addAction(action);
    if (row.button == nullptr) {
      connect(action, &QAction::triggered, this, &QWidget::close);
      continue;
    }
    // The shortcut clicks the button rather than calling the slot. A disabled button ignores
    // click, so keys and mouse stay in step.
    connect(action, &QAction::triggered, row.button, &QPushButton::click);
    // A tooltip such as "Open a RIS file (Ctrl+O)", with the keys in the platform's own notation.
    row.button->setToolTip(
        QStringLiteral("%1 (%2)").arg(QLatin1String(row.hint), row.keys.toString(QKeySequence::NativeText)));
  }
  // Appended after the loop, which has already set these two tooltips; done before the loop, the
  // loop would overwrite it.
  const QString recentHint = QStringLiteral("; right-click for recent files");
  btnOpenRIS->setToolTip(btnOpenRIS->toolTip() + recentHint);
  btnOpenBib->setToolTip(btnOpenBib->toolTip() + recentHint);

  // The list's commands, on its context menu too.
  const auto command = [this](const QString& text, const QList<QKeySequence>& keys, auto slot) {
    auto* action = new QAction(text, this);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  actFind = command(QStringLiteral("Find..."), {QKeySequence(Qt::CTRL | Qt::Key_F)}, [this] { findBar->Open(); });
  command(QStringLiteral("Find Next"), {QKeySequence(Qt::Key_F3)}, [this] { findBar->FindNext(); });
  command(QStringLiteral("Find Previous"), {QKeySequence(Qt::SHIFT | Qt::Key_F3)}, [this] { findBar->FindPrevious(); });
  // Ctrl+= too: "+" is a shifted key on most layouts.
  actZoomIn =
      command(QStringLiteral("Zoom In"),
              {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}, [this] { Zoom(1); });
  actZoomOut = command(QStringLiteral("Zoom Out"), {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, [this] { Zoom(-1); });
  actZoomReset = command(QStringLiteral("Actual Size"), {QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { Zoom(0); });
  actPrint = command(QStringLiteral("Print..."), {QKeySequence(Qt::CTRL | Qt::Key_P)}, [this] { PrintList(); });
  actExportPdf = command(QStringLiteral("Export PDF..."), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)},
                         [this] { ExportPdf(); });
  // Escape stops a read; else it closes the find bar.
  command(QStringLiteral("Stop"), {QKeySequence(Qt::Key_Escape)}, [this] {
    // A running read takes Escape first, and only when there is none does it close the find bar.
    if (Loading()) {
      CancelLoad();
    } else if (findBar->isVisible()) {
      findBar->Close();
    }
  });
}

void TfrmMain::ShowListMenu(const QPoint& pos) {
  // createStandardContextMenu hands over a new menu, which the unique_ptr deletes once exec
  // returns.
  const std::unique_ptr<QMenu> menu(richOut->createStandardContextMenu(pos));
  menu->addSeparator();
  menu->addAction(actFind);
  menu->addSeparator();
  menu->addActions({actZoomIn, actZoomOut, actZoomReset});
  menu->addSeparator();
  menu->addActions({actPrint, actExportPdf});
  // For a scroll area the request position is in viewport coordinates, hence the viewport's
  // mapping.
  menu->exec(richOut->viewport()->mapToGlobal(pos));
}

void TfrmMain::FormCreate() {
  UpdateTitle();
  // Starts as an empty list, so FEntries is never null before the first read.
  FEntries = std::make_shared<EntryList>();

  // With no primary screen an empty rectangle is passed on.
  FitToWorkArea(QGuiApplication::primaryScreen() != nullptr ? QGuiApplication::primaryScreen()->availableGeometry()
                                                            : QRect());

  setWindowIcon(QApplication::windowIcon());

  // Copies the current palette and changes only the Window role, so every other role keeps the
  // style's colour.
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

  // The empty list may be edited. Clearing it is then marked as no edit.
  richOut->setReadOnly(false);
  richOut->clear();
  MarkUnedited();
}

void TfrmMain::FitToWorkArea(const QRect& workArea) {
  // Kept so that ApplyPlannedGeometry can work out the minimum size again once the frame is known.
  workArea_ = workArea;
  const ScreenRect r = ComputeWindowRect({workArea.x(), workArea.y(), workArea.width(), workArea.height()});
  plannedGeometry_ = QRect(r.left, r.top, r.width, r.height);
  ApplyPlannedGeometry();
}

void TfrmMain::ApplyPlannedGeometry() {
  // Qt sizes the client area and moves the frame; the plan is the outer rectangle, so the
  // frame comes off the size. Until the window system reports its frame, it counts as none.
  QMargins frame;
  if (const QWindow* handle = windowHandle()) frame = handle->frameMargins();
  const int frameWidth = frame.left() + frame.right();
  const int frameHeight = frame.top() + frame.bottom();
  // The minimum is worked out from the work area less the frame, the same space the client area
  // can have.
  const ScreenSize least = ComputeMinimumClientSize({workArea_.width() - frameWidth, workArea_.height() - frameHeight});
  setMinimumSize(least.width, least.height);
  // For a plan of 1000×700 with frame margins of 8 left and right, 30 top and 8 bottom, the client
  // becomes 984×662. move takes the plan's top-left unchanged, since move places the frame.
  resize(plannedGeometry_.width() - frameWidth, plannedGeometry_.height() - frameHeight);
  move(plannedGeometry_.topLeft());
}

void TfrmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Until the frame has been seen, each show applies the plan again.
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

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
  // The base result is returned, so the resize still reaches the panel.
  if (watched == pnlTop && event->type() == QEvent::Resize) LayOutButtons();
  return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::LayOutButtons() {
  // The spans come back in button order from left to right, matching the array below.
  const std::array<ButtonSpan, 4> spans = ComputeButtonSpans(pnlTop->width());
  const std::array<QPushButton*, 4> buttons = {btnOpenRIS, btnOpenBib, btnCopy, btnSave};
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    buttons[i]->setGeometry(spans[i].left, 12, spans[i].width, 30);
  }
}

void TfrmMain::MarkUnedited() {
  // Clearing the view can report a change without reporting its undoing, so the window's
  // mark is set here too rather than left to the document's signal.
  richOut->document()->setModified(false);
  setWindowModified(false);
}

void TfrmMain::UpdateTitle() { setWindowTitle(MainWindowTitle(shownFile_)); }

void TfrmMain::closeEvent(QCloseEvent* event) {
  // The window closes only when the edits are saved or discarded; Cancel, or a save that fails or
  // is cancelled, keeps it open.
  if (ResolveUnsavedEdits(QStringLiteral("closing"))) {
    event->accept();
  } else {
    event->ignore();
  }
}

// Uses the same test as a move, so the cursor shows a drop as accepted from the first moment only
// when one local file is dragged.
void TfrmMain::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void TfrmMain::dragMoveEvent(QDragMoveEvent* event) {
  if (DroppedFile(event->mimeData()).isEmpty()) {
    event->ignore();
  } else {
    event->acceptProposedAction();
  }
}

void TfrmMain::dropEvent(QDropEvent* event) {
  const QString path = DroppedFile(event->mimeData());
  if (path.isEmpty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  // Opened after the drop has finished, so a message box does not hold up the program the
  // file came from.
  QMetaObject::invokeMethod(
      this, [this, path] { OpenFile(path); }, Qt::QueuedConnection);
}

// Built anew at each right-click, so it always shows the current recent-files list.
std::unique_ptr<QMenu> TfrmMain::MakeRecentFilesMenu() {
  auto menu = std::make_unique<QMenu>(this);
  menu->setToolTipsVisible(true);
  const QStringList files = RecentFiles();
  if (files.isEmpty()) {
    menu->addAction(QStringLiteral("No recent files"))->setEnabled(false);
    return menu;
  }
  for (int i = 0; i < files.size(); ++i) {
    const QString& path = files[i];
    const QFileInfo info(path);
    QString name = info.fileName();
    // A single "&" in a file name is doubled so it is not taken as a mnemonic. The "&%1" prefix
    // then makes the position the mnemonic: the third file "a&b.ris" appears as "3  a&b.ris" with
    // 3 underlined.
    name.replace(QLatin1Char('&'), QStringLiteral("&&"));
    const QString encoding = RecentFileEncoding(path);
    if (!encoding.isEmpty()) name += QStringLiteral("  (%1)").arg(encoding);
    QAction* action = menu->addAction(QStringLiteral("&%1  %2").arg(i + 1).arg(name));
    action->setToolTip(QDir::toNativeSeparators(path));
    // Path and encoding are captured by value, so the file reopens with the encoding remembered
    // for it.
    connect(action, &QAction::triggered, this, [this, path, encoding] { OpenFile(path, encoding); });
  }
  menu->addSeparator();
  connect(menu->addAction(QStringLiteral("Clear recent files")), &QAction::triggered, this, [] { ClearRecentFiles(); });
  return menu;
}

void TfrmMain::btnOpenRISClick() { OpenWithDialog(InputKind::Ris); }

void TfrmMain::btnOpenBibClick() { OpenWithDialog(InputKind::BibTeX); }

// The unsaved-edits question comes before the dialog, so answering Cancel shows no dialog at all.
void TfrmMain::OpenWithDialog(InputKind kind) {
  if (!ResolveUnsavedEdits(QStringLiteral("opening another file"))) return;
  // Made for each use: no completer popup or name typed last time outlives the dialog.
  QFileDialog dialog(this);
  dialog.setObjectName(QStringLiteral("OpenDialog1"));
  dialog.setWindowTitle(kind == InputKind::BibTeX ? QStringLiteral("Open BibTeX File")
                                                  : QStringLiteral("Open RIS File"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(kind == InputKind::BibTeX ? kBibFilters : kRisFilters);
  const QString folder = LastFolder(DialogFolder::Open);
  if (!folder.isEmpty()) dialog.setDirectory(folder);
  const QString path = dialogs_.ChooseFile(dialog);
  // An empty path means the dialog was cancelled.
  if (path.isEmpty()) return;
  // The kind comes from the button pressed and the encoding is left empty; OpenFile, by contrast,
  // passes no kind.
  ReadAndShow(path, {kind, {}});
}

void TfrmMain::OpenFile(const QString& path, const QString& encoding) {
  if (!ResolveUnsavedEdits(QStringLiteral("opening another file"))) return;
  ReadAndShow(path, {std::nullopt, encoding});
}

void TfrmMain::ReadAndShow(const QString& path, const ReadRequest& request) {
  RememberFolder(DialogFolder::Open, path);
  // When a read is already running, the cursor is already pushed and the view is already
  // read-only. Pushing again would leave one override behind after EndBusy's single restore.
  if (!Loading()) {
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // The list shown stays readable and copyable, but takes no edits the next would lose.
    richOut->setReadOnly(true);
  }
  const QString absolute = QFileInfo(path).absoluteFilePath();
  loadingName_ = QFileInfo(absolute).fileName();
  // The loader receives the absolute path, today's date and the view's zoomed font, and reports
  // back through Finished to LoadFinished.
  loader_->Start(absolute, request, TodayFromClock(), richOut->ZoomedFont());
  // Restarted on every read, so progress reports follow the newest one.
  progressTimer_->start();
}

void TfrmMain::ShowProgress() {
  if (!Loading()) return;
  StatusCount->show();
  const LoadProgress progress = loader_->Progress();
  StatusCount->setText(
      QStringLiteral("%1 %2\u2026 %3% (Esc stops)")
          .arg(progress.stage == LoadProgress::Reading ? QStringLiteral("Reading") : QStringLiteral("Formatting"),
               loadingName_)
          .arg(progress.permille / 10));
}

// Undoes what ReadAndShow set up: the one cursor push, the read-only view and the progress text,
// which gives way to the count.
void TfrmMain::EndBusy() {
  progressTimer_->stop();
  QApplication::restoreOverrideCursor();
  richOut->setReadOnly(false);
  ShowCount();
}

void TfrmMain::CancelLoad() {
  if (!Loading()) return;
  loader_->Cancel();
  EndBusy();
}

void TfrmMain::ShowCount() {
  // The count is that of the list on screen, so a failed or empty read leaves the previous count
  // shown.
  StatusCount->setText(shownCount_ == 0 ? QString() : Counted(shownCount_, "reference", "references"));
  StatusCount->setVisible(shownCount_ != 0);
}

void TfrmMain::LoadFinished(const std::shared_ptr<LoadedList>& list) {
  // The busy state ends first, so any message below appears with the normal cursor.
  EndBusy();
  // A read that shows nothing leaves the list on screen, but no entries.
  if (list->error) {
    FEntries = std::make_shared<EntryList>();
    ReportReadError(*list);
    return;
  }
  if (list->read.count == 0) {
    FEntries = std::make_shared<EntryList>();
    Inform(NoRecordsText(list->read.kind));
    return;
  }
  RenderReferences(*list);
}

void TfrmMain::RenderReferences(LoadedList& list) {
  // The old entry list is moved out, not dropped, and handed to the loader together with what
  // ShowList returns.
  std::shared_ptr<const EntryList> previous = std::exchange(FEntries, list.entries);
  loader_->Dispose(richOut->ShowList(std::move(list.document), FEntries, list.today, std::move(list.formats)),
                   std::move(previous));
  // A new list counts as unedited, so the first edit sets the mark again.
  MarkUnedited();
  // The keys work on the list at once: Ctrl+End, Page Down, Ctrl+A, Ctrl+C.
  richOut->setFocus(Qt::OtherFocusReason);
  // The warnings are those of the list shown: a read that shows nothing keeps them.
  SetWarnings(QDir::toNativeSeparators(list.path), list.read.warnings);
  shownFile_ = list.path;
  AddRecentFile(shownFile_, list.request.encoding);
  UpdateTitle();
  // The count comes from the entries now shown, which are this read's.
  shownCount_ = static_cast<qsizetype>(FEntries->Count());
  ShowCount();
}

void TfrmMain::ReportReadError(const LoadedList& list) {
  try {
    // Rethrown to recover the exception's type, which IsDecodeError and ReadErrorDetail look at.
    std::rethrow_exception(list.error);
  } catch (const std::exception& e) {
    const Message message{QMessageBox::Critical, QString::fromUtf16(kAppTitle), QString::fromUtf8(e.what()),
                          QMessageBox::Ok, ReadErrorDetail(e, list.path, list.request.encoding)};
    if (!IsDecodeError(e)) {
      Ask(message);
      return;
    }
    // Text that is not UTF-8 may be read from the code page it was written in.
    const QString encoding = dialogs_.ChooseEncoding(this, message, ReopenEncodings());
    if (!encoding.isEmpty()) ReadAndShow(list.path, {list.request.kind, encoding});
  }
}

void TfrmMain::SetWarnings(const QString& file, std::span<const ReadWarning> warnings) {
  // Kept so the warnings window can be filled when it is first opened and its Copy All copies it.
  warningsText_ = WarningsText(file, warnings);
  btnWarnings->setText(Counted(static_cast<qsizetype>(WarningCount(warnings)), "warning", "warnings"));
  btnWarnings->setVisible(!warnings.empty());
  // An open warnings window follows the new list, and is hidden when that list has no warnings.
  if (warningsList_ != nullptr) warningsList_->setPlainText(warningsText_);
  if (warningsWindow_ != nullptr && warnings.empty()) warningsWindow_->hide();
}

void TfrmMain::ShowWarnings() {
  // Built on first use and reused afterwards. It is a child of the window.
  if (warningsWindow_ == nullptr) {
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("WarningsWindow"));
    dialog->setWindowTitle(QStringLiteral("Warnings \u2014 ") + QString::fromUtf16(kAppTitle));
    auto* column = new QVBoxLayout(dialog);
    warningsList_ = new QPlainTextEdit(dialog);
    warningsList_->setObjectName(QStringLiteral("WarningsList"));
    warningsList_->setReadOnly(true);
    warningsList_->setLineWrapMode(QPlainTextEdit::NoWrap);
    column->addWidget(warningsList_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    QPushButton* copy = buttons->addButton(QStringLiteral("Copy All"), QDialogButtonBox::ActionRole);
    connect(copy, &QPushButton::clicked, dialog, [this] { QGuiApplication::clipboard()->setText(warningsText_); });
    // Close hides the dialog instead of deleting it, so warningsWindow_ and warningsList_ stay
    // valid.
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::hide);
    column->addWidget(buttons);
    dialog->resize(720, 320);
    warningsWindow_ = dialog;
  }
  warningsList_->setPlainText(warningsText_);
  warningsWindow_->show();
  warningsWindow_->raise();
  warningsWindow_->activateWindow();
}

void TfrmMain::btnCopyClick() {
  // The formats are made when a program asks for them; the view and its caret stay put.
  QGuiApplication::clipboard()->setMimeData(richOut->WholeListMimeData());
  Inform(QStringLiteral("Formatted references copied to clipboard."));
}

// 0 resets to 100%, and any other value moves that many zoom steps. The result is saved for the
// next start.
void TfrmMain::Zoom(int steps) {
  if (steps == 0) {
    richOut->SetZoom(100);
  } else {
    richOut->ZoomBy(steps);
  }
  SaveZoom(richOut->Zoom());
  // Shown in the status bar for 1500 ms.
  StatusBar1->showMessage(QStringLiteral("Zoom %1%").arg(richOut->Zoom()), 1500);
}

void TfrmMain::PrintDocument(QPrinter& printer) {
  // The cursor is restored when printing ends, even by an exception.
  const BusyCursor busy;
  richOut->ApplyPendingFormats();
  QTextDocument* doc = richOut->document();
  const QFont shown = doc->defaultFont();
  // Prints with RichOutEdit::ListFont() in place of the view's default font, then puts the view's
  // font back.
  doc->setDefaultFont(RichOutEdit::ListFont());
  doc->print(&printer);
  doc->setDefaultFont(shown);
}

void TfrmMain::PrintList() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  dialog.setObjectName(QStringLiteral("PrintDialog1"));
  if (!shownFile_.isEmpty()) printer.setDocName(QFileInfo(shownFile_).fileName());
  // A cancelled print dialog prints nothing.
  if (!dialogs_.ChoosePrinter(dialog)) return;
  PrintDocument(printer);
}

void TfrmMain::ExportPdf() {
  const QString path = ChooseSavePath("PdfDialog1", QStringLiteral("Export PDF"), kPdfFilter, QStringLiteral(".pdf"));
  if (path.isEmpty()) return;
  try {
    // Printed to a scratch file first, then saved as the list's RTF is: a file that was
    // there is replaced only once the new one is whole.
    QTemporaryDir scratch;
    // The scratch folder and the PDF in it are removed when scratch goes out of scope, after the
    // bytes have been copied.
    if (!scratch.isValid()) throw Error("Cannot create a temporary folder for the PDF.");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(scratch.filePath(QStringLiteral("list.pdf")));
    if (!shownFile_.isEmpty()) printer.setDocName(QFileInfo(shownFile_).fileName());
    PrintDocument(printer);
    QFile pdf(printer.outputFileName());
    if (!pdf.open(QIODevice::ReadOnly)) throw Error("The PDF could not be made.");
    SaveFileBytes(path, pdf.readAll().toStdString());
  } catch (const std::exception& e) {
    ReportError(QString::fromUtf8(e.what()));
    return;
  }
  // Reached only on success; the catch returns before it.
  Inform(QStringLiteral("Saved."));
}

void TfrmMain::btnSaveClick() { SaveWithDialog(); }

QString TfrmMain::ChooseSavePath(const char* name, const QString& title, const QString& filter, const QString& suffix) {
  QFileDialog dialog(this);
  dialog.setObjectName(QLatin1String(name));
  dialog.setWindowTitle(title);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // No default suffix: the path is written exactly as the user typed it.
  dialog.setNameFilter(filter);
  const QString folder = LastFolder(DialogFolder::Save);
  if (!folder.isEmpty()) dialog.setDirectory(folder);
  // The shown file's name with the suffix, selected so that typing replaces it.
  if (!shownFile_.isEmpty()) dialog.selectFile(QFileInfo(shownFile_).completeBaseName() + suffix);
  const QString path = dialogs_.ChooseFile(dialog);
  // The folder is remembered only for a path actually chosen.
  if (!path.isEmpty()) RememberFolder(DialogFolder::Save, path);
  return path;
}

bool TfrmMain::SaveWithDialog() {
  const QString path = ChooseSavePath("SaveDialog1", QStringLiteral("Save RTF"), kRtfFilter, QStringLiteral(".rtf"));
  if (path.isEmpty()) return false;
  try {
    SaveFileBytes(path, WriteRtf(richOut->ShownList()));
  } catch (const std::exception& e) {
    ReportError(QString::fromUtf8(e.what()));
    return false;
  }
  // Saving clears the modified mark. Returning true lets a pending open or close go ahead.
  MarkUnedited();
  Inform(QStringLiteral("Saved."));
  return true;
}

bool TfrmMain::ResolveUnsavedEdits(const QString& action) {
  // With no unsaved edits, the action goes ahead without a question.
  if (!richOut->document()->isModified()) return true;
  const QString text = QStringLiteral("The reference list has unsaved edits. Save them as RTF before %1?").arg(action);
  switch (Ask({QMessageBox::Warning,
               QString::fromUtf16(kAppTitle),
               text,
               QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
               {}})) {
    // The action goes ahead only if the save succeeds. A cancelled save dialog or a failed write
    // stops it.
    case QMessageBox::Save: return SaveWithDialog();
    case QMessageBox::Discard: return true;
    // Cancel, or closing the message box, stops the action.
    default: return false;
  }
}

// Every message goes through dialogs_, with this window as parent.
QMessageBox::StandardButton TfrmMain::Ask(const Message& message) { return dialogs_.ShowMessage(this, message); }

void TfrmMain::Inform(const QString& text) {
  Ask({QMessageBox::Information, QString::fromUtf16(kAppTitle), text, QMessageBox::Ok, {}});
}

// The optional detail is passed on with the message.
void TfrmMain::ReportError(const QString& text, const QString& detail) {
  Ask({QMessageBox::Critical, QString::fromUtf16(kAppTitle), text, QMessageBox::Ok, detail});
}

}  // namespace torvel::ui
