// SPDX-License-Identifier: MIT
#include "format/dates.h"
#include "format/formatters.h"
#include "format/pieces.h"
#include "format/primitives.h"

namespace torvel {

// Writes one newspaper article reference: number, any authors and title (with no stop when there
// are no authors), the paper in italics, the edition, volume and issue, the dated year, then
// pages. An edition keeping its own foreign word ("2. Aufl.") is closed by "; " alone instead of "
// edition; ".
void FormatNewspaper(const TRisEntry& entry, const ReferenceContext& ref, ReferenceSink& out) {
  EntryValues values(entry);
  const TextView paper = values.One(Meaning::Newspaper);
  bool ownWord = false;
  const TextView edition = detail::EditionWithoutWord(values.One(Meaning::NewspaperEdition), ownWord);

  // Unlike most kinds, a newspaper article without authors has no author slot at all.
  detail::WriteOpening(out, values, ref.number, false);
  RtfItalic(out, paper);
  detail::EndPiece(out);
  if (!edition.empty()) {
    out.Write(edition);
    out.Write(ownWord ? u"; " : u" edition; ");
  }
  detail::WriteVolumeIssue(out, values);
  // Month and day follow only a year, each only when above 0, and ", " always closes the date, so
  // pages need no separator of their own.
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
  detail::WritePages(out, values, u"", false);
  out.FullStop();
}

}  // namespace torvel
