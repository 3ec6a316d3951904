// SPDX-License-Identifier: MIT
#include "format/formatters.h"

#include "format/dates.h"
#include "format/pieces.h"
#include "format/rtf_primitives.h"

namespace torvel {

void FormatConference(const TRisEntry& entry, int number, Text& out) {
  TextView proceedings = entry.GetOne(u"C3");
  if (proceedings.empty()) proceedings = entry.GetOne(u"T2");
  const TextView conferenceNo = entry.GetOne(u"M1");
  const TextView publisher = entry.GetOne(u"PB");
  const TextView place = entry.GetOne(u"CY");
  TextView host = entry.GetOne(u"A3");
  if (host.empty()) host = publisher;
  const std::int32_t month = GetMonth(entry);
  const std::int32_t day = GetDay(entry);

  detail::AppendOpening(out, number, entry, true);
  AppendRtfItalic(out, proceedings);
  if (!conferenceNo.empty()) {
    out += u", ";
    const std::int32_t n = StrToIntDef(conferenceNo, 0);
    // Only a plain number gets a suffix: "5th" as given stays 5th.
    if (n > 0) {
      AppendOrdinal(out, n);
    } else {
      AppendRtfEscape(out, conferenceNo);
    }
  }
  std::size_t separatorEnd = 0;
  if (!host.empty()) {
    out += u". ";
    AppendRtfEscape(out, host);
    out += u", ";
    if (!place.empty()) {
      AppendRtfEscape(out, place);
      out += u", ";
    }
  } else if (!proceedings.empty() || !conferenceNo.empty()) {
    // Without the host group its opening ". " is still needed, or the date or the pages
    // would run into the proceedings title or the conference number. It is taken back
    // below when nothing follows.
    out += u". ";
    separatorEnd = out.size();
  }
  if (month > 0 || day > 0) {
    AppendRtfEscape(out, MonthName(month));
    if (day > 0) {
      out += u' ';
      AppendInt(out, day);
    }
    out += u", ";
  }
  if (detail::AppendYearPiece(out, entry)) out += u". ";
  if (!publisher.empty()) {
    AppendRtfEscape(out, publisher);
    if (!place.empty()) {
      out += u"; ";
      AppendRtfEscape(out, place);
    }
    out += u". ";
  }
  if (detail::AppendPagesPiece(out, entry, u"", false)) {
    out += u'.';
  } else if (separatorEnd == out.size()) {
    out.pop_back();  // the ". " written above, with nothing after it
    out.pop_back();
  }
}

}  // namespace torvel
