// SPDX-License-Identifier: MIT
#include "format/formatters.h"
#include "format/names.h"
#include "format/pieces.h"
#include "format/primitives.h"

namespace torvel {

void FormatChapter(const TRisEntry& entry, const ReferenceContext& ref, ReferenceSink& out) {
  EntryValues values(entry);
  const TextView bookTitle = values.One(Meaning::BookTitle);

  detail::WriteOpening(out, values, ref.number, true);
  // The editors group is written even without editors or a book title.
  out.Write(u"In : ");
  FormatNameList(out, values.Many(Meaning::Editors));
  out.Write(u", ");
  EditorMark(out);
  out.Write(u' ');
  RtfItalic(out, bookTitle);
  detail::EndPiece(out);
  detail::WriteBookTail(out, values, false);
}

}  // namespace torvel
