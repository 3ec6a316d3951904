// SPDX-License-Identifier: MIT
#include "format/formatters.h"

#include "format/dates.h"
#include "format/pieces.h"
#include "format/rtf_primitives.h"

namespace torvel {

void FormatNewspaper(const TRisEntry& entry, const ReferenceContext& ref, ReferenceSink& out) {
  TextView paper = entry.GetOne(u"T2");
  if (paper.empty()) paper = entry.GetOne(u"JO");
  const TextView edition = entry.GetOne(u"ED");

  // Unlike most kinds, a newspaper article without authors has no author slot at all.
  detail::WriteOpening(out, entry, ref.number, false);
  RtfItalic(out, paper);
  out.Write(u". ");
  if (!edition.empty()) {
    out.Write(edition);
    out.Write(u" edition; ");
  }
  detail::WriteVolumeIssue(out, entry);
  if (detail::WriteYear(out, entry)) {
    const std::int32_t month = GetMonth(entry);
    const std::int32_t day = GetDay(entry);
    Text date;
    if (month > 0) {
      date += u", ";
      date += MonthName(month);
    }
    if (day > 0) {
      date += u' ';
      AppendInt(date, day);
    }
    date += u", ";
    out.Write(date);
  }
  detail::WritePages(out, entry, u"", false);
  out.Write(u'.');
}

}  // namespace torvel
