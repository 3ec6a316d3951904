// SPDX-License-Identifier: MIT
#include "readers/bibtex_mapping.h"

#include <array>

#include "format/names.h"

namespace torvel {

namespace {

struct TypeRow {
  std::u16string_view bibType, ty;
};

constexpr std::array<TypeRow, 11> kTypes{{
    {u"article", u"JOUR"},
    {u"book", u"BOOK"},
    {u"incollection", u"CHAP"},
    {u"inproceedings", u"CONF"},
    {u"conference", u"CONF"},
    {u"phdthesis", u"THES"},
    {u"mastersthesis", u"THES"},
    {u"techreport", u"RPRT"},
    {u"misc", u"ELEC"},
    {u"online", u"ELEC"},
    {u"electronic", u"ELEC"},
}};

struct FieldRow {
  std::u16string_view field, tag;
};

constexpr std::array<FieldRow, 10> kFields{{
    {u"title", u"TI"},
    {u"journal", u"JO"},
    {u"booktitle", u"BT"},
    {u"publisher", u"PB"},
    {u"address", u"CY"},
    {u"year", u"Y1"},
    {u"volume", u"VL"},
    {u"number", u"IS"},
    {u"url", u"UR"},
    {u"edition", u"ET"},
}};

constexpr std::array<std::u16string_view, 12> kMonthKeys{u"jan", u"feb", u"mar", u"apr", u"may", u"jun",
                                                          u"jul", u"aug", u"sep", u"oct", u"nov", u"dec"};

enum Extra { kMonth = kFields.size(), kPages, kAuthor, kEditor, kSlots };
constexpr std::array<std::u16string_view, kSlots - kMonth> kExtraFields{u"month", u"pages", u"author", u"editor"};

// The slot of a field that the mapping reads, or -1. Names are sorted out by length first:
// most fields of real entries (abstract, doi, keywords ...) are read by nothing.
int SlotOf(TextView name) {
  if (name.size() < 3 || name.size() > 9) return -1;
  for (std::size_t k = 0; k < kFields.size(); ++k)
    if (kFields[k].field.size() == name.size() && kFields[k].field == name) return static_cast<int>(k);
  for (std::size_t k = 0; k < kExtraFields.size(); ++k)
    if (kExtraFields[k].size() == name.size() && kExtraFields[k] == name) return static_cast<int>(kMonth + k);
  return -1;
}

TextView TypeTag(TextView entryType) {
  const TextView type = TrimView(entryType);
  for (const auto& row : kTypes)
    if (SameTextAscii(type, row.bibType)) return row.ty;
  return u"GEN";
}

void AddPages(TextView pages, TRisEntry& entry) {
  std::size_t sep = pages.find(u"--");
  std::size_t sepLen = 2;
  if (sep == TextView::npos) {
    sep = pages.find(u'-');
    sepLen = 1;
  }
  const TextView start = sep == TextView::npos ? pages : pages.substr(0, sep);
  const TextView end = sep == TextView::npos ? TextView() : TrimView(pages.substr(sep + sepLen));
  entry.AddField(u"SP", TrimView(start));
  if (!end.empty()) entry.AddField(u"EP", end);
}

void AddNames(TextView names, TextView tag, TRisEntry& entry) {
  ForEachTopLevel(names, u" and ", [&](TextView name) {
    // InvertName gives a name with a comma back trimmed and unchanged: skip the copy.
    if (name.find(u',') != TextView::npos)
      entry.AddField(tag, TrimView(name));
    else
      entry.AddField(tag, InvertName(name));
  });
}

}  // namespace

void MapBibEntry(TextView entryType, const BibFields& fields, EntryList& list) {
  TRisEntry& entry = list.Append();
  entry.AddField(u"TY", TypeTag(entryType));

  // One pass over the fields instead of a lookup per table row.
  std::array<std::optional<TextView>, kSlots> slot;
  for (std::size_t i = 0; i < fields.Size(); ++i) {
    const int k = SlotOf(fields.NameAt(i));
    if (k >= 0) slot[static_cast<std::size_t>(k)] = fields.ValueAt(i);
  }

  const int month = slot[kMonth] ? ParseBibMonth(*slot[kMonth]) : 0;
  const std::size_t yearRow = 5;
  const TextView year = slot[yearRow] ? TrimView(*slot[yearRow]) : TextView();
  // With a month, the year carries it as year/MM so that references show it.
  const bool dated = !year.empty() && month > 0;
  Text scratch;
  for (std::size_t k = 0; k < kFields.size(); ++k) {
    if (!slot[k]) continue;
    if (dated && k == yearRow) {
      scratch.assign(year);
      scratch.push_back(u'/');
      scratch.append(TwoDigits(month));
      entry.AddField(kFields[k].tag, scratch);
    } else {
      entry.AddField(kFields[k].tag, *slot[k]);
    }
  }
  if (dated) {
    scratch.assign(year);
    scratch.push_back(u'-');
    scratch.append(TwoDigits(month));
    entry.AddField(u"DA", scratch);
  }
  if (slot[kPages]) AddPages(*slot[kPages], entry);
  if (slot[kAuthor]) AddNames(*slot[kAuthor], u"AU", entry);
  if (slot[kEditor]) AddNames(*slot[kEditor], u"A2", entry);
}

int ParseBibMonth(TextView s) {
  Text text = LowerAscii(TrimView(s));
  if (!text.empty() && (text.front() == u'"' || text.front() == u'{')) text = StripBibValue(text);
  if (const auto n = TryStrToInt(text); n && *n >= 1 && *n <= 12) return *n;
  for (std::size_t i = 0; i < kMonthKeys.size(); ++i)
    if (TextView(text).starts_with(kMonthKeys[i])) return static_cast<int>(i) + 1;
  return 0;
}

}  // namespace torvel
