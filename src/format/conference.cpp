// SPDX-License-Identifier: MIT
#include "format/dates.h"
#include "format/formatters.h"
#include "format/pieces.h"
#include "format/primitives.h"

namespace torvel {

void FormatConference(const TRisEntry& entry, const ReferenceContext& ref, ReferenceSink& out) {
  EntryValues values(entry);
  const TextView proceedings = values.One(Meaning::Proceedings);
  const TextView conferenceNo = values.One(Meaning::ConferenceNumber);
  const TextView publisher = values.One(Meaning::Publisher);
  const TextView place = values.One(Meaning::Place);
  const TextView host = values.One(Meaning::Host);
  const std::int32_t month = GetMonth(entry);
  const std::int32_t day = GetDay(entry);
  Text year;
  GetYear(entry, year);
  const PageParts pageParts = values.Pages();
  const bool pages = !pageParts.first.empty() || !pageParts.total.empty();

  detail::WriteOpening(out, values, ref.number, true);
  RtfItalic(out, proceedings);
  if (!conferenceNo.empty()) {
    out.Write(u", ");
    // Only a plain number gets a suffix: "5th" as given stays 5th.
    if (const std::int32_t n = StrToIntDef(conferenceNo, 0); n > 0) {
      Text ordinal;
      Ordinal(ordinal, n);
      out.Write(ordinal);
    } else {
      out.Write(conferenceNo);
    }
  }
  if (!host.empty()) {
    detail::EndPiece(out);
    out.Write(host);
    out.Write(u", ");
    if (!place.empty()) {
      out.Write(place);
      out.Write(u", ");
    }
  } else if ((!proceedings.empty() || !conferenceNo.empty()) &&
             (month > 0 || day > 0 || !year.empty() || !publisher.empty() || pages)) {
    // Without the host group its opening ". " is still needed, or the date or the pages
    // would run into the proceedings title or the conference number.
    detail::EndPiece(out);
  }
  if (month > 0 || day > 0) {
    out.Write(MonthName(month));
    if (day > 0) {
      Text digits(u" ");
      AppendInt(digits, day);
      out.Write(digits);
    }
    out.Write(u", ");
  }
  if (!year.empty()) {
    out.Write(year);
    detail::EndPiece(out);
  }
  if (!publisher.empty()) {
    out.Write(publisher);
    if (!place.empty()) {
      out.Write(u"; ");
      out.Write(place);
    }
    detail::EndPiece(out);
  }
  if (detail::WritePages(out, values, u"", false)) out.FullStop();
}

}  // namespace torvel
