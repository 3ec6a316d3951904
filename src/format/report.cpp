// SPDX-License-Identifier: MIT
#include "format/formatters.h"

#include "format/dates.h"
#include "format/names.h"
#include "format/pieces.h"
#include "format/rtf_primitives.h"

namespace torvel {

void FormatReport(const TRisEntry& entry, int number, Text& out) {
  const TextView agency = entry.GetOne(u"AG");
  TextView reportNo = entry.GetOne(u"IS");
  if (reportNo.empty()) reportNo = entry.GetOne(u"M1");
  const TextView publisher = entry.GetOne(u"PB");

  detail::AppendNumber(out, number);
  // A corporate author is one plain text, neither split into names nor capitalised.
  if (!agency.empty()) {
    AppendRtfEscape(out, agency);
  } else {
    AppendNameList(out, entry.GetMany(u"AU"));
  }
  out += u". ";
  AppendRtfEscape(out, entry.GetOne(u"TI"));
  out += u". ";
  if (!reportNo.empty()) {
    out += u"Report No. ";
    AppendRtfEscape(out, reportNo);
    out += u". ";
  }
  if (detail::AppendYearPiece(out, entry)) out += u". ";
  // Place and pages belong to the publisher group and are left out without a publisher.
  if (!publisher.empty()) {
    AppendRtfEscape(out, publisher);
    const TextView place = entry.GetOne(u"CY");
    if (!place.empty()) {
      out += u"; ";
      AppendRtfEscape(out, place);
    }
    // A page total such as 88p. brings its own full stop; a second one would double it.
    if (detail::AppendPagesPiece(out, entry, u", ", true) && out.back() == u'.') return;
  }
  out += u'.';
}

}  // namespace torvel
