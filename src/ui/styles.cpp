// SPDX-License-Identifier: MIT
#include "ui/styles.h"

#include <QApplication>
#include <QColor>
#include <QFile>
#include <QStyle>
#include <QStyleFactory>
#include <iterator>

#include "ui/user_dialogs.h"

// Resources of a static library must be registered by name from the global namespace.
static void InitUiResources() { Q_INIT_RESOURCE(ui); }

namespace torvel::ui {

namespace {

// Builds the palette of the only bundled style. The two-argument setColor calls set a role for
// every colour group at once, and the three calls with QPalette::Disabled then override button,
// window and edit text for disabled widgets only. Roles not named here keep the values of a
// default-constructed QPalette.
QPalette LavenderPalette() {
  QPalette p;
  const QColor window(0xF3, 0xF0, 0xF8);
  const QColor button(0xEC, 0xE7, 0xF6);
  const QColor ink(0x2B, 0x25, 0x40);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, ink);
  p.setColor(QPalette::Base, Qt::white);
  p.setColor(QPalette::AlternateBase, QColor(0xF7, 0xF4, 0xFB));
  p.setColor(QPalette::Text, QColor(0x1E, 0x1B, 0x26));
  p.setColor(QPalette::Button, button);
  p.setColor(QPalette::ButtonText, ink);
  p.setColor(QPalette::Light, Qt::white);
  p.setColor(QPalette::Midlight, QColor(0xF6, 0xF3, 0xFB));
  p.setColor(QPalette::Mid, QColor(0xBF, 0xB4, 0xDA));
  p.setColor(QPalette::Dark, QColor(0x9A, 0x8C, 0xC0));
  p.setColor(QPalette::Shadow, QColor(0x5E, 0x52, 0x80));
  p.setColor(QPalette::Highlight, QColor(0x7B, 0x68, 0xB5));
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFD, 0xE8));
  p.setColor(QPalette::ToolTipText, ink);
  p.setColor(QPalette::Link, QColor(0x5B, 0x45, 0xA0));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0xA0, 0x99, 0xB4));
  p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0xA0, 0x99, 0xB4));
  p.setColor(QPalette::Disabled, QPalette::Text, QColor(0xA0, 0x99, 0xB4));
  return p;
}

// The table FindStyle scans. Each row joins a name to a Qt base style name, a palette builder and
// the resource path of its sheet, so a new look is a new row here.
constexpr BundledStyle kStyles[] = {
    {u"Lavender Classico", "Fusion", &LavenderPalette, ":/torvel/styles/lavender_classico.qss"},
};

}  // namespace

// A linear scan where the first match wins, so of two names equal but for case only the earlier is
// ever found; "lavender classico" finds the row above.
const BundledStyle* FindStyle(QStringView name) {
  for (const BundledStyle& s : kStyles) {
    if (name.compare(QStringView(s.name), Qt::CaseInsensitive) == 0) return &s;
  }
  return nullptr;
}

QString StyleSheetOf(const BundledStyle& style) {
  // Called before every open, so the ":/" resource path resolves even on the first call.
  InitUiResources();
  QFile file(QString::fromLatin1(style.styleSheet));
  // A missing or unreadable sheet gives an empty string rather than an error, so ApplyStyle still
  // sets the base style and the palette.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

bool ApplyStyle(QApplication& app, QStringView name, UserDialogs& dialogs) {
  const BundledStyle* style = FindStyle(name);
  if (style == nullptr) {
    // No parent widget is passed, so the message is not tied to any window.
    dialogs.ShowMessage(nullptr, {QMessageBox::Critical,
                                  QApplication::applicationName(),
                                  QStringLiteral("Style '%1' not found").arg(name),
                                  QMessageBox::Close,
                                  {}});
    return false;
  }
  // An unknown base style name makes create return null; the current QStyle then stays, while the
  // palette and the sheet below still change.
  if (QStyle* base = QStyleFactory::create(QString::fromLatin1(style->baseStyle))) {
    QApplication::setStyle(base);
  }
  QApplication::setPalette(style->palette());
  // The sheet is applied last, on top of the base style and palette already set.
  app.setStyleSheet(StyleSheetOf(*style));
  return true;
}

}  // namespace torvel::ui
