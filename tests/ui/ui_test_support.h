// SPDX-License-Identifier: MIT
#pragma once
// Window test helpers: dialogs answered from a queue, messages recorded, QStrings printed.

#include <gtest/gtest.h>

#include <QFileDialog>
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
  QStringList filters;
  QFileDialog::AcceptMode mode;
};

class FakeDialogs : public ui::UserDialogs {
 public:
  /// The next answers of file dialogs; an empty string cancels.
  std::deque<QString> answers;
  std::vector<ShownDialog> dialogs;
  std::vector<ui::Message> messages;

  QString ChooseFile(QFileDialog& dialog) override {
    dialogs.push_back({dialog.objectName(), dialog.nameFilters(), dialog.acceptMode()});
    if (answers.empty()) {
      ADD_FAILURE() << "a file dialog nobody expected";
      return {};
    }
    QString answer = answers.front();
    answers.pop_front();
    return answer;
  }

  void ShowMessage(QWidget*, const ui::Message& message) override { messages.push_back(message); }
};

}  // namespace torvel::test
