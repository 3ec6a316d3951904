// SPDX-License-Identifier: MIT
#include "ui/user_dialogs.h"

#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMenu>
#include <QPrintDialog>
#include <QPushButton>
#include <QSpacerItem>

namespace torvel::ui {

namespace {

// Room a window frame takes beside its title: icon, close/minimise/maximise buttons, margins.
constexpr int kTitleBarChrome = 140;

}  // namespace

QString DesktopDialogs::ChooseFile(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles().value(0);
}

QMessageBox::StandardButton DesktopDialogs::ShowMessage(QWidget* parent, const Message& message) {
  const std::unique_ptr<QMessageBox> box = MakeMessageBox(parent, message);
  box->exec();
  QAbstractButton* clicked = box->clickedButton();
  return clicked != nullptr ? box->standardButton(clicked) : QMessageBox::Cancel;
}

QString DesktopDialogs::ChooseEncoding(QWidget* parent, const Message& message, const QStringList& encodings) {
  const std::unique_ptr<QMessageBox> box = MakeMessageBox(parent, message);
  auto* reopen = new QPushButton(QStringLiteral("Reopen as..."), box.get());
  reopen->setObjectName(QStringLiteral("ReopenAs"));
  auto* menu = new QMenu(reopen);
  QString chosen;
  for (const QString& encoding : encodings) {
    QObject::connect(menu->addAction(encoding), &QAction::triggered, box.get(), [&chosen, &box, encoding] {
      chosen = encoding;
      box->done(0);
    });
  }
  reopen->setMenu(menu);
  box->addButton(reopen, QMessageBox::ActionRole);
  box->exec();
  return chosen;
}

bool DesktopDialogs::ChoosePrinter(QPrintDialog& dialog) { return dialog.exec() == QDialog::Accepted; }

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const Message& message) {
  auto box = std::make_unique<QMessageBox>(message.icon, message.title, message.text, message.buttons, parent);
  box->setInformativeText(message.detail);
  // QMessageBox sizes itself to its text alone, so a short text would cut the title off in
  // the frame. Frames usually draw titles in bold; a spacer across the grid widens the box.
  QFont titleFont = box->font();
  titleFont.setBold(true);
  const int width = QFontMetrics(titleFont).horizontalAdvance(message.title) + kTitleBarChrome;
  if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
  }
  return box;
}

}  // namespace torvel::ui
