// SPDX-License-Identifier: MIT
#pragma once
// The window's editable reference list. It lays out only the references in sight, so a list
// of any length opens, scrolls and goes to its end at once; bold and italic are character
// formats as in any rich text, and the list's size is the document's default font, so zoom
// changes it at once. Copies offer RTF, HTML and text made when pasted, pastes keep their
// formatting, and drops from elsewhere are left to the window, which opens a dropped file
// instead of pasting its address into a reference.

#include <QPlainTextEdit>

#include <memory>

#include "format/today.h"
#include "records/entry.h"

class QMimeData;

namespace torvel::ui {

class RichOutEdit : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit RichOutEdit(QWidget* parent = nullptr);

  /// The list's font and size at 100 %, as the reference list is formatted in.
  static QFont ListFont();

  /// Shows `list`, built from `entries` with `today` and without a layout yet, in place of the
  /// current document, which is returned; the caret goes to the start.
  std::unique_ptr<QTextDocument> ShowList(std::unique_ptr<QTextDocument> list, std::shared_ptr<const EntryList> entries,
                                          const Today& today);

  /// The list's font at the zoom shown.
  QFont ZoomedFont() const;

  /// The whole list for the clipboard, edits included.
  QMimeData* WholeListMimeData() const;

  /// The text size in percent of the list's; set to the nearest step between 50 and 300.
  int Zoom() const { return zoom_; }
  void SetZoom(int percent);
  /// One step larger or smaller.
  void ZoomBy(int steps);

 protected:
  /// RTF, HTML and plain text of the selection; for the whole list, what Copy All gives.
  QMimeData* createMimeDataFromSelection() const override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  /// HTML pastes with its formatting, anything else as plain text.
  void insertFromMimeData(const QMimeData* source) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  /// Ctrl+wheel zooms as the keys do.
  void wheelEvent(QWheelEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  /// An empty document with the view's layout and default font, owned by the view.
  QTextDocument* MakeDocument();
  /// Text dragged within the list moves as in any editor; everything else goes to the window.
  bool IsOwnDrag(const QDropEvent& event) const;

  int zoom_ = 100;
  // The entries the shown document was built from, while it has no edits: copies of the
  // whole list are then written from them.
  std::shared_ptr<const EntryList> entries_;
  Today today_;
};

}  // namespace torvel::ui
