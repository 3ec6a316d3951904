// SPDX-License-Identifier: MIT
#include "format/pieces.h"

#include "format/dates.h"
#include "format/names.h"
#include "format/rtf_primitives.h"

namespace torvel::detail {

void AppendNumber(Text& out, int number) {
  AppendInt(out, number);
  out += u". ";
}

void AppendVolumePiece(Text& out, const TRisEntry& entry) {
  const TextView volume = entry.GetOne(u"VL");
  if (volume.empty()) return;
  out += u'V';
  AppendRtfEscape(out, volume);
  out += u". ";
}

void AppendEditionPiece(Text& out, const TRisEntry& entry) {
  const TextView edition = entry.GetOne(u"ET");
  if (edition.empty()) return;
  const std::int32_t n = StrToIntDef(edition, 0);
  if (n > 0) {
    AppendOrdinal(out, n);
  } else {
    AppendRtfEscape(out, edition);
  }
  out += u" ed. ";
}

bool AppendPublisherAndPlace(Text& out, const TRisEntry& entry) {
  const TextView publisher = entry.GetOne(u"PB");
  const TextView place = entry.GetOne(u"CY");
  AppendRtfEscape(out, publisher);
  if (!place.empty()) {
    if (!publisher.empty()) out += u"; ";
    AppendRtfEscape(out, place);
  }
  return !publisher.empty() || !place.empty();
}

void AppendOpening(Text& out, int number, const TRisEntry& entry, bool authorSlot) {
  AppendNumber(out, number);
  const std::size_t beforeNames = out.size();
  AppendNameList(out, entry.GetMany(u"AU"));
  if (authorSlot || out.size() != beforeNames) out += u". ";
  AppendRtfEscape(out, entry.GetOne(u"TI"));
  out += u". ";
}

void AppendVolumeIssuePiece(Text& out, const TRisEntry& entry) {
  const TextView volume = entry.GetOne(u"VL");
  if (volume.empty()) return;
  AppendRtfEscape(out, volume);
  const TextView issue = entry.GetOne(u"IS");
  if (!issue.empty()) {
    out += u", ";
    AppendRtfEscape(out, issue);
  }
  out += u"; ";
}

void AppendBookTail(Text& out, const TRisEntry& entry, bool withTotal) {
  AppendVolumePiece(out, entry);
  if (AppendYearPiece(out, entry)) out += u". ";
  AppendEditionPiece(out, entry);
  const bool publisherOrPlace = AppendPublisherAndPlace(out, entry);
  const bool pages = AppendPagesPiece(out, entry, publisherOrPlace ? u", " : u"", withTotal);
  // A page total such as 350p. brings its own full stop; a second one would double it.
  if (!pages || out.back() != u'.') out += u'.';
}

bool AppendYearPiece(Text& out, const TRisEntry& entry) {
  const std::size_t start = out.size();
  AppendYear(out, entry);
  // A year is digits or the first four characters of the date text; only the latter can
  // hold a character that RTF reserves, and it is short.
  for (std::size_t i = start; i < out.size(); ++i) {
    const char16_t c = out[i];
    if (c == u'\\' || c == u'{' || c == u'}' || c == u'\r' || c == u'\n') {
      const Text raw = out.substr(start);
      out.resize(start);
      AppendRtfEscape(out, raw);
      break;
    }
  }
  return out.size() != start;
}

bool AppendPagesPiece(Text& out, const TRisEntry& entry, TextView separator, bool withTotal) {
  const std::size_t start = out.size();
  out += separator;
  const std::size_t pages = out.size();
  const TextView first = entry.GetOne(u"SP");
  const TextView last = entry.GetOne(u"EP");
  // A range wins over the total, so PG is looked up only when there is no range.
  const bool range = !first.empty() && !last.empty();
  AppendRtfPages(out, first, last, withTotal && !range ? entry.GetOne(u"PG") : TextView());
  if (out.size() != pages) return true;
  out.resize(start);
  return false;
}

void AppendTwoDigits(Text& out, std::int32_t n) {
  if (n < 10) out += u'0';
  AppendInt(out, n);
}

void CollapseSpaces(Text& out, std::size_t from) {
  std::size_t write = from;
  for (std::size_t read = from; read < out.size(); ++read) {
    if (out[read] == u' ' && write > from && out[write - 1] == u' ') continue;
    out[write++] = out[read];
  }
  out.resize(write);
}

}  // namespace torvel::detail
