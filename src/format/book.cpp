// SPDX-License-Identifier: MIT
#include "format/formatters.h"

#include "format/dates.h"
#include "format/names.h"
#include "format/pieces.h"
#include "format/rtf_primitives.h"

namespace torvel {

void FormatBook(const TRisEntry& entry, int number, bool edited, Text& out) {
  TextView title = entry.GetOne(u"TI");
  if (title.empty()) title = entry.GetOne(u"T1");
  const TextView volumes = entry.GetOne(u"NV");

  detail::AppendNumber(out, number);
  if (edited) {
    // An edited book is listed by its editors alone; its authors are not written.
    AppendNameList(out, entry.GetMany(u"A2"));
    out += u", ";
    out += EditorMark();
    out += u' ';
  } else {
    AppendNameList(out, entry.GetMany(u"AU"));
    out += u". ";
  }
  AppendRtfItalic(out, title);
  out += u". ";
  detail::AppendBookTail(out, entry, true);
  if (!volumes.empty()) {
    out += u' ';
    AppendRtfEscape(out, volumes);
    out += u"v.";
  }
}

}  // namespace torvel
