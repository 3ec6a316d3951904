// SPDX-License-Identifier: MIT
#include "format/formatters.h"

#include "format/names.h"
#include "format/pieces.h"

namespace torvel {

void FormatReport(const TRisEntry& entry, const ReferenceContext& ref, ReferenceSink& out) {
  EntryValues values(entry);
  const TextView agency = values.One(u"AG");
  TextView reportNo = values.One(u"IS");
  if (reportNo.empty()) reportNo = values.One(u"M1");
  const TextView publisher = values.One(u"PB");

  detail::WriteNumber(out, ref.number);
  // A corporate author is one plain text, neither split into names nor capitalised.
  if (!agency.empty()) {
    out.Write(agency);
  } else {
    FormatNameList(out, values.Many(Slot::Authors));
  }
  detail::EndPiece(out);
  out.Write(values.One(Slot::Title));
  detail::EndPiece(out);
  if (!reportNo.empty()) {
    out.Write(u"Report No. ");
    out.Write(reportNo);
    detail::EndPiece(out);
  }
  if (detail::WriteYear(out, entry)) detail::EndPiece(out);
  // Place and pages belong to the publisher group and are left out without a publisher.
  if (!publisher.empty()) {
    out.Write(publisher);
    const TextView place = values.One(Slot::Place);
    if (!place.empty()) {
      out.Write(u"; ");
      out.Write(place);
    }
    detail::WritePages(out, values, u", ", true);
  }
  out.FullStop();
}

}  // namespace torvel
