// SPDX-License-Identifier: MIT
#include "ui/rich_out_edit.h"

#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <memory>

#include "lists/render.h"
#include "richtext/rtf_writer.h"
#include "ui/rich_text_bridge.h"

namespace torvel::ui {

void AddRtfData(const RichDocument &doc, QMimeData &mime) {
  const QByteArray rtf = QByteArray::fromStdString(WriteRtf(doc));
  mime.setData(QStringLiteral("text/rtf"), rtf);
  mime.setData(QStringLiteral("application/rtf"), rtf);
#ifdef Q_OS_WIN
  // The clipboard format word processors on Windows look for.
  mime.setData(QStringLiteral(
                   "application/x-qt-windows-mime;value=\"Rich Text Format\""),
               rtf);
#endif
}

QMimeData *ListMimeData(const RichDocument &doc) {
  auto *mime = new QMimeData;
  AddRtfData(doc, *mime);
  mime->setHtml(QString::fromStdString(RenderHtml(doc)));
  mime->setText(QString::fromStdString(RenderPlainText(doc)));
  return mime;
}

RichOutEdit::RichOutEdit(QWidget *parent) : QPlainTextEdit(parent) {
  // Every document shown is made here, so that one can stay when the next fails
  // to fill.
  setDocument(MakeDocument());
}

QTextDocument *RichOutEdit::MakeDocument() {
  auto *doc = new QTextDocument(this);
  // The plain-text layout lays out blocks as they come into sight and scrolls
  // by line.
  doc->setDocumentLayout(new QPlainTextDocumentLayout(doc));
  doc->setDefaultFont(document()->defaultFont());
  return doc;
}

void RichOutEdit::ReplaceDocument(
    const std::function<void(QTextDocument &)> &fill) {
  QTextDocument *previous = document();
  QTextDocument *next = MakeDocument();
  // Shown while still empty, then filled: the layout then only counts the new
  // blocks, where a full document set into the view is laid out afresh, a text
  // layout made for each block.
  setDocument(next);
  try {
    fill(*next);
  } catch (...) {
    setDocument(previous);
    delete next;
    throw;
  }
  // A fresh caret: the old one's format would otherwise become that of the next
  // typed text.
  setTextCursor(QTextCursor(next));
  delete previous;
}

QMimeData *RichOutEdit::createMimeDataFromSelection() const {
  const QTextCursor selected = textCursor();
  if (selected.hasSelection() && selected.selectionStart() == 0 &&
      selected.selectionEnd() >= document()->characterCount() - 1)
    return ListMimeData(ToRichDocument(*document()));
  // The editor's own data lists only its three formats whatever is added to it,
  // so they are copied into plain mime data beside the RTF.
  const std::unique_ptr<QMimeData> own(
      QPlainTextEdit::createMimeDataFromSelection());
  auto *mime = new QMimeData;
  for (const QString &format : own->formats())
    mime->setData(format, own->data(format));
  // The selection as a document of its own, with the view's defaults for
  // unstyled text.
  QTextDocument selection;
  selection.setDefaultFont(document()->defaultFont());
  QTextCursor(&selection).insertFragment(textCursor().selection());
  AddRtfData(ToRichDocument(selection), *mime);
  return mime;
}

bool RichOutEdit::canInsertFromMimeData(const QMimeData *source) const {
  return source->hasHtml() || QPlainTextEdit::canInsertFromMimeData(source);
}

void RichOutEdit::insertFromMimeData(const QMimeData *source) {
  // The plain-text editor would drop the formatting: bold names and italic
  // titles pasted from another list, or moved within this one, keep it.
  if (source == nullptr || isReadOnly() || !source->hasHtml()) {
    QPlainTextEdit::insertFromMimeData(source);
    return;
  }
  QTextCursor cursor = textCursor();
  cursor.insertFragment(
      QTextDocumentFragment::fromHtml(source->html(), document()));
  setTextCursor(cursor);
  ensureCursorVisible();
}

bool RichOutEdit::IsOwnDrag(const QDropEvent &event) const {
  const QObject *source = event.source();
  return source != nullptr && (source == this || source == viewport());
}

void RichOutEdit::dragEnterEvent(QDragEnterEvent *event) {
  if (IsOwnDrag(*event)) {
    QPlainTextEdit::dragEnterEvent(event);
  } else {
    event->ignore(); // passed on to the window
  }
}

void RichOutEdit::dragMoveEvent(QDragMoveEvent *event) {
  if (IsOwnDrag(*event)) {
    QPlainTextEdit::dragMoveEvent(event);
  } else {
    event->ignore();
  }
}

void RichOutEdit::dropEvent(QDropEvent *event) {
  if (IsOwnDrag(*event)) {
    QPlainTextEdit::dropEvent(event);
  } else {
    event->ignore();
  }
}

} // namespace torvel::ui
