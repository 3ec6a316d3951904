// SPDX-License-Identifier: MIT
#include "format/formatters.h"

#include "format/dates.h"
#include "format/names.h"
#include "format/pieces.h"
#include "format/rtf_primitives.h"

namespace torvel {

void FormatChapter(const TRisEntry& entry, int number, Text& out) {
  TextView bookTitle = entry.GetOne(u"T2");
  if (bookTitle.empty()) bookTitle = entry.GetOne(u"BT");

  detail::AppendOpening(out, number, entry, true);
  // The editors group is written even without editors or a book title.
  out += u"In : ";
  AppendNameList(out, entry.GetMany(u"A2"));
  out += u", ";
  out += EditorMark();
  out += u' ';
  AppendRtfItalic(out, bookTitle);
  out += u". ";
  detail::AppendBookTail(out, entry, false);
}

}  // namespace torvel
