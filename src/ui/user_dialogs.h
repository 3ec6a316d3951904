// SPDX-License-Identifier: MIT
#pragma once
// The seam between the window and the modal dialogs it shows, so tests can answer them.

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <memory>

class QFileDialog;
class QPrintDialog;
class QWidget;

namespace torvel::ui {

/// A message box as the window asks for it: icon, title, text, its buttons, and a detail
/// line shown under the text (none when empty).
struct Message {
  QMessageBox::Icon icon = QMessageBox::Information;
  QString title;
  QString text;
  QMessageBox::StandardButtons buttons = QMessageBox::Ok;
  QString detail;
};

/// Runs the window's file dialogs and message boxes. The desktop version shows them;
/// tests answer and record them instead.
class UserDialogs {
 public:
  virtual ~UserDialogs() = default;
  /// Shows `dialog` modally; the chosen path, or an empty string when the user cancels.
  virtual QString ChooseFile(QFileDialog& dialog) = 0;
  /// Shows `message` modally over `parent` (may be null); the button that closed it.
  virtual QMessageBox::StandardButton ShowMessage(QWidget* parent, const Message& message) = 0;
  /// Shows `message` with a "Reopen as..." button that offers `encodings`; the one chosen,
  /// or an empty string when the message was closed without a choice.
  virtual QString ChooseEncoding(QWidget* parent, const Message& message, const QStringList& encodings) = 0;
  /// Shows the print dialog modally; true when the user chose to print.
  virtual bool ChoosePrinter(QPrintDialog& dialog) = 0;
};

/// The real dialogs and message boxes.
class DesktopDialogs : public UserDialogs {
 public:
  QString ChooseFile(QFileDialog& dialog) override;
  QMessageBox::StandardButton ShowMessage(QWidget* parent, const Message& message) override;
  QString ChooseEncoding(QWidget* parent, const Message& message, const QStringList& encodings) override;
  bool ChoosePrinter(QPrintDialog& dialog) override;
};

/// The message box for `message`, at least wide enough for a window frame to show its title.
std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const Message& message);

}  // namespace torvel::ui
