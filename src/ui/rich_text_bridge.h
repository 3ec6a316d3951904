// SPDX-License-Identifier: MIT
#pragma once
// The one crossing between the core's texts and documents and Qt's.

#include <QString>
#include <QTextCursor>

#include <span>
#include <utility>
#include <vector>

#include "richtext/rich_document.h"
#include "text/text.h"

class QTextDocument;

namespace torvel::ui {

/// The same UTF-16 code units as a QString.
QString ToQString(TextView s);

/// The same UTF-16 code units as a Text.
Text FromQString(const QString& s);

/// Appends paragraphs of styled runs to an empty QTextDocument, one block each, every run
/// with its bold, italic, underline, font family and size; fonts are numbered as in `fonts`.
/// Line ends inside a run become line breaks. The fill is one edit that leaves no undo
/// history; text is inserted many paragraphs at a time, so only Finish shows the last ones.
class TextDocumentWriter {
 public:
  /// Whether every run gets its size, or the size of the first run is left to the
  /// document's default font (which a view can then scale at once).
  enum class Sizes { Explicit, LeaveListSizeToDefault };

  TextDocumentWriter(QTextDocument& target, const RichDocument& fonts, Sizes sizes = Sizes::Explicit);
  ~TextDocumentWriter();
  TextDocumentWriter(const TextDocumentWriter&) = delete;
  TextDocumentWriter& operator=(const TextDocumentWriter&) = delete;

  void AddParagraph(std::span<const Run> runs);
  /// Inserts what is left and ends the edit.
  void Finish();

 private:
  struct Span {
    int start, end;  ///< in pending_
    std::size_t format;
  };
  std::size_t FormatIndex(const RunFormat& format, bool cjk);
  void AddText(TextView text, std::size_t format);
  void Flush();
  void Close();

  QTextCursor cursor_;
  const RichDocument& fonts_;
  Sizes sizes_;
  int defaultHalfPoints_ = 0;  ///< runs of this size take the document's default
  bool open_ = true;
  bool first_ = true;
  std::size_t base_ = 0;  ///< the format most text has: inserted with the text, no span
  std::vector<std::pair<std::pair<RunFormat, bool>, QTextCharFormat>> formats_;
  QString pending_;
  std::vector<Span> spans_;
};

/// Replaces the whole content of `target` with `doc` through a TextDocumentWriter. Clears the
/// undo history, as loading a new file does.
void FillTextDocument(const RichDocument& doc, QTextDocument& target);

/// The content of `source` as a RichDocument: one paragraph per block, fonts numbered in
/// order of first use; text without an explicit font or size takes those of `base`. An
/// empty document has no paragraphs.
RichDocument ToRichDocument(const QTextDocument& source, const QFont& base);

/// The same with the document's default font as the base.
RichDocument ToRichDocument(const QTextDocument& source);

}  // namespace torvel::ui
