// SPDX-License-Identifier: MIT
// torvel-gui-screenshot [--command-line] FILE OUT.png: starts the window, opens FILE with its
// own open command (the file dialog answered with FILE) or, with --command-line, as
// `torvel-gui FILE` does, and saves the window as the screen shows it.

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QPixmap>
#include <QPrintDialog>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QWindow>
#include <cstdio>
#include <cstring>
#include <utility>

#include "ui/startup.h"
#include "ui/u_main.h"
#include "ui/user_dialogs.h"

namespace {

class AnsweredDialogs : public torvel::ui::UserDialogs {
 public:
  explicit AnsweredDialogs(QString path) : path_(std::move(path)) {}
  QString ChooseFile(QFileDialog&) override { return path_; }
  QMessageBox::StandardButton ShowMessage(QWidget*, const torvel::ui::Message& message) override {
    std::fprintf(stderr, "message: %s\n", message.text.toUtf8().constData());
    shown_ = true;
    return QMessageBox::Cancel;
  }
  QString ChooseEncoding(QWidget* parent, const torvel::ui::Message& message, const QStringList&) override {
    ShowMessage(parent, message);
    return {};
  }
  bool ChoosePrinter(QPrintDialog&) override { return false; }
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
  const bool commandLine = argc == 4 && std::strcmp(argv[1], "--command-line") == 0;
  if (argc != 3 && !commandLine) {
    std::fprintf(stderr, "usage: torvel-gui-screenshot [--command-line] FILE OUT.png\n");
    return 2;
  }
  const QString input = QString::fromLocal8Bit(argv[argc - 2]);
  const QString output = QString::fromLocal8Bit(argv[argc - 1]);
  // The remembered folders and recent files go to a scratch folder, not the user's.
  QTemporaryDir settings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());

  AnsweredDialogs dialogs(QDir::current().absoluteFilePath(input));
  torvel::ui::PrepareApplication(app, dialogs);
  torvel::ui::TfrmMain frmMain(dialogs);
  if (commandLine) {
    torvel::ui::StartWindow(frmMain, torvel::ui::StartupFile({QStringLiteral("torvel-gui"), input}));
  } else {
    frmMain.show();
  }
  QDeadlineTimer exposed(5000);
  while (!exposed.hasExpired() && (frmMain.windowHandle() == nullptr || !frmMain.windowHandle()->isExposed())) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  if (!commandLine) {
    const bool bibtex = input.endsWith(QStringLiteral(".bib"), Qt::CaseInsensitive);
    (bibtex ? frmMain.btnOpenBib : frmMain.btnOpenRIS)->click();
  }
  // The file is read off the window's thread: wait for its list, then for it to be painted.
  ProcessEventsFor(300);
  QDeadlineTimer loaded(30000);
  while (!loaded.hasExpired() && frmMain.Loading()) QApplication::processEvents(QEventLoop::AllEvents, 20);
  ProcessEventsFor(300);
  if (dialogs.shown() || frmMain.Entries().Count() == 0) return 1;

  // From the root window, so a window manager's frame and caption are in the picture too.
  const QRect frame = frmMain.frameGeometry();
  const QPixmap shot = frmMain.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
  if (shot.isNull() || !shot.save(output, "PNG")) {
    std::fprintf(stderr, "cannot save %s\n", qPrintable(output));
    return 1;
  }
  return 0;
}
