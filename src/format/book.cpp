// SPDX-License-Identifier: MIT
#include "format/formatters.h"
#include "format/names.h"
#include "format/pieces.h"
#include "format/primitives.h"

namespace torvel {

void FormatBook(const TRisEntry& entry, const ReferenceContext& ref, ReferenceSink& out) {
  EntryValues values(entry);
  const TextView title = values.One(Meaning::Title);
  const TextView volumes = values.One(Meaning::Volumes);

  detail::WriteNumber(out, ref.number);
  if (ref.edited) {
    // An edited book is listed by its editors alone; its authors are not written.
    FormatNameList(out, values.Many(Meaning::Editors));
    out.Write(u", ");
    EditorMark(out);
    out.Write(u' ');
  } else {
    FormatNameList(out, values.Many(Meaning::Authors));
    detail::EndPiece(out);
  }
  RtfItalic(out, title);
  detail::EndPiece(out);
  detail::WriteBookTail(out, values, true);
  if (!volumes.empty()) {
    out.Write(u' ');
    out.Write(volumes);
    out.Write(u"v.");
  }
}

}  // namespace torvel
