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
// is empty (books and chapters). An edition that says so itself gets no second "ed.".
void WriteEdition(ReferenceSink& out, EntryValues& values) {
  bool ownWord = false;
  const TextView edition = EditionWithoutWord(values.One(Meaning::Edition), ownWord);
  if (edition.empty()) return;
  if (ownWord) {
    out.Write(edition);
    out.Write(u' ');
    return;
  }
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

TextView EditionWithoutWord(TextView edition, bool& ownWord) {
  ownWord = false;
  TextView text = TrimView(edition);
  while (!text.empty() && (text.back() == u'.' || IsTrimmable(text.back()))) text.remove_suffix(1);
  const std::size_t space = text.find_last_of(u' ');
  const TextView word = space == TextView::npos ? text : text.substr(space + 1);
  const TextView before = space == TextView::npos ? TextView() : TrimView(text.substr(0, space));
  for (const TextView english : {u"ed", u"edn", u"edition"})
    if (SameTextAscii(word, english)) return before;
  for (const TextView other : {u"Aufl", u"Auflage", u"\u00E9d", u"\u00E9dition", u"edici\u00F3n", u"edizione"})
    if (SameTextAscii(word, other)) {
      ownWord = true;
      return TrimView(edition);
    }
  return TrimView(edition);
}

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
  const auto [first, last, written] = values.Pages();
  // A range wins over the total, so PG is looked up only when there is no range. A total
  // written where the pages go is shown as one wherever it stands.
  const bool range = !first.empty() && !last.empty();
  TextView total = written;
  if (total.empty() && withTotal && !range) {
    total = values.One(Meaning::PageTotal);
    if (const TextView count = PageCountOf(total); !count.empty()) total = count;  // "350 p."
  }
  Text pages;
  FormatPages(pages, first, last, total);
  if (pages.empty()) return false;
  out.Write(separator);
  out.Write(pages);
  return true;
}

}  // namespace torvel::detail
