// SPDX-License-Identifier: MIT
#pragma once
// The window's editable reference list: copies offer RTF, and drops from elsewhere are left
// to the window, which opens a dropped file instead of pasting its address into a reference.

#include <QTextEdit>

#include "richtext/rich_document.h"

class QMimeData;

namespace torvel::ui {

/// Adds `doc` as RTF to `mime`, under every name word processors look for.
void AddRtfData(const RichDocument& doc, QMimeData& mime);

class RichOutEdit : public QTextEdit {
  Q_OBJECT

 public:
  using QTextEdit::QTextEdit;

 protected:
  /// The editor's own formats (HTML, ODF, plain text) and RTF of the selection.
  QMimeData* createMimeDataFromSelection() const override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  /// Text dragged within the list moves as in any editor; everything else goes to the window.
  bool IsOwnDrag(const QDropEvent& event) const;
};

}  // namespace torvel::ui
