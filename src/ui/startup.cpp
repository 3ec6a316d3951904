// SPDX-License-Identifier: MIT
#include "ui/startup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <cstdio>

#include "ui/styles.h"
#include "ui/u_main.h"
#include "ui/user_dialogs.h"

namespace torvel::ui {

namespace {

// A lavender card with three lines of a reference list under a bold initial.
QPixmap DrawIcon(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal s = size;
  p.setPen(QPen(QColor(0x5E, 0x52, 0x80), s / 32));
  p.setBrush(QColor(0xE4, 0xDC, 0xF2));
  p.drawRoundedRect(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88), s * 0.12, s * 0.12);
  QFont font;
  font.setStyleHint(QFont::SansSerif);
  font.setBold(true);
  font.setPixelSize(static_cast<int>(s * 0.42));
  p.setFont(font);
  p.setPen(QColor(0x4A, 0x3C, 0x86));
  p.drawText(QRectF(0, s * 0.08, s, s * 0.46), Qt::AlignCenter, QStringLiteral("T"));
  p.setPen(QPen(QColor(0x7B, 0x68, 0xB5), s / 16, Qt::SolidLine, Qt::RoundCap));
  for (int i = 0; i < 3; ++i) {
    const qreal y = s * (0.62 + 0.1 * i);
    p.drawLine(QPointF(s * 0.22, y), QPointF(s * (i == 2 ? 0.6 : 0.78), y));
  }
  p.end();
  return pixmap;
}

}  // namespace

QIcon MakeAppIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64}) icon.addPixmap(DrawIcon(size));
  return icon;
}

void PrepareApplication(QApplication& app, UserDialogs& dialogs) {
  // The main window is a top-level window, which the task bar shows; the desktop entry's
  // name lets the task bar group it under the installed launcher.
  QGuiApplication::setDesktopFileName(QStringLiteral("torvel-gui"));
  // The name, not the display name: Qt would append a display name to every caption.
  QApplication::setApplicationName(QString::fromUtf16(kAppTitle));
  // The installed icon theme's image when there is one, else the drawn one.
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("torvel"), MakeAppIcon()));
  ApplyStyle(app, kDefaultStyleName, dialogs);
}

QString StartupFile(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Shows a RIS or BibTeX bibliography as a TORVEL reference list."));
  parser.addHelpOption();
  parser.addPositionalArgument(QStringLiteral("FILE"),
                               QStringLiteral("A RIS or BibTeX file to open (kind by extension, else by content)."),
                               QStringLiteral("[FILE]"));
  parser.process(arguments);
  const QStringList files = parser.positionalArguments();
  if (files.size() > 1) {
    std::fprintf(stderr, "%s: one file at most\n\n", qPrintable(arguments.value(0)));
    parser.showHelp(2);
  }
  return files.isEmpty() ? QString() : QFileInfo(files.front()).absoluteFilePath();
}

void StartWindow(TfrmMain& window, const QString& file) {
  window.show();
  // Queued, so that a message about the file appears over the window once it is up.
  if (!file.isEmpty()) QTimer::singleShot(0, &window, [&window, file] { window.OpenFile(file); });
}

int RunApplication(int& argc, char** argv) {
  QApplication app(argc, argv);
  const QString file = StartupFile(QApplication::arguments());
  DesktopDialogs dialogs;
  PrepareApplication(app, dialogs);
  TfrmMain frmMain(dialogs);
  StartWindow(frmMain, file);
  return QApplication::exec();
}

}  // namespace torvel::ui
