// SPDX-License-Identifier: MIT
#pragma once
// Window test helpers: dialogs answered from queues, messages recorded, QStrings printed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>
#include <deque>
#include <ostream>
#include <vector>

#include "ui/user_dialogs.h"

/// Failure messages show QStrings as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace torvel::test {

/// What a file dialog looked like when the window showed it.
struct ShownDialog {
  QString name;
  QString title;
  QStringList filters;
  QFileDialog::AcceptMode mode;
  QString folder;
  QString nameField;          ///< the file name box as the user first sees it
  bool nameSelected = false;  ///< all of it selected, so typing replaces it
};

class FakeDialogs : public ui::UserDialogs {
 public:
  /// The next answers of file dialogs; an empty string cancels.
  std::deque<QString> answers;
  /// The next answers of messages that offer more than one button.
  std::deque<QMessageBox::StandardButton> choices;
  std::vector<ShownDialog> dialogs;
  std::vector<ui::Message> messages;
  /// Messages shown while the busy cursor was still up.
  int messagesUnderBusyCursor = 0;
  /// The next answers of messages that offer to reopen a file: a code page, or empty for OK.
  std::deque<QString> encodings;
  /// The code pages the last such message offered.
  QStringList encodingsOffered;
  /// Where print dialogs print to (as PDF); empty cancels them.
  QString printTo;
  int printDialogs = 0;

  QString ChooseFile(QFileDialog& dialog) override {
    ShownDialog shown{dialog.objectName(),
                      dialog.windowTitle(),
                      dialog.nameFilters(),
                      dialog.acceptMode(),
                      dialog.directory().absolutePath(),
                      {},
                      false};
    // Shown for a moment, as the user would see it, then answered.
    dialog.show();
    if (const auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
      shown.nameField = edit->text();
      shown.nameSelected = !edit->text().isEmpty() && edit->selectedText() == edit->text();
    }
    dialog.hide();
    // As a window system does once a dialog closes, its window is active again.
    if (QWidget* owner = dialog.parentWidget()) owner->window()->activateWindow();
    dialogs.push_back(shown);
    if (answers.empty()) {
      ADD_FAILURE() << "a file dialog nobody expected";
      return {};
    }
    QString answer = answers.front();
    answers.pop_front();
    return answer;
  }

  QMessageBox::StandardButton ShowMessage(QWidget*, const ui::Message& message) override {
    messages.push_back(message);
    if (QApplication::overrideCursor() != nullptr) ++messagesUnderBusyCursor;
    if (message.buttons == QMessageBox::Ok || message.buttons == QMessageBox::Close) {
      return static_cast<QMessageBox::StandardButton>(message.buttons.toInt());
    }
    if (choices.empty()) {
      ADD_FAILURE() << "a question nobody expected: " << message.text.toStdString();
      return QMessageBox::Cancel;
    }
    const QMessageBox::StandardButton choice = choices.front();
    choices.pop_front();
    return choice;
  }

  QString ChooseEncoding(QWidget* parent, const ui::Message& message, const QStringList& offered) override {
    ShowMessage(parent, message);
    encodingsOffered = offered;
    if (encodings.empty()) return {};
    QString answer = encodings.front();
    encodings.pop_front();
    return answer;
  }

  bool ChoosePrinter(QPrintDialog& dialog) override {
    ++printDialogs;
    if (printTo.isEmpty()) return false;
    dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
    dialog.printer()->setOutputFileName(printTo);
    return true;
  }
};

}  // namespace torvel::test
