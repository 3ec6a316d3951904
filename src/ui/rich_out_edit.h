// SPDX-License-Identifier: MIT
#pragma once
// The window's editable reference list. It lays out only the references in sight, so a list
// of any length opens, scrolls and goes to its end at once; bold and italic are character
// formats as in any rich text. Copies offer RTF, pastes keep their formatting, and drops
// from elsewhere are left to the window, which opens a dropped file instead of pasting its
// address into a reference.

#include <QPlainTextEdit>

#include <functional>

#include "richtext/rich_document.h"

class QMimeData;

namespace torvel::ui {

/// Adds `doc` as RTF to `mime`, under every name word processors look for.
void AddRtfData(const RichDocument& doc, QMimeData& mime);

/// A whole list for the clipboard: RTF, HTML and plain text, each written from `doc`.
QMimeData* ListMimeData(const RichDocument& doc);

class RichOutEdit : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit RichOutEdit(QWidget* parent = nullptr);

  /// Fills a new document through `fill` and shows it in place of the current one, which is
  /// deleted; the caret goes to the start. When `fill` throws, the current one stays.
  void ReplaceDocument(const std::function<void(QTextDocument&)>& fill);

 protected:
  /// The editor's own formats (HTML, ODF, plain text) and RTF of the selection; for the
  /// whole list, what Copy All gives, which is much faster to make for a long list.
  QMimeData* createMimeDataFromSelection() const override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  /// HTML pastes with its formatting, anything else as plain text.
  void insertFromMimeData(const QMimeData* source) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  /// An empty document with the view's layout and default font, owned by the view.
  QTextDocument* MakeDocument();
  /// Text dragged within the list moves as in any editor; everything else goes to the window.
  bool IsOwnDrag(const QDropEvent& event) const;
};

}  // namespace torvel::ui
