// SPDX-License-Identifier: MIT
#pragma once
// The list, or a part of it, for the clipboard: RTF under every name word processors look for,
// HTML and plain text, each made only when a program asks for it, so that copying a long list
// costs the window nothing until it is pasted.

#include <QByteArray>
#include <QMimeData>
#include <QTextDocumentFragment>

#include <array>
#include <memory>
#include <optional>

#include "format/today.h"
#include "records/entry.h"
#include "lists/reference_list.h"
#include "richtext/rich_document.h"

namespace torvel::ui {

class ListMimeData : public QMimeData {
  Q_OBJECT

 public:
  /// A whole unedited list, written from its entries as the command line writes it.
  ListMimeData(std::shared_ptr<const EntryList> entries, const Today& today);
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
  const QByteArray& Rendered(ListFormat format) const;

  std::shared_ptr<const EntryList> entries_;
  Today today_;
  QTextDocumentFragment text_;
  QFont base_;
  Extent extent_ = Extent::WholeList;
  mutable std::optional<RichDocument> doc_;
  mutable std::array<std::optional<QByteArray>, 3> rendered_;
};

}  // namespace torvel::ui
