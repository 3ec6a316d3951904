// SPDX-License-Identifier: MIT
#pragma once
// TfrmMain: the main window, its four commands and the messages they show.

#include <QDate>
#include <QLocale>
#include <QMainWindow>
#include <QRect>
#include <QString>

#include <memory>
#include <string_view>

#include "records/entry.h"

class QFileDialog;
class QFrame;
class QLabel;
class QPushButton;
class QStatusBar;
class QTextEdit;
class QWidget;

namespace torvel::ui {

class UserDialogs;

/// The application title, which also titles every message box.
inline constexpr char16_t kAppTitle[] = u"TORVEL Citation Formatter";

/// The status bar date: two-digit day, the locale's short month name, four-digit year.
QString FormatStatusDate(const QDate& date, const QLocale& locale);

class TfrmMain : public QMainWindow {
  Q_OBJECT

 public:
  /// Builds the window and runs FormCreate; `dialogs` must outlive it.
  explicit TfrmMain(UserDialogs& dialogs, QWidget* parent = nullptr);
  /// Destroys the entry list, then the window and its components.
  ~TfrmMain() override;

  /// The entries of the file read last (empty after a read that found none or failed).
  const EntryList& Entries() const { return *FEntries; }

  // The components, named as in the form (objectName too).
  QWidget* pnlTop = nullptr;
  QPushButton* btnOpenRIS = nullptr;
  QPushButton* btnOpenBib = nullptr;
  QPushButton* btnCopy = nullptr;
  QPushButton* btnSave = nullptr;
  QFrame* Bevel1 = nullptr;
  QTextEdit* richOut = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  QLabel* StatusPanel0 = nullptr;  ///< the credit line
  QLabel* StatusPanel1 = nullptr;  ///< the date the window was created
  QFileDialog* OpenDialog1 = nullptr;
  QFileDialog* SaveDialog1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void FormCreate();
  void btnOpenRISClick();
  void btnOpenBibClick();
  void btnCopyClick();
  void btnSaveClick();
  /// Builds the document of FEntries and shows it in richOut, replacing everything.
  void RenderReferences();
  /// Places the window so that its outer size, frame included, is the planned one.
  void ApplyPlannedGeometry();

  using Reader = int (*)(const std::string&, EntryList&);
  void OpenWith(const QString& filter, Reader reader, const QString& noRecordsMessage);
  void Inform(const QString& text);
  void ReportError(const QString& text);

  UserDialogs& dialogs_;
  std::unique_ptr<EntryList> FEntries;
  QRect plannedGeometry_;
  bool geometryFinal_ = false;
};

}  // namespace torvel::ui
