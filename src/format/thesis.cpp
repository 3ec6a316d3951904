// SPDX-License-Identifier: MIT
#include "format/formatters.h"

#include "format/pieces.h"

namespace torvel {

void FormatThesis(const TRisEntry& entry, const ReferenceContext& ref, ReferenceSink& out) {
  TextView degree = entry.GetOne(u"M3");
  if (degree.empty()) degree = u"Ph D Thesis";
  const TextView publisher = entry.GetOne(u"PB");
  const TextView place = entry.GetOne(u"CY");

  detail::WriteOpening(out, entry, ref.number, true);
  out.Write(publisher);
  if (!place.empty()) {
    out.Write(u", ");
    out.Write(place);
    out.Write(u". ");
  } else if (!publisher.empty()) {
    out.Write(u". ");
  }
  out.Write(degree);
  out.Write(u". ");
  detail::WriteYear(out, entry);
  detail::WritePages(out, entry, u", ", true);
  out.Write(u" (unpublished).");
}

}  // namespace torvel
