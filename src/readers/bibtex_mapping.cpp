// SPDX-License-Identifier: MIT
#include "readers/bibtex_mapping.h"

#include <array>

#include "format/names.h"
#include "readers/scan_chars.h"
#include "readers/tex.h"

namespace torvel {

namespace {

struct TypeRow {
  std::u16string_view bibType, ty;
};

// BibTeX's types, then biblatex's own names for the same kinds.
constexpr auto kTypes = std::to_array<TypeRow>({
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
    {u"report", u"RPRT"},
    {u"thesis", u"THES"},
    {u"inbook", u"CHAP"},
    {u"proceedings", u"BOOK"},
    {u"collection", u"BOOK"},
    // biblatex's other parts of books, so that their booktitle is printed
    {u"inreference", u"CHAP"},
    {u"bookinbook", u"CHAP"},
    {u"suppbook", u"CHAP"},
    {u"suppcollection", u"CHAP"},
});

// The fields the mapping reads; every other field (doi, isbn, note, abstract ...) is dropped.
enum Slot {
  kTitle, kJournal, kJournalTitle, kBookTitle, kPublisher, kSchool, kInstitution, kAddress, kLocation,
  kYear, kDate, kMonth, kVolume, kNumber, kUrl, kEdition, kType, kPages, kAuthor, kEditor, kSlotCount
};

constexpr std::array<std::u16string_view, kSlotCount> kSlotNames{
    u"title",   u"journal",  u"journaltitle", u"booktitle", u"publisher", u"school", u"institution",
    u"address", u"location", u"year",         u"date",      u"month",     u"volume", u"number",
    u"url",     u"edition",  u"type",         u"pages",     u"author",    u"editor"};

constexpr std::array<std::u16string_view, 12> kMonthKeys{u"jan", u"feb", u"mar", u"apr", u"may", u"jun",
                                                          u"jul", u"aug", u"sep", u"oct", u"nov", u"dec"};

// Slots by the first letter of their name: at most two names share one.
constexpr auto kSlotsByLetter = [] {
  std::array<std::array<int, 2>, 26> table{};
  for (auto& pair : table) pair = {-1, -1};
  for (std::size_t k = 0; k < kSlotNames.size(); ++k) {
    auto& pair = table[static_cast<std::size_t>(kSlotNames[k][0] - u'a')];
    pair[pair[0] < 0 ? 0 : 1] = static_cast<int>(k);
  }
  return table;
}();

int SlotOf(TextView name) {
  if (name.empty() || name[0] < u'a' || name[0] > u'z') return -1;
  for (int k : kSlotsByLetter[static_cast<std::size_t>(name[0] - u'a')])
    if (k >= 0 && kSlotNames[static_cast<std::size_t>(k)].size() == name.size() &&
        kSlotNames[static_cast<std::size_t>(k)] == name)
      return k;
  return -1;
}

TextView TypeTag(TextView entryType) {
  const TextView type = detail::TrimFast(entryType);
  for (const auto& row : kTypes)
    if (SameTextAscii(type, row.bibType)) return row.ty;
  return u"GEN";
}

// The month 1 to 12 in two digits.
void AppendMonth(int month, Text& out) {
  out.push_back(static_cast<char16_t>(u'0' + month / 10));
  out.push_back(static_cast<char16_t>(u'0' + month % 10));
}

// True when `s` is one braced group: "{...}" whose first brace closes at the very end.
bool WhollyBraced(TextView s) {
  if (s.size() < 2 || s.front() != u'{' || s.back() != u'}') return false;
  long depth = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'{') ++depth;
    if (s[i] == u'}' && --depth == 0) return i + 1 == s.size();
  }
  return false;
}

bool HasTopLevelComma(TextView s) {
  long depth = 0;
  for (char16_t c : s) {
    if (c == u'{') ++depth;
    if (c == u'}') --depth;
    if (c == u',' && depth == 0) return true;
  }
  return false;
}

// Where the last word of a name starts: after its last blank or "~" outside braces.
std::size_t LastWordStart(TextView s) {
  long depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    if (c == u'{') ++depth;
    if (c == u'}') --depth;
    if (depth == 0 && (c == u' ' || c == u'~' || IsTrimmable(c))) start = i + 1;
  }
  return start;
}

bool HasBlank(TextView s) {
  for (char16_t c : s)
    if (IsTrimmable(c) || c == u'~') return true;
  return false;
}

}  // namespace

void BibMapper::Map(TextView entryType, const BibFields& fields, const BibMacros& macros, EntryList& list) {
  TRisEntry& entry = list.Append();
  const TextView ty = TypeTag(entryType);
  entry.AddField(u"TY", ty);

  // The fields that are read, macros expanded and delimiters gone: a view into the field
  // when it is written as one part, else a stretch of expanded_.
  struct Span {
    const char16_t* ptr = nullptr;
    std::uint32_t offset = 0, length = 0;
    bool present = false;
  };
  std::array<Span, kSlotCount> spans{};
  expanded_.clear();
  for (std::size_t i = 0; i < fields.Size(); ++i) {
    const int k = SlotOf(fields.NameAt(i));
    if (k < 0) continue;
    auto& span = spans[static_cast<std::size_t>(k)];
    // TeX reads a line break as a blank; only names are split before that, at " and ".
    const auto single = SingleBibPart(fields.RawAt(i));
    if (single && ((k != kAuthor && k != kEditor) || detail::FindAny(*single, 0, u'\r', u'\n') == single->size())) {
      span = {single->data(), 0, static_cast<std::uint32_t>(single->size()), true};
      continue;
    }
    const auto offset = static_cast<std::uint32_t>(expanded_.size());
    // A value that is not of BibTeX's forms ({...}, "...", number, macro, joined by #) is
    // taken as cleaned by the scanner.
    if (!ExpandBibValue(fields.RawAt(i), macros, expanded_)) expanded_.append(fields.ValueAt(i));
    span = {nullptr, offset, static_cast<std::uint32_t>(expanded_.size() - offset), true};
  }
  const auto has = [&](Slot k) { return spans[k].present; };
  const auto raw = [&](Slot k) {
    const Span& span = spans[k];
    return span.ptr ? TextView(span.ptr, span.length) : TextView(expanded_).substr(span.offset, span.length);
  };
  // The first of the given fields that the entry has.
  const auto pick = [&](std::initializer_list<Slot> slots) {
    for (Slot k : slots)
      if (has(k)) return k;
    return kSlotCount;
  };
  const auto add = [&](TextView tag, Slot k) {
    if (k == kSlotCount || !has(k)) return;
    text_.clear();
    AppendTexAsUnicode(raw(k), text_);
    entry.AddField(tag, text_);
  };

  add(u"TI", kTitle);
  add(u"JO", pick({kJournal, kJournalTitle}));
  add(u"BT", kBookTitle);
  // Theses and reports name their university or issuing body where books name a publisher.
  add(u"PB", pick({kPublisher, kSchool, kInstitution}));
  add(u"CY", pick({kAddress, kLocation}));

  int month = has(kMonth) ? ParseBibMonth(raw(kMonth)) : 0;
  if (month == 0 && has(kMonth)) {
    // "10~" # jan: the month is the part written as a month macro.
    for (std::size_t i = 0; i < fields.Size() && month == 0; ++i)
      if (SlotOf(fields.NameAt(i)) == kMonth)
        detail::ForEachTopLevel(fields.RawAt(i), u"#", [&](TextView part) {
          if (month == 0 && !part.empty() && part.front() != u'"' && part.front() != u'{') month = ParseBibMonth(part);
        });
  }
  Text year;
  Text date;  // biblatex's date when there is no year: 2020-03-15 gives year, month and day
  if (has(kYear)) {
    AppendTexAsUnicode(raw(kYear), year);
  } else if (has(kDate)) {
    AppendTexAsUnicode(raw(kDate), date);
    date.resize(TextView(date).find(u'/') == TextView::npos ? date.size() : TextView(date).find(u'/'));
    while (!date.empty() && (date.back() == u'~' || date.back() == u'?' || date.back() == u'%')) date.pop_back();
    bool yearOnly = !date.empty();
    for (char16_t c : date) yearOnly = yearOnly && c >= u'0' && c <= u'9';
    if (yearOnly) year.swap(date);
  }
  if (has(kYear) || !year.empty()) {
    // With a month, the year carries it as year/MM so that references show it.
    const TextView y = detail::TrimFast(year);
    if (!y.empty() && month > 0) {
      text_.assign(y);
      text_.push_back(u'/');
      AppendMonth(month, text_);
      entry.AddField(u"Y1", text_);
    } else {
      entry.AddField(u"Y1", year);
    }
  } else if (!date.empty()) {
    entry.AddField(u"Y1", date);
  }

  add(u"VL", kVolume);
  add(u"IS", kNumber);
  if (has(kUrl)) {
    // Styles print addresses verbatim: "~" and "--" in them are not TeX.
    text_.clear();
    AppendTexUrl(raw(kUrl), text_);
    entry.AddField(u"UR", text_);
  }
  add(u"ET", kEdition);
  if (has(kType)) {
    // biblatex writes the kind of thesis as a key; phdthesis is what the thesis format assumes.
    const TextView type = detail::TrimFast(raw(kType));
    if (SameTextAscii(type, u"mathesis") || SameTextAscii(type, u"mastersthesis")) {
      entry.AddField(u"M3", u"Masters Thesis");
    } else if (!SameTextAscii(type, u"phdthesis")) {
      add(u"M3", kType);
    }
  } else if (SameTextAscii(detail::TrimFast(entryType), u"mastersthesis")) {
    entry.AddField(u"M3", u"Masters Thesis");
  }
  // The conference formatter reads the proceedings title from C3.
  if (ty == u"CONF") add(u"C3", kBookTitle);

  if (const TextView y = detail::TrimFast(year); !y.empty() && month > 0) {
    text_.assign(y);
    text_.push_back(u'-');
    AppendMonth(month, text_);
    entry.AddField(u"DA", text_);
  }
  if (has(kPages)) AddPages(raw(kPages), entry);
  if (has(kAuthor)) AddNames(raw(kAuthor), u"AU", entry);
  if (has(kEditor)) AddNames(raw(kEditor), u"A2", entry);
}

// Split before the dashes become Unicode: "--" separates, as BibTeX styles read it.
void BibMapper::AddPages(TextView pages, TRisEntry& entry) {
  const std::size_t dash = detail::FindAny(pages, 0, u'-');
  const std::size_t sep = dash == pages.size() ? TextView::npos : pages.find(u"--", dash);
  std::size_t at = sep, sepLen = 2;
  if (sep == TextView::npos) {
    at = dash == pages.size() ? TextView::npos : dash;
    sepLen = 1;
  }
  text_.clear();
  AppendTexAsUnicode(at == TextView::npos ? pages : pages.substr(0, at), text_);
  entry.AddField(u"SP", detail::TrimFast(text_));
  if (at == TextView::npos) return;
  text_.clear();
  AppendTexAsUnicode(pages.substr(at + sepLen), text_);
  if (!detail::TrimFast(text_).empty()) entry.AddField(u"EP", detail::TrimFast(text_));
}

// Names split at " and " outside braces, before the braces go: {Barnes and Noble} is one name.
void BibMapper::AddNames(TextView names, TextView tag, TRisEntry& entry) {
  detail::ForEachTopLevel(names, u" and ", [&](TextView name) { AddName(name, tag, entry); });
}

void BibMapper::AddName(TextView name, TextView tag, TRisEntry& entry) {
  name = detail::TrimFast(name);
  text_.clear();
  if (WhollyBraced(name)) {
    // A corporate name: all family name. The trailing comma tells the name format so, and
    // keeps it from being turned around.
    AppendTexAsUnicode(name.substr(1, name.size() - 2), text_, TexContext::Name);
    if (!text_.empty()) text_.push_back(u',');
    entry.AddField(tag, text_);
    return;
  }
  if (HasTopLevelComma(name)) {
    AppendTexAsUnicode(name, text_, TexContext::Name);
    entry.AddField(tag, detail::TrimFast(text_));
    return;
  }
  const std::size_t last = LastWordStart(name);
  const TextView family = name.substr(last);
  if (last > 0 && WhollyBraced(family) && HasBlank(family)) {
    // "Ludwig {van Beethoven}": the braces hold the whole family name.
    AppendTexAsUnicode(family.substr(1, family.size() - 2), text_, TexContext::Name);
    text_.append(u", ");
    AppendTexAsUnicode(name.substr(0, last), text_, TexContext::Name);
    entry.AddField(tag, detail::TrimFast(text_));
    return;
  }
  AppendTexAsUnicode(name, text_, TexContext::Name);
  entry.AddField(tag, InvertName(text_));
}

void MapBibEntry(TextView entryType, const BibFields& fields, const BibMacros& macros, EntryList& list) {
  BibMapper().Map(entryType, fields, macros, list);
}

int ParseBibMonth(TextView s) {
  Text text = LowerAscii(detail::TrimFast(s));
  if (!text.empty() && (text.front() == u'"' || text.front() == u'{')) text = StripBibValue(text);
  if (const auto n = TryStrToInt(text); n && *n >= 1 && *n <= 12) return *n;
  for (std::size_t i = 0; i < kMonthKeys.size(); ++i)
    if (TextView(text).starts_with(kMonthKeys[i])) return static_cast<int>(i) + 1;
  return 0;
}

}  // namespace torvel
