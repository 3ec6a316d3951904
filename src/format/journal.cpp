// SPDX-License-Identifier: MIT
#include "format/dates.h"
#include "format/formatters.h"
#include "format/pieces.h"
#include "format/primitives.h"

namespace torvel {

void FormatJournal(const TRisEntry& entry, const ReferenceContext& ref, ReferenceSink& out) {
  EntryValues values(entry);
  detail::WriteOpening(out, values, ref.number, true);
  RtfItalic(out, values.One(Meaning::Journal));
  detail::EndPiece(out);
  detail::WriteVolumeIssue(out, values);
  // The month is written only after a year that WriteYear reports as written, so a month without a
  // year is dropped.
  if (detail::WriteYear(out, entry)) {
    const std::int32_t month = GetMonth(entry);
    // GetMonth returns 0 both when there is no month and when the month is above 12.
    if (month > 0) {
      out.Write(u", ");
      out.Write(MonthName(month));
    }
    out.Write(u", ");
  }
  detail::WritePages(out, values, u"", false);
  // The full stop is written whether or not any pages were.
  out.FullStop();
}

}  // namespace torvel
