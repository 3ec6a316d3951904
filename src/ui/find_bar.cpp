// SPDX-License-Identifier: MIT
#include "ui/find_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>

#include "ui/rich_out_edit.h"

namespace torvel::ui {

namespace {

// How long one slice of a search may keep the window from answering.
constexpr qint64 kSliceMilliseconds = 8;

// The hint only becomes the tooltip; the parent takes ownership of the button.
QToolButton* MakeButton(QWidget* parent, const char* name, const QString& text, const QString& hint) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QLatin1String(name));
  button->setText(text);
  button->setToolTip(hint);
  button->setAutoRaise(true);
  return button;
}

}  // namespace

FindBar::FindBar(RichOutEdit& view, QWidget* parent) : QWidget(parent), view_(view) {
  setObjectName(QStringLiteral("FindBar"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 2, 8, 2);
  row->addWidget(new QLabel(QStringLiteral("Find:"), this));
  field = new QLineEdit(this);
  field->setObjectName(QStringLiteral("FindField"));
  field->setClearButtonEnabled(true);
  field->setMaximumWidth(320);
  row->addWidget(field);
  QToolButton* previous = MakeButton(this, "FindPrevious", QStringLiteral("Previous"), QStringLiteral("Shift+F3"));
  QToolButton* next = MakeButton(this, "FindNext", QStringLiteral("Next"), QStringLiteral("F3"));
  row->addWidget(previous);
  row->addWidget(next);
  status = new QLabel(this);
  status->setObjectName(QStringLiteral("FindStatus"));
  row->addWidget(status, 1);
  QToolButton* close = MakeButton(this, "FindClose", QStringLiteral("\u00d7"), QStringLiteral("Close (Esc)"));
  row->addWidget(close);

  // With interval 0 the timer fires once the event loop is idle, so input and painting run between
  // the slices of a long search.
  stepper_.setInterval(0);
  connect(&stepper_, &QTimer::timeout, this, &FindBar::Step);
  // textEdited fires only on user edits; each one searches again from the selection start, so a
  // match that still fits the longer query stays where it is.
  connect(field, &QLineEdit::textEdited, this, [this] { Start(false, true); });
  connect(field, &QLineEdit::returnPressed, this, &FindBar::FindNext);
  connect(previous, &QToolButton::clicked, this, &FindBar::FindPrevious);
  connect(next, &QToolButton::clicked, this, &FindBar::FindNext);
  connect(close, &QToolButton::clicked, this, &FindBar::Close);
  hide();
}

void FindBar::Open() {
  show();
  field->setFocus(Qt::ShortcutFocusReason);
  field->selectAll();
}

void FindBar::Close() {
  Stop(QString());
  hide();
  view_.setFocus(Qt::ShortcutFocusReason);
}

void FindBar::FindNext() {
  // An open bar with a query searches at once; otherwise the bar is opened and, if it already
  // holds an earlier query, that query is searched too.
  if (isHidden() || field->text().isEmpty()) {
    Open();
    if (field->text().isEmpty()) return;
  }
  Start(false, false);
}

void FindBar::FindPrevious() {
  if (isHidden() || field->text().isEmpty()) {
    Open();
    if (field->text().isEmpty()) return;
  }
  Start(true, false);
}

void FindBar::keyPressEvent(QKeyEvent* event) {
  // Shift+Enter in the field goes back, as in most find bars.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      event->modifiers().testFlag(Qt::ShiftModifier)) {
    FindPrevious();
    return;
  }
  QWidget::keyPressEvent(event);
}

void FindBar::Start(bool backward, bool fromSelectionStart) {
  query_ = field->text();
  if (query_.isEmpty()) {
    Stop(QString());
    return;
  }
  QTextDocument* doc = view_.document();
  const QTextCursor caret = view_.textCursor();
  // Forward searches start after the selection, so the current match is skipped; backward and
  // restarted searches start at its beginning.
  const int from = backward || fromSelectionStart ? caret.selectionStart() : caret.selectionEnd();
  const QTextBlock block = doc->findBlock(from);
  backward_ = backward;
  doc_ = doc;
  changes_ = view_.TextChanges();
  // Only the block number and offset are kept, since Step finds the block again by number in each
  // slice.
  block_ = block.blockNumber();
  offset_ = from - block.position();
  // Every block once, and the first again for what lies on the other side of the caret.
  blocksLeft_ = doc->blockCount() + 1;
  // With 3 blocks and the caret in block 1, a forward search visits block 1 after the caret, then
  // 2, then 0, then all of 1 again: four visits.
  wrapped_ = false;
  status->clear();
  Step();
}

void FindBar::Step() {
  // Stopping first keeps the repeating timer from firing while this slice runs; it is restarted
  // only when a slice runs out of time.
  stepper_.stop();
  // doc_ is null once Stop has run, so a timeout queued before Close or Found does nothing.
  if (doc_ == nullptr) return;
  // Formats being applied change the document's revision, not its text.
  if (doc_ != view_.document() || view_.TextChanges() != changes_) {
    // The list changed under the search: look again from the caret.
    Start(backward_, true);
    return;
  }
  QElapsedTimer slice;
  slice.start();
  const int count = doc_->blockCount();
  QTextBlock block = doc_->findBlockByNumber(block_);
  while (blocksLeft_ > 0) {
    const QString text = block.text();
    qsizetype at = -1;
    // At offset 0 the caret is at the block's start, so nothing before it can match.
    if (backward_) {
      // A match that starts before the caret; -1 searches from the end.
      if (offset_ != 0) at = text.lastIndexOf(query_, offset_ < 0 ? -1 : offset_ - 1, Qt::CaseInsensitive);
    } else {
      at = text.indexOf(query_, offset_ < 0 ? 0 : offset_, Qt::CaseInsensitive);
    }
    if (at >= 0) {
      Found(block.position() + static_cast<int>(at));
      return;
    }
    // After a miss, later blocks are searched whole (offset -1); stepping past either end wraps to
    // the other end and marks the search as wrapped.
    --blocksLeft_;
    offset_ = -1;
    block = backward_ ? block.previous() : block.next();
    block_ += backward_ ? -1 : 1;
    if (!block.isValid()) {
      block = backward_ ? doc_->lastBlock() : doc_->firstBlock();
      block_ = backward_ ? count - 1 : 0;
      wrapped_ = true;
    }
    // The clock is read only after each block, so one very long block can overrun the slice; when
    // no blocks remain the loop ends in "Not found".
    if (slice.elapsed() >= kSliceMilliseconds && blocksLeft_ > 0) {
      stepper_.start();
      return;
    }
  }
  Stop(QStringLiteral("Not found"));
}

void FindBar::Found(int position) {
  // The selection spans query_.size() code units from the start of the match.
  QTextCursor match(doc_);
  match.setPosition(position);
  match.setPosition(position + static_cast<int>(query_.size()), QTextCursor::KeepAnchor);
  view_.setTextCursor(match);
  view_.ensureCursorVisible();
  Stop(wrapped_ ? (backward_ ? QStringLiteral("Continued from the end") : QStringLiteral("Continued from the top"))
                : QString());
}

// Clearing doc_ marks that no search is running; an empty outcome clears the status.
void FindBar::Stop(const QString& outcome) {
  stepper_.stop();
  doc_ = nullptr;
  status->setText(outcome);
}

}  // namespace torvel::ui
