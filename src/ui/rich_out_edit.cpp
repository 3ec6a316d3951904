// SPDX-License-Identifier: MIT
#include "ui/rich_out_edit.h"

#include <QDropEvent>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <iterator>

#include "ui/list_mime_data.h"
#include "ui/rich_text_bridge.h"

namespace torvel::ui {

namespace {

// The list's size as its RTF gives it (\fs20).
constexpr qreal kListPointSize = 10;

// How long one slice of applying formats in the background may keep the window from answering.
constexpr qint64 kSliceMilliseconds = 4;

// Zoom steps in percent, as browsers and word processors offer them.
constexpr std::array kZoomSteps = {50, 67, 75, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300};

std::size_t NearestStep(int percent) {
  const auto nearest = std::min_element(kZoomSteps.begin(), kZoomSteps.end(), [percent](int a, int b) {
    return std::abs(a - percent) < std::abs(b - percent);
  });
  return static_cast<std::size_t>(std::distance(kZoomSteps.begin(), nearest));
}

}  // namespace

// One batch of formats applied as one change of the document, begun at the first block that
// waits for its formats. Not an edit of the user's: it leaves the unsaved-edits mark, the
// entries the list was built from and a running search as they were.
class RichOutEdit::Applying {
 public:
  explicit Applying(RichOutEdit& view) : view_(view), cursor_(view.document()) {}
  ~Applying() {
    if (!open_) return;
    cursor_.endEditBlock();
    // With undo off, as it is while formats are pending, every change marks the document.
    if (!modified_) view_.document()->setModified(false);
    view_.applying_ = false;
  }
  Applying(const Applying&) = delete;
  Applying& operator=(const Applying&) = delete;

  void Apply(const QTextBlock& block) {
    if (!view_.pending_->Waiting(block)) return;
    if (!open_) {
      open_ = true;
      modified_ = view_.document()->isModified();
      view_.applying_ = true;
      cursor_.beginEditBlock();
    }
    view_.pending_->Apply(block, cursor_);
  }

 private:
  RichOutEdit& view_;
  QTextCursor cursor_;
  bool open_ = false;
  bool modified_ = false;
};

RichOutEdit::RichOutEdit(QWidget* parent) : QPlainTextEdit(parent) {
  // Every document shown is made here, so that one can stay when the next fails to fill.
  setDocument(MakeDocument());
  formatSlices_.setInterval(0);
  connect(&formatSlices_, &QTimer::timeout, this, &RichOutEdit::ApplySlice);
  // Before the view scrolls to the caret, the text around it has its final size.
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, &RichOutEdit::ApplyInSight);
}

QFont RichOutEdit::ListFont() {
  QFont font;
  font.setFamilies({QStringLiteral("Segoe UI")});
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(kListPointSize);
  return font;
}

QFont RichOutEdit::ZoomedFont() const {
  QFont font = ListFont();
  font.setPointSizeF(kListPointSize * zoom_ / 100);
  return font;
}

QTextDocument* RichOutEdit::MakeDocument() {
  auto* doc = new QTextDocument(this);
  // The plain-text layout lays out blocks as they come into sight and scrolls by line.
  doc->setDocumentLayout(new QPlainTextDocumentLayout(doc));
  doc->setDefaultFont(ZoomedFont());
  Watch(doc);
  return doc;
}

void RichOutEdit::Watch(QTextDocument* doc) {
  connect(doc, &QTextDocument::contentsChange, this, [this, doc] {
    if (applying_ || document() != doc) return;
    ++textChanges_;
    changedInPass_ = true;
    // The first edit parts the document from the entries it was built from.
    entries_.reset();
  });
}

std::unique_ptr<QTextDocument> RichOutEdit::ShowList(std::unique_ptr<QTextDocument> list,
                                                     std::shared_ptr<const EntryList> entries, const Today& today,
                                                     std::unique_ptr<PendingFormats> formats) {
  std::unique_ptr<QTextDocument> previous(document());
  QTextDocument* next = list.release();
  next->setParent(this);
  next->setDocumentLayout(new QPlainTextDocumentLayout(next));
  // Each costs a pass over every block: made in the font shown, a list needs none.
  if (next->defaultFont() != ZoomedFont()) next->setDefaultFont(ZoomedFont());
  pending_ = std::move(formats);
  nextBlock_ = 0;
  changedInPass_ = false;
  if (pending_ != nullptr) {
    // Applied formats would be undo steps, which would take the list's bold away. Undo comes
    // back once every format is in.
    next->setUndoRedoEnabled(false);
    formatSlices_.start();
  } else {
    formatSlices_.stop();
  }
  setDocument(next);
  // A fresh caret: the old one's format would otherwise become that of the next typed text.
  setTextCursor(QTextCursor(next));
  previous->disconnect(this);
  previous->setParent(nullptr);
  entries_ = std::move(entries);
  today_ = today;
  Watch(next);
  return previous;
}

int RichOutEdit::LinesInSight() const {
  return viewport()->height() / std::max(1, QFontMetrics(document()->defaultFont()).lineSpacing()) + 2;
}

void RichOutEdit::ApplyBlocks(QTextBlock block, int count) {
  if (pending_ == nullptr) return;
  {
    Applying batch(*this);
    for (int i = 0; i < count && block.isValid(); ++i, block = block.next()) batch.Apply(block);
  }
  if (pending_->WaitingBlocks() == 0) EndPendingFormats();
}

void RichOutEdit::ApplyRange(int from, int to) {
  if (pending_ == nullptr) return;
  const QTextBlock first = document()->findBlock(from);
  const QTextBlock last = document()->findBlock(to);
  const int count = last.isValid() ? last.blockNumber() - first.blockNumber() + 1 : INT_MAX;
  ApplyBlocks(first, count);
}

void RichOutEdit::ApplyInSight() {
  if (pending_ == nullptr) return;
  const int lines = LinesInSight();
  ApplyBlocks(firstVisibleBlock(), lines);
  // A screen either way of the caret: where the view goes to show it after a move.
  const QTextCursor caret = textCursor();
  const int at = caret.block().blockNumber();
  ApplyBlocks(document()->findBlockByNumber(std::max(0, at - lines)), 2 * lines + 1);
  if (caret.hasSelection()) {
    const QTextBlock anchor = document()->findBlock(caret.anchor());
    ApplyBlocks(anchor.previous().isValid() ? anchor.previous() : anchor, 3);
  }
}

void RichOutEdit::ApplySlice() {
  if (pending_ == nullptr) return;
  QElapsedTimer slice;
  slice.start();
  bool throughTheList = false;
  {
    Applying batch(*this);
    QTextBlock block = document()->findBlockByNumber(nextBlock_);
    for (; block.isValid() && pending_->WaitingBlocks() > 0; block = block.next()) {
      batch.Apply(block);
      if (++nextBlock_ % 64 == 0 && slice.elapsed() >= kSliceMilliseconds) break;
    }
    throughTheList = !block.isValid();
  }
  if (throughTheList && changedInPass_) {
    // Edits may have moved waiting blocks to where this pass had been: one more.
    nextBlock_ = 0;
    changedInPass_ = false;
    return;
  }
  if (throughTheList || pending_->WaitingBlocks() == 0) EndPendingFormats();
}

void RichOutEdit::EndPendingFormats() {
  pending_.reset();
  formatSlices_.stop();
  document()->setUndoRedoEnabled(true);
}

void RichOutEdit::ApplyPendingFormats() {
  if (pending_ == nullptr) return;
  ApplyBlocks(document()->firstBlock(), INT_MAX);
  EndPendingFormats();
}

RichDocument RichOutEdit::ShownList() {
  ApplyPendingFormats();
  return ToRichDocument(*document(), ListFont());
}

QMimeData* RichOutEdit::WholeListMimeData() const {
  if (entries_ != nullptr) {
    // Copy All, Ctrl+A (the selection on X11) and Ctrl+C offer the same bytes, written once.
    std::shared_ptr<ListRendering> rendering = rendering_.lock();
    if (rendering == nullptr || !rendering->Of(entries_)) {
      rendering = std::make_shared<ListRendering>(entries_, today_);
      rendering_ = rendering;
    }
    return new ui::ListMimeData(std::move(rendering));
  }
  // What is copied is the list as it is meant to show, bold and italic included.
  const_cast<RichOutEdit*>(this)->ApplyPendingFormats();
  QTextCursor all(document());
  all.select(QTextCursor::Document);
  return new ui::ListMimeData(all.selection(), ListFont(), ui::ListMimeData::Extent::WholeList);
}

void RichOutEdit::SetZoom(int percent) {
  zoom_ = kZoomSteps[NearestStep(percent)];
  // Only the default font changes: the layout forgets its lines and lays out what is in sight.
  document()->setDefaultFont(ZoomedFont());
}

void RichOutEdit::ZoomBy(int steps) {
  const auto at = static_cast<int>(NearestStep(zoom_)) + steps;
  SetZoom(kZoomSteps[static_cast<std::size_t>(std::clamp(at, 0, static_cast<int>(kZoomSteps.size()) - 1))]);
}

void RichOutEdit::wheelEvent(QWheelEvent* event) {
  if (event->modifiers().testFlag(Qt::ControlModifier)) {
    const int delta = event->angleDelta().y();
    if (delta != 0) ZoomBy(delta > 0 ? 1 : -1);
    event->accept();
    return;
  }
  QPlainTextEdit::wheelEvent(event);
}

void RichOutEdit::paintEvent(QPaintEvent* event) {
  // No reference is ever painted without its bold and italic.
  ApplyInSight();
  QPlainTextEdit::paintEvent(event);
}

void RichOutEdit::keyPressEvent(QKeyEvent* event) {
  // An edit reaches only text that has its formats.
  ApplyInSight();
  QPlainTextEdit::keyPressEvent(event);
}

void RichOutEdit::inputMethodEvent(QInputMethodEvent* event) {
  ApplyInSight();
  QPlainTextEdit::inputMethodEvent(event);
}

void RichOutEdit::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
  // The editor gives the document the widget's font when that changes (a style sheet, the
  // desktop's font); the list keeps its own.
  if (event->type() == QEvent::FontChange) document()->setDefaultFont(ZoomedFont());
}

QMimeData* RichOutEdit::createMimeDataFromSelection() const {
  const QTextCursor selected = textCursor();
  if (selected.hasSelection() && selected.selectionStart() == 0 &&
      selected.selectionEnd() >= document()->characterCount() - 1) {
    return WholeListMimeData();
  }
  const_cast<RichOutEdit*>(this)->ApplyRange(selected.selectionStart(), selected.selectionEnd());
  return new ui::ListMimeData(selected.selection(), ListFont(), ui::ListMimeData::Extent::Selection);
}

bool RichOutEdit::canInsertFromMimeData(const QMimeData* source) const {
  return source->hasHtml() || QPlainTextEdit::canInsertFromMimeData(source);
}

void RichOutEdit::insertFromMimeData(const QMimeData* source) {
  // The plain-text editor would drop the formatting: bold names and italic titles pasted from
  // another list, or moved within this one, keep it.
  ApplyInSight();
  if (source == nullptr || isReadOnly() || !source->hasHtml()) {
    QPlainTextEdit::insertFromMimeData(source);
    return;
  }
  QTextCursor cursor = textCursor();
  cursor.insertFragment(QTextDocumentFragment::fromHtml(source->html(), document()));
  setTextCursor(cursor);
  ensureCursorVisible();
}

bool RichOutEdit::IsOwnDrag(const QDropEvent& event) const {
  const QObject* source = event.source();
  return source != nullptr && (source == this || source == viewport());
}

void RichOutEdit::dragEnterEvent(QDragEnterEvent* event) {
  if (IsOwnDrag(*event)) {
    QPlainTextEdit::dragEnterEvent(event);
  } else {
    event->ignore();  // passed on to the window
  }
}

void RichOutEdit::dragMoveEvent(QDragMoveEvent* event) {
  if (IsOwnDrag(*event)) {
    QPlainTextEdit::dragMoveEvent(event);
  } else {
    event->ignore();
  }
}

void RichOutEdit::dropEvent(QDropEvent* event) {
  if (IsOwnDrag(*event)) {
    ApplyInSight();
    QPlainTextEdit::dropEvent(event);
  } else {
    event->ignore();
  }
}

}  // namespace torvel::ui
