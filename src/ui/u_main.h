// SPDX-License-Identifier: MIT
#pragma once
// TfrmMain: the main window, its four commands and the messages they show; files are read and
// their lists built off the window's thread, with find, zoom and print on the list.

#include <QDate>
#include <QLocale>
#include <QMainWindow>
#include <QRect>
#include <QString>
#include <memory>
#include <optional>
#include <span>

#include "records/entry.h"
#include "ui/core_calls.h"
#include "ui/find_bar.h"
#include "ui/list_loader.h"
#include "ui/rich_out_edit.h"
#include "ui/user_dialogs.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QStatusBar;
class QTimer;
class QWidget;

namespace torvel::ui {

/// The application title, which also titles every message box.
inline constexpr char16_t kAppTitle[] = u"TORVEL Citation Formatter";

/// The window caption while no file is shown.
inline constexpr char16_t kMainCaption[] = u"TORVEL Formatter (RIS/BibTeX \u2192 TORVEL References)";

/// The status bar date: two-digit day, the locale's short month name, four-digit year.
QString FormatStatusDate(const QDate& date, const QLocale& locale);

/// The caption for the list read from `shownFile` (empty: none), with Qt's "[*]" where the
/// unsaved-edits mark goes.
QString MainWindowTitle(const QString& shownFile);

class TfrmMain : public QMainWindow {
  Q_OBJECT

 public:
  /// Builds the window and runs FormCreate; `dialogs` must outlive it.
  explicit TfrmMain(UserDialogs& dialogs, QWidget* parent = nullptr);
  /// Destroys the entry list, then the window and its components.
  ~TfrmMain() override;

  /// The entries of the file read last (empty after a read that found none or failed).
  const EntryList& Entries() const { return *FEntries; }

  /// The file whose list the view shows, as an absolute path; empty before the first.
  const QString& ShownFile() const { return shownFile_; }

  /// Opens `path` as the open command of its kind would (kind by extension, then content),
  /// with the same messages; for a file named on the command line, dropped or recent. The
  /// file is read off the window's thread: its list replaces the shown one once it is ready.
  void OpenFile(const QString& path, const QString& encoding = {});

  /// Whether a file is being read; Escape stops it and keeps the list shown.
  bool Loading() const { return loader_->Running(); }
  /// Stops the file being read; the list shown stays.
  void CancelLoad();

  /// Sizes and places the window for `workArea` and sets how small it may be made.
  void FitToWorkArea(const QRect& workArea);

  /// The recent-files menu as the buttons' panel shows it; each item opens its file.
  std::unique_ptr<QMenu> MakeRecentFilesMenu();

  // The components, named as in the form (objectName too). The file dialogs, OpenDialog1
  // and SaveDialog1, are made anew for each use.
  QWidget* pnlTop = nullptr;
  QPushButton* btnOpenRIS = nullptr;
  QPushButton* btnOpenBib = nullptr;
  QPushButton* btnCopy = nullptr;
  QPushButton* btnSave = nullptr;
  QFrame* Bevel1 = nullptr;
  RichOutEdit* richOut = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  QLabel* StatusPanel0 = nullptr;      ///< the credit line
  QLabel* StatusPanel1 = nullptr;      ///< the date the window was created
  QLabel* StatusCount = nullptr;       ///< the number of references, or how far a read has got
  QPushButton* btnWarnings = nullptr;  ///< "N warnings" of the list shown; opens their list
  FindBar* findBar = nullptr;
  QAction* actFind = nullptr;
  QAction* actZoomIn = nullptr;
  QAction* actZoomOut = nullptr;
  QAction* actZoomReset = nullptr;
  QAction* actPrint = nullptr;
  QAction* actExportPdf = nullptr;

  /// The warnings of the list shown, one "file:line: message" a line, as their list shows them.
  const QString& WarningsShown() const { return warningsText_; }
  /// The window listing the warnings (made on the first click on btnWarnings), or null.
  QWidget* WarningsWindow() const { return warningsWindow_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void btnOpenRISClick();
  void btnOpenBibClick();
  void btnCopyClick();
  void btnSaveClick();
  void AddShortcuts();
  /// Shows the list a finished load built, or tells why there is none.
  void RenderReferences(LoadedList& list);
  void LoadFinished(const std::shared_ptr<LoadedList>& list);
  /// The status line while a file is read: which stage, how far.
  void ShowProgress();
  /// Back from reading: cursor, editing and the status line as they were.
  void EndBusy();
  void ShowCount();
  void SetWarnings(const QString& file, std::span<const ReadWarning> warnings);
  void ShowWarnings();
  void ReportReadError(const LoadedList& list);
  void Zoom(int steps);
  void PrintList();
  void ExportPdf();
  /// Prints the list as shown, edits included, at its own size whatever the zoom.
  void PrintDocument(QPrinter& printer);
  void ShowListMenu(const QPoint& pos);
  /// Places the window so that its outer size, frame included, is the planned one.
  void ApplyPlannedGeometry();
  void LayOutButtons();
  void UpdateTitle();
  /// The list as now shown counts as having no unsaved edits.
  void MarkUnedited();

  void OpenWithDialog(InputKind kind);
  /// Starts reading `path` as `request` asks; its list is shown once ready.
  void ReadAndShow(const QString& path, const ReadRequest& request);
  /// Runs the save command; true when the list was written.
  bool SaveWithDialog();
  /// Shows the save dialog `name` with `title` and `filter`, offering the shown file's name
  /// with `suffix`; the path chosen (its folder remembered), or empty when cancelled.
  QString ChooseSavePath(const char* name, const QString& title, const QString& filter, const QString& suffix);
  /// Asks whether to save unsaved edits before `action` replaces or closes the list; true
  /// when the caller may go on (nothing to save, saved, or discarded).
  bool ResolveUnsavedEdits(const QString& action);
  QMessageBox::StandardButton Ask(const Message& message);
  void Inform(const QString& text);
  void ReportError(const QString& text, const QString& detail = {});

  UserDialogs& dialogs_;
  std::shared_ptr<const EntryList> FEntries;
  ListLoader* loader_ = nullptr;
  QTimer* progressTimer_ = nullptr;
  QString loadingName_;
  QString warningsText_;
  QWidget* warningsWindow_ = nullptr;
  QPlainTextEdit* warningsList_ = nullptr;
  QString shownFile_;
  qsizetype shownCount_ = 0;  ///< references in the list shown
  QRect plannedGeometry_;
  QRect workArea_;
  bool geometryFinal_ = false;
};

}  // namespace torvel::ui
