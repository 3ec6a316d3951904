// SPDX-License-Identifier: MIT
#pragma once
// The list, or a part of it, for the clipboard: RTF under every name word processors look for,
// HTML and plain text. A whole unedited list is written on a thread of its own from the moment
// it is copied, so that a program pasting it gets it without holding up the window; a part is
// made only when a program asks for it.

#include <QByteArray>
#include <QMimeData>
#include <QTextDocumentFragment>
#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "format/today.h"
#include "lists/reference_list.h"
#include "records/entry.h"
#include "richtext/rich_document.h"

namespace torvel::ui {

/// The RTF, HTML and text of a whole list written from its entries, as the command line writes
/// them, on threads of their own. They are kept packed (zstd, about a fifth of their size), so a
/// copied list costs little memory while it is on the clipboard, and unpacked when asked for.
class ListRendering {
 public:
  /// Starts writing.
  ListRendering(std::shared_ptr<const EntryList> entries, const Today& today);
  /// Stops the writing and waits for its thread.
  ~ListRendering();
  ListRendering(const ListRendering&) = delete;
  ListRendering& operator=(const ListRendering&) = delete;

  /// Whether this is the list of `entries` (the same object).
  bool Of(const std::shared_ptr<const EntryList>& entries) const { return entries == entries_; }
  /// The bytes of `format`, once written (empty if memory ran out).
  QByteArray Bytes(ListFormat format);

 private:
  struct Packed {
    QByteArray bytes;
    qsizetype size = 0;  ///< unpacked
  };
  /// The list in `format`, packed; throws Stopped when told to stop.
  Packed Write(ListFormat format) const;
  void Run(ListFormat format);

  std::shared_ptr<const EntryList> entries_;
  Today today_;
  std::mutex mutex_;
  std::condition_variable written_;
  std::array<std::optional<Packed>, 3> packed_;  ///< by ListFormat, under mutex_
  std::atomic<bool> stop_ = false;
  std::atomic<int> awaited_ = -1;  ///< the format a paste waits for, or -1
  std::vector<std::thread> threads_;
};

class ListMimeData : public QMimeData {
  Q_OBJECT

 public:
  /// A whole unedited list, as `rendering` writes it.
  explicit ListMimeData(std::shared_ptr<ListRendering> rendering);
  /// Styled text copied out of a view whose list is in `base`'s font and size: the whole list,
  /// whose text ends in a line end as the list's does, or a selection, which ends where it ends.
  enum class Extent { WholeList, Selection };
  ListMimeData(const QTextDocumentFragment& text, const QFont& base, Extent extent);
  ~ListMimeData() override;

  QStringList formats() const override;
  bool hasFormat(const QString& mimeType) const override;

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

 private:
  /// The bytes of `format`, made on the first request.
  QByteArray Rendered(ListFormat format) const;

  std::shared_ptr<ListRendering> rendering_;
  QTextDocumentFragment text_;
  QFont base_;
  Extent extent_ = Extent::WholeList;
  mutable std::optional<RichDocument> doc_;
  mutable std::array<std::optional<QByteArray>, 3> rendered_;
};

}  // namespace torvel::ui
