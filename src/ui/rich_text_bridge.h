// SPDX-License-Identifier: MIT
#pragma once
// The one crossing between the core's texts and documents and Qt's.

#include <QString>
#include <QTextCursor>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "richtext/rich_document.h"
#include "text/text.h"
#include "ui/pending_formats.h"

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
/// Paragraphs after the first `formattedAtOnce` go in with the first run's format only: the
/// formats of their other runs are kept for later, in PendingFormats.
class TextDocumentWriter {
 public:
  /// Whether every run gets its size, or the size of the first run is left to the
  /// document's default font (which a view can then scale at once).
  enum class Sizes { Explicit, LeaveListSizeToDefault };

  TextDocumentWriter(QTextDocument& target, const RichDocument& fonts, Sizes sizes = Sizes::Explicit,
                     std::size_t formattedAtOnce = SIZE_MAX);
  ~TextDocumentWriter();
  TextDocumentWriter(const TextDocumentWriter&) = delete;
  TextDocumentWriter& operator=(const TextDocumentWriter&) = delete;

  void AddParagraph(std::span<const Run> runs);
  /// Inserts what is left and ends the edit.
  void Finish();
  /// After Finish: the formats kept for later, or null when every paragraph has its own.
  std::unique_ptr<PendingFormats> TakePendingFormats();

 private:
  std::size_t FormatIndex(const RunFormat& format, bool cjk);
  void AddText(TextView text, std::size_t format);
  void Flush();
  void Close();

  QTextCursor cursor_;
  const RichDocument& fonts_;
  Sizes sizes_;
  std::size_t formattedAtOnce_;
  int defaultHalfPoints_ = 0;  ///< runs of this size take the document's default
  bool open_ = true;
  std::size_t paragraphs_ = 0;  ///< added so far
  std::size_t base_ = 0;        ///< the format most text has: inserted with the text, no span
  std::vector<std::pair<std::pair<RunFormat, bool>, QTextCharFormat>> formats_;
  QString pending_;
  std::vector<FormatSpan> spans_;  ///< in pending_
  // The paragraphs in pending_: where each starts in it and in spans_.
  std::vector<std::pair<int, std::size_t>> pendingParagraphs_;
  std::unique_ptr<PendingFormats> later_;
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
