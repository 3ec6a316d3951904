// SPDX-License-Identifier: MIT
#pragma once
// The window's editable reference list. It lays out only the references in sight, so a list
// of any length opens, scrolls and goes to its end at once; bold and italic are character
// formats as in any rich text, and the list's size is the document's default font, so zoom
// changes it at once. A long list comes with the bold and italic of most references still to
// apply: they are applied before a reference is painted, reached by the caret or read out, and
// in the background in slices of a few milliseconds. Copies offer RTF, HTML and text made
// when pasted, pastes keep their formatting, and drops from elsewhere are left to the window,
// which opens a dropped file instead of pasting its address into a reference.

#include <QPlainTextEdit>
#include <QTimer>
#include <memory>

#include "format/today.h"
#include "records/entry.h"
#include "richtext/rich_document.h"
#include "ui/pending_formats.h"

class QMimeData;

namespace torvel::ui {

class ListRendering;

class RichOutEdit : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit RichOutEdit(QWidget* parent = nullptr);

  /// The list's font and size at 100 %, as the reference list is formatted in.
  static QFont ListFont();

  /// Shows `list`, built from `entries` with `today` and without a layout yet, in place of the
  /// current document, which is returned; the caret goes to the start. `formats` are the bold
  /// and italic the list still lacks (may be null); until all are applied, edits cannot be
  /// undone.
  std::unique_ptr<QTextDocument> ShowList(std::unique_ptr<QTextDocument> list, std::shared_ptr<const EntryList> entries,
                                          const Today& today, std::unique_ptr<PendingFormats> formats = nullptr);

  /// Whether some references still lack their bold and italic.
  bool FormatsPending() const { return pending_ != nullptr; }
  /// Applies every format still pending, at once.
  void ApplyPendingFormats();
  /// The list as shown, edits included, at its own size whatever the zoom.
  RichDocument ShownList();

  /// Counts the changes to the list's text (not those of its formats being applied): a search
  /// that sees it change starts again.
  int TextChanges() const { return textChanges_; }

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
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;

 private:
  class Applying;
  /// An empty document with the view's layout and default font, owned by the view.
  QTextDocument* MakeDocument();
  /// Follows the changes to `doc`'s text.
  void Watch(QTextDocument* doc);
  /// Text dragged within the list moves as in any editor; everything else goes to the window.
  bool IsOwnDrag(const QDropEvent& event) const;
  /// Applies the pending formats of `count` blocks from `block` on.
  void ApplyBlocks(QTextBlock block, int count);
  /// Those of the blocks from position `from` to `to`.
  void ApplyRange(int from, int to);
  /// Those of the blocks in sight, and around the caret and the selection's other end.
  void ApplyInSight();
  /// Those of the blocks a few milliseconds allow, going through the list.
  void ApplySlice();
  void EndPendingFormats();
  /// As many blocks as can be in sight at once: each is at least a line.
  int LinesInSight() const;

  int zoom_ = 100;
  // The entries the shown document was built from, while it has no edits: copies of the
  // whole list are then written from them.
  std::shared_ptr<const EntryList> entries_;
  Today today_;
  // What copies of the whole unedited list share while any of them is on a clipboard.
  mutable std::weak_ptr<ListRendering> rendering_;
  std::unique_ptr<PendingFormats> pending_;
  QTimer formatSlices_;
  int nextBlock_ = 0;           ///< where the slices go on
  bool changedInPass_ = false;  ///< blocks may have moved since the slices went past them
  bool applying_ = false;       ///< the changes under way are formats being applied
  int textChanges_ = 0;
};

}  // namespace torvel::ui
