// SPDX-License-Identifier: MIT
#include "ui/pending_formats.h"

#include <QTextBlock>
#include <QTextCursor>

namespace torvel::ui {

void PendingFormats::Add(QTextBlock block, int length, std::span<const FormatSpan> spans, int from) {
  // The block's user state is the index of its entry: it goes with the block through edits
  // elsewhere, and a block split off it starts without one.
  block.setUserState(static_cast<int>(blocks_.size()));
  blocks_.push_back({spans_.size(), spans.size(), length});
  for (const FormatSpan& span : spans) spans_.push_back({span.start - from, span.end - from, span.format});
  ++waiting_;
}

bool PendingFormats::Waiting(const QTextBlock& block) const {
  const int state = block.userState();
  return state >= 0 && static_cast<std::size_t>(state) < blocks_.size();
}

bool PendingFormats::Apply(QTextBlock block, QTextCursor& cursor) {
  if (!Waiting(block)) return false;
  const Block& entry = blocks_[static_cast<std::size_t>(block.userState())];
  block.setUserState(-1);
  --waiting_;
  // The length without the block's separator. Edits reach a block only once it has its
  // formats; one that changed anyway is better plain than styled in the wrong places.
  if (block.length() - 1 != entry.length) return true;
  const int at = block.position();
  for (std::size_t i = entry.firstSpan; i < entry.firstSpan + entry.spans; ++i) {
    const FormatSpan& span = spans_[i];
    cursor.setPosition(at + span.start);
    cursor.setPosition(at + span.end, QTextCursor::KeepAnchor);
    cursor.setCharFormat(formats_[static_cast<std::size_t>(span.format)]);
  }
  return true;
}

}  // namespace torvel::ui
