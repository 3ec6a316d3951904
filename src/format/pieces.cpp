// SPDX-License-Identifier: MIT
#include "format/pieces.h"

#include "format/dates.h"
#include "format/names.h"
#include "format/primitives.h"

namespace torvel::detail {

namespace {

// "V" + VL + ". " when VL is not empty (books and chapters).
void WriteVolume(ReferenceSink& out, EntryValues& values) {
  const TextView volume = values.One(Meaning::Volume);
  if (volume.empty()) return;
  out.Write(u'V');
  out.Write(volume);
  EndPiece(out);
}

// Ordinal(ET) + " ed. " when ET is an integer above 0, else ET + " ed. "; nothing when ET
// is empty (books and chapters).
void WriteEdition(ReferenceSink& out, EntryValues& values) {
  const TextView edition = values.One(Meaning::Edition);
  if (edition.empty()) return;
  const std::int32_t n = StrToIntDef(edition, 0);
  if (n > 0) {
    Text ordinal;
    Ordinal(ordinal, n);
    out.Write(ordinal);
  } else {
    out.Write(edition);
  }
  out.Write(u" ed. ");
}

// PB, then "; " and the place when both are there (the place alone when PB is empty).
// Returns whether anything was written.
bool WritePublisherAndPlace(ReferenceSink& out, EntryValues& values) {
  const TextView publisher = values.One(Meaning::Publisher);
  const TextView place = values.One(Meaning::Place);
  out.Write(publisher);
  if (!place.empty()) {
    if (!publisher.empty()) out.Write(u"; ");
    out.Write(place);
  }
  return !publisher.empty() || !place.empty();
}

}  // namespace

void EndPiece(ReferenceSink& out) {
  // FullStop, with its space in the same piece.
  out.Write(ReferenceSink::EndsSentence(out.LastShown()) ? TextView(u" ") : TextView(u". "));
}

void WriteNumber(ReferenceSink& out, int number) {
  Text opening;
  AppendInt(opening, number);
  opening += u". ";
  out.Write(opening);
}

void WriteOpening(ReferenceSink& out, EntryValues& values, int number, bool authorSlot) {
  WriteNumber(out, number);
  const std::size_t beforeNames = out.Shown();
  FormatNameList(out, values.Many(Meaning::Authors));
  if (authorSlot || out.Shown() != beforeNames) EndPiece(out);
  out.Write(values.One(Meaning::Title));
  EndPiece(out);
}

void WriteVolumeIssue(ReferenceSink& out, EntryValues& values) {
  const TextView volume = values.One(Meaning::Volume);
  if (volume.empty()) return;
  out.Write(volume);
  const TextView issue = values.One(Meaning::Issue);
  if (!issue.empty()) {
    out.Write(u", ");
    out.Write(issue);
  }
  out.Write(u"; ");
}

void WriteBookTail(ReferenceSink& out, EntryValues& values, bool withTotal) {
  WriteVolume(out, values);
  if (WriteYear(out, values.Entry())) EndPiece(out);
  WriteEdition(out, values);
  const bool publisherOrPlace = WritePublisherAndPlace(out, values);
  WritePages(out, values, publisherOrPlace ? u", " : u"", withTotal);
  out.FullStop();
}

bool WriteYear(ReferenceSink& out, const TRisEntry& entry) {
  Text year;
  GetYear(entry, year);
  out.Write(year);
  return !year.empty();
}

bool WritePages(ReferenceSink& out, EntryValues& values, TextView separator, bool withTotal) {
  const auto [first, last] = values.Pages();
  // A range wins over the total, so PG is looked up only when there is no range.
  const bool range = !first.empty() && !last.empty();
  Text pages;
  FormatPages(pages, first, last, withTotal && !range ? values.One(Meaning::PageTotal) : TextView());
  if (pages.empty()) return false;
  out.Write(separator);
  out.Write(pages);
  return true;
}

}  // namespace torvel::detail
