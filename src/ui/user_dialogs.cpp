// SPDX-License-Identifier: MIT
#include "ui/user_dialogs.h"

#include <QFileDialog>

namespace torvel::ui {

QString DesktopDialogs::ChooseFile(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles().value(0);
}

void DesktopDialogs::ShowMessage(QWidget* parent, const Message& message) {
  QMessageBox box(message.icon, message.title, message.text, message.button, parent);
  box.exec();
}

}  // namespace torvel::ui
