// SPDX-License-Identifier: MIT
#include "ui/styles.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "ui/ui_test_support.h"

namespace torvel::ui {
namespace {

// Names match whole, in any case. A prefix, a trailing space or an empty name finds nothing.
TEST(Styles, NamesMatchIgnoringCaseOnly) {
  struct Row {
    const char16_t* name;
    bool found;
  };
  static const Row rows[] = {
      {u"Lavender Classico", true}, {u"lavender classico", true},   {u"LAVENDER CLASSICO", true},
      {u"Lavender", false},         {u"Lavender Classico ", false}, {u"", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(QString::fromUtf16(row.name).toStdString());
    EXPECT_EQ(FindStyle(QStringView(row.name)) != nullptr, row.found);
  }
}

// The bundled style is found by its name in another case. It sets a sheet with push-button rules
// and its highlight colour, and reports nothing.
TEST(Styles, BundledStyleSetsPaletteAndSheet) {
  auto& app = *qApp;
  // Starts from no sheet, because every case shares the one QApplication.
  app.setStyleSheet(QString());
  torvel::test::FakeDialogs dialogs;
  EXPECT_TRUE(ApplyStyle(app, u"lavender CLASSICO", dialogs));
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_TRUE(app.styleSheet().contains(QStringLiteral("QPushButton")));
  EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), QColor(0x7B, 0x68, 0xB5));
}

// An unknown name brings one critical message with a Close button and leaves the application's
// sheet as it was.
TEST(Styles, MissingStyleIsReportedAndTheLookKept) {
  auto& app = *qApp;
  app.setStyleSheet(QStringLiteral("QLabel { color: red; }"));
  torvel::test::FakeDialogs dialogs;
  EXPECT_FALSE(ApplyStyle(app, u"Carbon Night", dialogs));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Style 'Carbon Night' not found"));
  EXPECT_EQ(dialogs.messages[0].buttons, QMessageBox::Close);
  EXPECT_EQ(dialogs.messages[0].icon, QMessageBox::Critical);
  EXPECT_EQ(app.styleSheet(), QStringLiteral("QLabel { color: red; }"));
  // Cleared so that later cases on the shared application start with no sheet.
  app.setStyleSheet(QString());
}

}  // namespace
}  // namespace torvel::ui
