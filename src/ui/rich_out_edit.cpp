// SPDX-License-Identifier: MIT
#include "ui/rich_out_edit.h"

#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>

#include "ui/list_mime_data.h"

namespace torvel::ui {

namespace {

// The list's size as its RTF gives it (\fs20).
constexpr qreal kListPointSize = 10;

// Zoom steps in percent, as browsers and word processors offer them.
constexpr std::array kZoomSteps = {50, 67, 75, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300};

std::size_t NearestStep(int percent) {
  const auto nearest = std::min_element(kZoomSteps.begin(), kZoomSteps.end(),
                                        [percent](int a, int b) { return std::abs(a - percent) < std::abs(b - percent); });
  return static_cast<std::size_t>(std::distance(kZoomSteps.begin(), nearest));
}

}  // namespace

RichOutEdit::RichOutEdit(QWidget* parent) : QPlainTextEdit(parent) {
  // Every document shown is made here, so that one can stay when the next fails to fill.
  setDocument(MakeDocument());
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
  return doc;
}

std::unique_ptr<QTextDocument> RichOutEdit::ShowList(std::unique_ptr<QTextDocument> list,
                                                     std::shared_ptr<const EntryList> entries, const Today& today) {
  std::unique_ptr<QTextDocument> previous(document());
  QTextDocument* next = list.release();
  next->setParent(this);
  next->setDocumentLayout(new QPlainTextDocumentLayout(next));
  // Each costs a pass over every block: made in the font shown, a list needs none.
  if (next->defaultFont() != ZoomedFont()) next->setDefaultFont(ZoomedFont());
  setDocument(next);
  // A fresh caret: the old one's format would otherwise become that of the next typed text.
  setTextCursor(QTextCursor(next));
  previous->disconnect(this);
  previous->setParent(nullptr);
  entries_ = std::move(entries);
  today_ = today;
  // The first edit parts the document from the entries it was built from.
  connect(next, &QTextDocument::contentsChange, this, [this, next] {
    if (document() == next) entries_.reset();
  });
  return previous;
}

QMimeData* RichOutEdit::WholeListMimeData() const {
  if (entries_ != nullptr) return new ui::ListMimeData(entries_, today_);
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
  return new ui::ListMimeData(selected.selection(), ListFont(), ui::ListMimeData::Extent::Selection);
}

bool RichOutEdit::canInsertFromMimeData(const QMimeData* source) const {
  return source->hasHtml() || QPlainTextEdit::canInsertFromMimeData(source);
}

void RichOutEdit::insertFromMimeData(const QMimeData* source) {
  // The plain-text editor would drop the formatting: bold names and italic titles pasted from
  // another list, or moved within this one, keep it.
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
    QPlainTextEdit::dropEvent(event);
  } else {
    event->ignore();
  }
}

}  // namespace torvel::ui
