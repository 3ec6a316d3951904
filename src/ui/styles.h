// SPDX-License-Identifier: MIT
#pragma once
// The bundled visual styles, looked up by name ignoring case.

#include <QPalette>
#include <QString>
#include <QStringView>

class QApplication;

namespace torvel::ui {

class UserDialogs;

/// The look the application asks for at start-up.
inline constexpr char16_t kDefaultStyleName[] = u"Lavender Classico";

/// One bundled look: a Qt base style, a palette and a style sheet (a resource path).
struct BundledStyle {
  const char16_t* name;
  const char* baseStyle;
  QPalette (*palette)();
  const char* styleSheet;
};

/// The bundled style named `name`, compared ignoring case, or nullptr.
const BundledStyle* FindStyle(QStringView name);

/// The style sheet text of `style`.
QString StyleSheetOf(const BundledStyle& style);

/// Gives `app` the bundled style named `name`. When there is none, shows
/// "Style '<name>' not found" with a Close button through `dialogs`, keeps the current look
/// and returns false.
bool ApplyStyle(QApplication& app, QStringView name, UserDialogs& dialogs);

}  // namespace torvel::ui
