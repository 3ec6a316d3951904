// SPDX-License-Identifier: MIT
#include "format/formatters.h"

#include "format/names.h"
#include "format/pieces.h"
#include "format/rtf_primitives.h"

namespace torvel {

void FormatBook(const TRisEntry& entry, const ReferenceContext& ref, ReferenceSink& out) {
  TextView title = entry.GetOne(u"TI");
  if (title.empty()) title = entry.GetOne(u"T1");
  const TextView volumes = entry.GetOne(u"NV");

  detail::WriteNumber(out, ref.number);
  if (ref.edited) {
    // An edited book is listed by its editors alone; its authors are not written.
    FormatNameList(out, entry.GetMany(u"A2"));
    out.Write(u", ");
    EditorMark(out);
    out.Write(u' ');
  } else {
    FormatNameList(out, entry.GetMany(u"AU"));
    out.Write(u". ");
  }
  RtfItalic(out, title);
  out.Write(u". ");
  detail::WriteBookTail(out, entry, true);
  if (!volumes.empty()) {
    out.Write(u' ');
    out.Write(volumes);
    out.Write(u"v.");
  }
}

}  // namespace torvel
