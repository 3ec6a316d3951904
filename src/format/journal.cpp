// SPDX-License-Identifier: MIT
#include "format/formatters.h"

#include "format/dates.h"
#include "format/pieces.h"
#include "format/rtf_primitives.h"

namespace torvel {

void FormatJournal(const TRisEntry& entry, int number, Text& out) {
  TextView source = entry.GetOne(u"JO");
  if (source.empty()) source = entry.GetOne(u"JF");

  detail::AppendOpening(out, number, entry, true);
  AppendRtfItalic(out, source);
  out += u". ";
  detail::AppendVolumeIssuePiece(out, entry);
  if (detail::AppendYearPiece(out, entry)) {
    const std::int32_t month = GetMonth(entry);
    if (month > 0) {
      out += u", ";
      AppendRtfEscape(out, MonthName(month));
    }
    out += u", ";
  }
  detail::AppendPagesPiece(out, entry, u"", false);
  out += u'.';
}

}  // namespace torvel
