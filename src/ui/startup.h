// SPDX-License-Identifier: MIT
#pragma once
// Start-up of the window application: toolkit, title, style, main window, event loop.

#include <QIcon>

class QApplication;

namespace torvel::ui {

class UserDialogs;

/// The application's icon, drawn in code so no image file has to ship with the program.
QIcon MakeAppIcon();

/// Start-up before the main window: application name (the title), icon, and the style
/// "Lavender Classico", whose absence is reported through `dialogs`.
void PrepareApplication(QApplication& app, UserDialogs& dialogs);

/// Runs the application until its main window is closed; returns the exit code.
int RunApplication(int& argc, char** argv);

}  // namespace torvel::ui
