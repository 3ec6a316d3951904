// SPDX-License-Identifier: MIT
#include "ui/rich_out_edit.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <memory>

#include "richtext/rtf_writer.h"
#include "ui/rich_text_bridge.h"

namespace torvel::ui {

void AddRtfData(const RichDocument& doc, QMimeData& mime) {
  const QByteArray rtf = QByteArray::fromStdString(WriteRtf(doc));
  mime.setData(QStringLiteral("text/rtf"), rtf);
  mime.setData(QStringLiteral("application/rtf"), rtf);
#ifdef Q_OS_WIN
  // The clipboard format word processors on Windows look for.
  mime.setData(QStringLiteral("application/x-qt-windows-mime;value=\"Rich Text Format\""), rtf);
#endif
}

QMimeData* RichOutEdit::createMimeDataFromSelection() const {
  // The editor's own data lists only its three formats whatever is added to it, so they
  // are copied into plain mime data beside the RTF.
  const std::unique_ptr<QMimeData> own(QTextEdit::createMimeDataFromSelection());
  auto* mime = new QMimeData;
  for (const QString& format : own->formats()) mime->setData(format, own->data(format));
  // The selection as a document of its own, with the view's defaults for unstyled text.
  QTextDocument selection;
  selection.setDefaultFont(document()->defaultFont());
  QTextCursor(&selection).insertFragment(textCursor().selection());
  AddRtfData(ToRichDocument(selection), *mime);
  return mime;
}

bool RichOutEdit::IsOwnDrag(const QDropEvent& event) const {
  const QObject* source = event.source();
  return source != nullptr && (source == this || source == viewport());
}

void RichOutEdit::dragEnterEvent(QDragEnterEvent* event) {
  if (IsOwnDrag(*event)) {
    QTextEdit::dragEnterEvent(event);
  } else {
    event->ignore();  // passed on to the window
  }
}

void RichOutEdit::dragMoveEvent(QDragMoveEvent* event) {
  if (IsOwnDrag(*event)) {
    QTextEdit::dragMoveEvent(event);
  } else {
    event->ignore();
  }
}

void RichOutEdit::dropEvent(QDropEvent* event) {
  if (IsOwnDrag(*event)) {
    QTextEdit::dropEvent(event);
  } else {
    event->ignore();
  }
}

}  // namespace torvel::ui
