// SPDX-License-Identifier: MIT
#include "format/formatters.h"
#include "format/names.h"
#include "format/pieces.h"

namespace torvel {

void FormatReport(const TRisEntry& entry, const ReferenceContext& ref, ReferenceSink& out) {
  EntryValues values(entry);
  const TextView agency = values.One(Meaning::CorporateAuthor);
  const TextView reportNo = values.One(Meaning::ReportNumber);
  const TextView publisher = values.One(Meaning::Publisher);

  detail::WriteNumber(out, ref.number);
  // A corporate author is one plain text, neither split into names nor capitalised.
  if (!agency.empty()) {
    out.Write(agency);
  } else {
    FormatNameList(out, values.Many(Meaning::Authors));
  }
  detail::EndPiece(out);
  out.Write(values.One(Meaning::Title));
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
    const TextView place = values.One(Meaning::Place);
    if (!place.empty()) {
      out.Write(u"; ");
      out.Write(place);
    }
    detail::WritePages(out, values, u", ", true);
  }
  out.FullStop();
}

}  // namespace torvel
