// SPDX-License-Identifier: MIT
// torvel-gui-screenshot FILE OUT.png: starts the window, opens FILE with its own open
// command (the file dialog answered with FILE), and saves the window as the screen shows it.

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <cstdio>
#include <utility>

#include "ui/startup.h"
#include "ui/u_main.h"
#include "ui/user_dialogs.h"

namespace {

class AnsweredDialogs : public torvel::ui::UserDialogs {
 public:
  explicit AnsweredDialogs(QString path) : path_(std::move(path)) {}
  QString ChooseFile(QFileDialog&) override { return path_; }
  void ShowMessage(QWidget*, const torvel::ui::Message& message) override {
    std::fprintf(stderr, "message: %s\n", message.text.toUtf8().constData());
    shown_ = true;
  }
  bool shown() const { return shown_; }

 private:
  QString path_;
  bool shown_ = false;
};

void ProcessEventsFor(int ms) {
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: torvel-gui-screenshot FILE OUT.png\n");
    return 2;
  }
  const QString input = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
  const QString output = QString::fromLocal8Bit(argv[2]);

  AnsweredDialogs dialogs(input);
  torvel::ui::PrepareApplication(app, dialogs);
  torvel::ui::TfrmMain frmMain(dialogs);
  frmMain.show();
  QDeadlineTimer exposed(5000);
  while (!exposed.hasExpired() &&
         (frmMain.windowHandle() == nullptr || !frmMain.windowHandle()->isExposed())) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  const bool bibtex = input.endsWith(QStringLiteral(".bib"), Qt::CaseInsensitive);
  (bibtex ? frmMain.btnOpenBib : frmMain.btnOpenRIS)->click();
  ProcessEventsFor(500);
  if (dialogs.shown()) return 1;

  // From the root window, so a window manager's frame and caption are in the picture too.
  const QRect frame = frmMain.frameGeometry();
  const QPixmap shot =
      frmMain.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
  if (shot.isNull() || !shot.save(output, "PNG")) {
    std::fprintf(stderr, "cannot save %s\n", argv[2]);
    return 1;
  }
  return 0;
}
