// SPDX-License-Identifier: MIT
#pragma once
// The one crossing between the core's texts and documents and Qt's.

#include <QString>

#include "richtext/rich_document.h"
#include "text/text.h"

class QTextDocument;

namespace torvel::ui {

/// The same UTF-16 code units as a QString.
QString ToQString(TextView s);

/// The same UTF-16 code units as a Text.
Text FromQString(const QString& s);

/// Replaces the whole content of `target` with `doc`: one block per paragraph, each run with
/// its bold, italic, underline, font family and size. Runs as one edit and clears the undo
/// history, as loading a new file does.
void FillTextDocument(const RichDocument& doc, QTextDocument& target);

/// The content of `source` as a RichDocument: one paragraph per block, fonts numbered in
/// order of first use; text without an explicit size takes the document's default font
/// size. An empty document has no paragraphs.
RichDocument ToRichDocument(const QTextDocument& source);

}  // namespace torvel::ui
