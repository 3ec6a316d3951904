// SPDX-License-Identifier: MIT
#pragma once
// Character formats kept aside for paragraphs that went into a document as plain text: a long
// list gets its text at once and its bold and italic as its paragraphs come into sight.

#include <QTextCharFormat>
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

class QTextBlock;
class QTextCursor;

namespace torvel::ui {

/// A run of a paragraph and the format it is to get, in code units from the paragraph's start.
struct FormatSpan {
  int start = 0, end = 0;
  int format = 0;  ///< index into the formats the PendingFormats was made with
};

class PendingFormats {
 public:
  /// The formats the spans' indexes name; set once every span is in.
  void SetFormats(std::vector<QTextCharFormat> formats) { formats_ = std::move(formats); }

  /// Keeps the spans of `block`, whose text is `length` code units, and marks the block as
  /// waiting for them (its user state); the spans count from `from`, the block's start.
  void Add(QTextBlock block, int length, std::span<const FormatSpan> spans, int from);
  /// Whether `block` waits for its formats.
  bool Waiting(const QTextBlock& block) const;
  /// Gives `block` its formats through `cursor`, a cursor of its document, if it waits for
  /// them; a block whose length changed since keeps its text as it is. True when it waited.
  bool Apply(QTextBlock block, QTextCursor& cursor);
  /// How many blocks still wait, as far as known: blocks deleted meanwhile still count.
  std::size_t WaitingBlocks() const { return waiting_; }

 private:
  struct Block {
    std::size_t firstSpan = 0, spans = 0;
    int length = 0;
  };
  std::vector<QTextCharFormat> formats_;
  std::vector<Block> blocks_;
  std::vector<FormatSpan> spans_;
  std::size_t waiting_ = 0;
};

}  // namespace torvel::ui
