// SPDX-License-Identifier: MIT
#pragma once
// Start-up of the window application: toolkit, title, style, main window, event loop.

#include <QIcon>
#include <QString>
#include <QStringList>

class QApplication;

namespace torvel::ui {

class TfrmMain;
class UserDialogs;

/// The application's icon, drawn in code so no image file has to ship with the program.
QIcon MakeAppIcon();

/// Start-up before the main window: application name (the title), icon, and the style
/// "Lavender Classico", whose absence is reported through `dialogs`.
void PrepareApplication(QApplication& app, UserDialogs& dialogs);

/// The file named on the command line `arguments` (program name first), made absolute;
/// empty when there is none. Prints the usage and exits on --help, an unknown option or
/// more than one file, as command-line programs do.
QString StartupFile(const QStringList& arguments);

/// Shows `window` and, once the event loop runs, opens `file` in it (nothing when empty).
void StartWindow(TfrmMain& window, const QString& file);

/// Runs the application until its main window is closed; returns the exit code.
int RunApplication(int& argc, char** argv);

}  // namespace torvel::ui
