// SPDX-License-Identifier: MIT
#include "format/formatters.h"

#include "format/dates.h"
#include "format/pieces.h"
#include "format/rtf_primitives.h"

namespace torvel {

void FormatThesis(const TRisEntry& entry, int number, Text& out) {
  TextView degree = entry.GetOne(u"M3");
  if (degree.empty()) degree = u"Ph D Thesis";
  const TextView publisher = entry.GetOne(u"PB");
  const TextView place = entry.GetOne(u"CY");

  detail::AppendOpening(out, number, entry, true);
  AppendRtfEscape(out, publisher);
  if (!place.empty()) {
    out += u", ";
    AppendRtfEscape(out, place);
    out += u". ";
  } else if (!publisher.empty()) {
    out += u". ";
  }
  AppendRtfEscape(out, degree);
  out += u". ";
  detail::AppendYearPiece(out, entry);
  detail::AppendPagesPiece(out, entry, u", ", true);
  out += u" (unpublished).";
}

}  // namespace torvel
