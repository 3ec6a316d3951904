// SPDX-License-Identifier: MIT
#include "format/formatters.h"

#include "format/dates.h"
#include "format/pieces.h"
#include "format/rtf_primitives.h"

namespace torvel {

void FormatNewspaper(const TRisEntry& entry, int number, Text& out) {
  TextView paper = entry.GetOne(u"T2");
  if (paper.empty()) paper = entry.GetOne(u"JO");
  const TextView edition = entry.GetOne(u"ED");

  // Unlike most kinds, a newspaper article without authors has no author slot at all.
  detail::AppendOpening(out, number, entry, false);
  AppendRtfItalic(out, paper);
  out += u". ";
  if (!edition.empty()) {
    AppendRtfEscape(out, edition);
    out += u" edition; ";
  }
  detail::AppendVolumeIssuePiece(out, entry);
  if (detail::AppendYearPiece(out, entry)) {
    const std::int32_t month = GetMonth(entry);
    const std::int32_t day = GetDay(entry);
    if (month > 0) {
      out += u", ";
      AppendRtfEscape(out, MonthName(month));
    }
    if (day > 0) {
      out += u' ';
      AppendInt(out, day);
    }
    out += u", ";
  }
  detail::AppendPagesPiece(out, entry, u"", false);
  out += u'.';
}

}  // namespace torvel
