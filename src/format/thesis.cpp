// SPDX-License-Identifier: MIT
#include "format/formatters.h"
#include "format/pieces.h"

namespace torvel {

// Writes one thesis reference: number, authors and title (the author slot stopped even when
// empty), publisher and place, the degree (defaulting to "Ph D Thesis"), year, pages, then "
// (unpublished).".
void FormatThesis(const TRisEntry& entry, const ReferenceContext& ref, ReferenceSink& out) {
  EntryValues values(entry);
  TextView degree = values.One(Meaning::Degree);
  if (degree.empty()) degree = u"Ph D Thesis";
  const TextView publisher = values.One(Meaning::Publisher);
  const TextView place = values.One(Meaning::Place);

  detail::WriteOpening(out, values, ref.number, true);
  out.Write(publisher);
  if (!place.empty()) {
    out.Write(u", ");
    out.Write(place);
    detail::EndPiece(out);
  } else if (!publisher.empty()) {
    detail::EndPiece(out);
  }
  out.Write(degree);
  detail::EndPiece(out);
  // The year gets no stop: the pages' ", " follows it directly, or follows the degree's stop when
  // there is no year.
  detail::WriteYear(out, entry);
  detail::WritePages(out, values, u", ", true);
  out.Write(u" (unpublished).");
}

}  // namespace torvel
