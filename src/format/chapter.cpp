// SPDX-License-Identifier: MIT
#include "format/formatters.h"

#include "format/names.h"
#include "format/pieces.h"
#include "format/rtf_primitives.h"

namespace torvel {

void FormatChapter(const TRisEntry& entry, const ReferenceContext& ref, ReferenceSink& out) {
  TextView bookTitle = entry.GetOne(u"T2");
  if (bookTitle.empty()) bookTitle = entry.GetOne(u"BT");

  detail::WriteOpening(out, entry, ref.number, true);
  // The editors group is written even without editors or a book title.
  out.Write(u"In : ");
  FormatNameList(out, entry.GetMany(u"A2"));
  out.Write(u", ");
  EditorMark(out);
  out.Write(u' ');
  RtfItalic(out, bookTitle);
  out.Write(u". ");
  detail::WriteBookTail(out, entry, false);
}

}  // namespace torvel
