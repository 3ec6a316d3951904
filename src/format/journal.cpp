// SPDX-License-Identifier: MIT
#include "format/formatters.h"

#include "format/dates.h"
#include "format/pieces.h"
#include "format/rtf_primitives.h"

namespace torvel {

void FormatJournal(const TRisEntry& entry, const ReferenceContext& ref, ReferenceSink& out) {
  TextView source = entry.GetOne(u"JO");
  if (source.empty()) source = entry.GetOne(u"JF");

  detail::WriteOpening(out, entry, ref.number, true);
  RtfItalic(out, source);
  out.Write(u". ");
  detail::WriteVolumeIssue(out, entry);
  if (detail::WriteYear(out, entry)) {
    const std::int32_t month = GetMonth(entry);
    if (month > 0) {
      out.Write(u", ");
      out.Write(MonthName(month));
    }
    out.Write(u", ");
  }
  detail::WritePages(out, entry, u"", false);
  out.Write(u'.');
}

}  // namespace torvel
