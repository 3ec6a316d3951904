// SPDX-License-Identifier: MIT
#include "format/pieces.h"

#include "format/dates.h"
#include "format/names.h"
#include "format/rtf_primitives.h"

namespace torvel::detail {

namespace {

// "V" + VL + ". " when VL is not empty (books and chapters).
void WriteVolume(ReferenceSink& out, const TRisEntry& entry) {
  const TextView volume = entry.GetOne(u"VL");
  if (volume.empty()) return;
  out.Write(u'V');
  out.Write(volume);
  out.Write(u". ");
}

// Ordinal(ET) + " ed. " when ET is an integer above 0, else ET + " ed. "; nothing when ET
// is empty (books and chapters).
void WriteEdition(ReferenceSink& out, const TRisEntry& entry) {
  const TextView edition = entry.GetOne(u"ET");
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

// PB, then "; " and CY when both are there (CY alone when PB is empty). Returns whether
// anything was written.
bool WritePublisherAndPlace(ReferenceSink& out, const TRisEntry& entry) {
  const TextView publisher = entry.GetOne(u"PB");
  const TextView place = entry.GetOne(u"CY");
  out.Write(publisher);
  if (!place.empty()) {
    if (!publisher.empty()) out.Write(u"; ");
    out.Write(place);
  }
  return !publisher.empty() || !place.empty();
}

}  // namespace

void WriteNumber(ReferenceSink& out, int number) {
  Text digits;
  AppendInt(digits, number);
  out.Write(digits);
  out.Write(u". ");
}

void WriteOpening(ReferenceSink& out, const TRisEntry& entry, int number, bool authorSlot) {
  WriteNumber(out, number);
  const std::size_t beforeNames = out.Shown();
  FormatNameList(out, entry.GetMany(u"AU"));
  if (authorSlot || out.Shown() != beforeNames) out.Write(u". ");
  out.Write(entry.GetOne(u"TI"));
  out.Write(u". ");
}

void WriteVolumeIssue(ReferenceSink& out, const TRisEntry& entry) {
  const TextView volume = entry.GetOne(u"VL");
  if (volume.empty()) return;
  out.Write(volume);
  const TextView issue = entry.GetOne(u"IS");
  if (!issue.empty()) {
    out.Write(u", ");
    out.Write(issue);
  }
  out.Write(u"; ");
}

void WriteBookTail(ReferenceSink& out, const TRisEntry& entry, bool withTotal) {
  WriteVolume(out, entry);
  if (WriteYear(out, entry)) out.Write(u". ");
  WriteEdition(out, entry);
  const bool publisherOrPlace = WritePublisherAndPlace(out, entry);
  const bool pages = WritePages(out, entry, publisherOrPlace ? u", " : u"", withTotal);
  // A page total such as 350p. brings its own full stop; a second one would double it.
  if (!pages || out.LastShown() != u'.') out.Write(u'.');
}

bool WriteYear(ReferenceSink& out, const TRisEntry& entry) {
  Text year;
  GetYear(entry, year);
  out.Write(year);
  return !year.empty();
}

bool WritePages(ReferenceSink& out, const TRisEntry& entry, TextView separator, bool withTotal) {
  const TextView first = entry.GetOne(u"SP");
  const TextView last = entry.GetOne(u"EP");
  // A range wins over the total, so PG is looked up only when there is no range.
  const bool range = !first.empty() && !last.empty();
  Text pages;
  FormatPages(pages, first, last, withTotal && !range ? entry.GetOne(u"PG") : TextView());
  if (pages.empty()) return false;
  out.Write(separator);
  out.Write(pages);
  return true;
}

}  // namespace torvel::detail
