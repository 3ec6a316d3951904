// SPDX-License-Identifier: MIT
#include "format/formatters.h"

#include "format/names.h"
#include "format/pieces.h"

namespace torvel {

void FormatReport(const TRisEntry& entry, const ReferenceContext& ref, ReferenceSink& out) {
  const TextView agency = entry.GetOne(u"AG");
  TextView reportNo = entry.GetOne(u"IS");
  if (reportNo.empty()) reportNo = entry.GetOne(u"M1");
  const TextView publisher = entry.GetOne(u"PB");

  detail::WriteNumber(out, ref.number);
  // A corporate author is one plain text, neither split into names nor capitalised.
  if (!agency.empty()) {
    out.Write(agency);
  } else {
    FormatNameList(out, entry.GetMany(u"AU"));
  }
  out.Write(u". ");
  out.Write(entry.GetOne(u"TI"));
  out.Write(u". ");
  if (!reportNo.empty()) {
    out.Write(u"Report No. ");
    out.Write(reportNo);
    out.Write(u". ");
  }
  if (detail::WriteYear(out, entry)) out.Write(u". ");
  // Place and pages belong to the publisher group and are left out without a publisher.
  if (!publisher.empty()) {
    out.Write(publisher);
    const TextView place = entry.GetOne(u"CY");
    if (!place.empty()) {
      out.Write(u"; ");
      out.Write(place);
    }
    // A page total such as 88p. brings its own full stop; a second one would double it.
    if (detail::WritePages(out, entry, u", ", true) && out.LastShown() == u'.') return;
  }
  out.Write(u'.');
}

}  // namespace torvel
