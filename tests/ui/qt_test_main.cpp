// SPDX-License-Identifier: MIT
// The window suites' main: one QApplication on the offscreen platform for every case, with
// the window's settings kept in a scratch folder instead of the user's.

#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir configHome;
  if (!configHome.isValid()) return 1;
  qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
  QApplication app(argc, argv);
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configHome.path());
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
