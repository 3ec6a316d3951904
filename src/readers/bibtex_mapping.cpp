// SPDX-License-Identifier: MIT
#include "readers/bibtex_mapping.h"

#include <array>

#include "readers/bibtex_names.h"
#include "readers/bibtex_scanner.h"
#include "readers/tex.h"
#include "records/vocabulary.h"
#include "text/month_words.h"
#include "text/scan.h"

namespace torvel {

namespace {

// The kinds of BibTeX and biblatex: each entry type (with its entrysubtype, where biblatex uses
// one to tell a kind) and the RIS type of its formatter; any other is GEN. A whole work's
// "pages" without a range is its number of pages.
struct TypeRow {
  std::u16string_view bibType, subtype, ty;
  bool wholeWork = false;
};

constexpr auto kSubtypes = std::to_array<TypeRow>({
    {u"article", u"newspaper", u"NEWS"},
    {u"article", u"magazine", u"MGZN"},
});

constexpr auto kTypes = std::to_array<TypeRow>({
    {u"article", {}, u"JOUR"},
    {u"book", {}, u"BOOK", true},
    {u"incollection", {}, u"CHAP"},
    {u"inproceedings", {}, u"CONF"},
    {u"conference", {}, u"CONF"},
    {u"phdthesis", {}, u"THES", true},
    {u"mastersthesis", {}, u"THES", true},
    {u"techreport", {}, u"RPRT", true},
    {u"misc", {}, u"ELEC"},
    {u"online", {}, u"ELEC"},
    {u"electronic", {}, u"ELEC"},
    {u"report", {}, u"RPRT", true},
    {u"thesis", {}, u"THES", true},
    {u"inbook", {}, u"CHAP"},
    {u"proceedings", {}, u"BOOK", true},
    {u"collection", {}, u"BOOK", true},
    {u"mvbook", {}, u"BOOK", true},
    {u"mvcollection", {}, u"BOOK", true},
    // biblatex's other parts of books, so that their booktitle is printed
    {u"inreference", {}, u"CHAP"},
    {u"bookinbook", {}, u"CHAP"},
    {u"suppbook", {}, u"CHAP"},
    {u"suppcollection", {}, u"CHAP"},
    {u"manual", {}, u"GEN", true},
    {u"booklet", {}, u"GEN", true},
});

// The fields the mapping collects from every entry; every other field (isbn, note, abstract ...)
// is dropped, but for the few a web page without url is found by.
// clang-format off
enum Slot {
  kTitle, kSubtitle, kJournal, kJournalTitle, kJournalSubtitle, kBookTitle, kBookSubtitle, kPublisher, kSchool,
  kInstitution, kOrganization, kAddress, kLocation, kYear, kDate, kMonth, kVolume, kVolumes, kNumber, kIssue,
  kUrl, kUrlDate, kHowPublished, kEdition, kType, kEntrySubtype, kPages, kPageTotal, kAuthor, kEditor,
  kCrossref, kXData, kSlotCount,  // these two only tell that the entry names others
  kNoField = kSlotCount
};
// clang-format on
static_assert(kSlotCount == BibMapper::kSlots);

// clang-format off
constexpr std::array<std::u16string_view, kSlotCount> kSlotNames{
    u"title",    u"subtitle",     u"journal",      u"journaltitle", u"journalsubtitle", u"booktitle",
    u"booksubtitle", u"publisher", u"school",      u"institution",  u"organization",    u"address",
    u"location", u"year",         u"date",         u"month",        u"volume",          u"volumes",
    u"number",   u"issue",        u"url",          u"urldate",      u"howpublished",    u"edition",
    u"type",     u"entrysubtype", u"pages",        u"pagetotal",    u"author",          u"editor",
    u"crossref", u"xdata"};
// clang-format on

// Read only for a web page without url, so looked up then rather than collected for every entry.
constexpr std::array<std::u16string_view, 4> kArchiveNames{u"eprint", u"eprinttype", u"archiveprefix", u"doi"};

// What an entry may take from those it names: not whom they name in turn.
constexpr auto kNamesRead = [] {
  std::array<std::u16string_view, kCrossref + kArchiveNames.size()> names{};
  std::size_t i = 0;
  for (; i < kCrossref; ++i) names[i] = kSlotNames[i];
  for (const auto name : kArchiveNames) names[i++] = name;
  return names;
}();

// Slots by the first letter of their name: at most four names share one.
constexpr auto kSlotsByLetter = [] {
  std::array<std::array<int, 4>, 26> table{};
  for (auto& row : table) row = {-1, -1, -1, -1};
  for (std::size_t k = 0; k < kSlotNames.size(); ++k) {
    auto& row = table[static_cast<std::size_t>(kSlotNames[k][0] - u'a')];
    std::size_t free = 0;
    while (row[free] >= 0) ++free;  // a fifth name would index past the row, which fails to compile here
    row[free] = static_cast<int>(k);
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

// The row of the entry's type (and subtype), or null for GEN.
const TypeRow* KindOf(TextView entryType, TextView subtype) {
  const TextView type = TrimView(entryType);
  // Lengths first: most rows differ in length, and this runs for every entry.
  const auto same = [](TextView a, TextView b) { return a.size() == b.size() && SameTextAscii(a, b); };
  if (subtype = TrimView(subtype); !subtype.empty())
    for (const auto& row : kSubtypes)
      if (same(type, row.bibType) && same(subtype, row.subtype)) return &row;
  for (const auto& row : kTypes)
    if (same(type, row.bibType)) return &row;
  return nullptr;
}

}  // namespace

namespace {

using Row = detail::MappingRow<Slot>;
using detail::Transform;

// Each tag from the first of its fields that the entry has; titles carry their subtitles (see
// Collect). Who publishes a thesis is its school, whatever publisher the entry names too; an
// organization stands in for the author or the publisher that an entry lacks (see Emit).
// clang-format off
constexpr Row kRows[] = {
    {u"TI", {kTitle}},
    {u"JO", {kJournal, kJournalTitle}},
    {u"BT", {kBookTitle}},
    {u"CY", {kAddress, kLocation}},
    {u"VL", {kVolume}},
    {u"NV", {kVolumes}},
    {u"IS", {kNumber, kIssue}},
    {u"ET", {kEdition}},
    {u"PG", {kPageTotal}},
    {u"Y2", {kUrlDate}, Transform::Date},
    {u"A3", {kOrganization}},
};
// clang-format on
constexpr Row kPublisherRow{u"PB", {kPublisher, kSchool, kInstitution}};
constexpr Row kThesisPublisherRow{u"PB", {kSchool, kInstitution, kPublisher}};

// The address in "\url{...}" or "\href{...}{...}", as @misc entries give it in howpublished;
// empty when the text holds none.
TextView UrlIn(TextView howPublished) {
  const TextView s = TrimView(howPublished);
  for (const TextView command : {TextView(u"\\url"), TextView(u"\\href")}) {
    const std::size_t at = s.find(command);
    if (at == TextView::npos) continue;
    const std::size_t open = s.find(u'{', at);
    const std::size_t close = open == TextView::npos ? TextView::npos : s.find(u'}', open);
    if (close != TextView::npos) return TrimView(s.substr(open + 1, close - open - 1));
  }
  return s.starts_with(u"http://") || s.starts_with(u"https://") ? s : TextView();
}

}  // namespace

std::span<const std::u16string_view> BibMapper::FieldsRead() { return kNamesRead; }

void BibMapper::Emit(TextView entryType, const BibFields& fields, const BibMacros& macros, EntryList& list,
                     ExpansionBudget* budget) {
  TRisEntry& entry = list.Append();
  const TypeRow* kind = KindOf(entryType, Has(kEntrySubtype) ? Raw(kEntrySubtype) : TextView());
  const TextView ty = kind == nullptr ? TextView(u"GEN") : kind->ty;
  entry.AddField(u"TY", ty);
  const auto converted = [&](Slot k) { return Has(k) ? Converted(k) : TextView(); };
  writer_.WriteRows<Slot>(entry, kRows, converted);
  // An organization is the author of a manual or a standard that names no person, else the
  // publisher of a work that names none.
  const bool organizationWrote = HasText(kOrganization) && !HasText(kAuthor) && !HasText(kEditor);
  const Row& publisher = ty == u"THES" ? kThesisPublisherRow : kPublisherRow;
  writer_.WriteRows<Slot>(entry, std::span(&publisher, 1), converted);
  if (!organizationWrote && !HasText(kPublisher) && !HasText(kSchool) && !HasText(kInstitution))
    writer_.Add(entry, u"PB", Converted(kOrganization));
  AddAddress(fields, macros, budget, ty == u"ELEC", entry);
  AddDate(fields, entry);
  AddThesisKind(entryType, entry);
  if (HasText(kPages)) AddPages(kind != nullptr && kind->wholeWork && !HasText(kPageTotal), entry);
  if (HasText(kAuthor)) {
    AddNames(Raw(kAuthor), u"AU", entry);
  } else if (organizationWrote) {
    writer_.AddWholeName(entry, u"AU", Converted(kOrganization));
  }
  if (HasText(kEditor)) AddNames(Raw(kEditor), u"A2", entry);
  showsNothing_ = true;
  for (const int slot :
       {kTitle,     kAuthor,  kEditor,      kJournal,      kJournalTitle, kBookTitle,    kYear,  kDate,
        kPublisher, kSchool,  kInstitution, kOrganization, kUrl,          kHowPublished, kPages, kVolume,
        kNumber,    kAddress, kLocation,    kSubtitle,     kEdition,      kUrlDate})
    if (HasText(slot)) {
      showsNothing_ = false;
      break;
    }
}

// UR from the url field, else from the address that howpublished holds (as @misc entries write
// it), else for a web page from its archive entry or DOI.
void BibMapper::AddAddress(const BibFields& fields, const BibMacros& macros, ExpansionBudget* budget, bool webPage,
                           TRisEntry& entry) {
  TextView address = HasText(kUrl) ? TrimView(Raw(kUrl)) : TextView();
  if (address.empty() && Has(kHowPublished)) address = UrlIn(Raw(kHowPublished));
  if (!address.empty()) {
    text_.clear();
    AppendTexUrl(address, text_);
    writer_.Add(entry, u"UR", TextView(text_));
  } else if (webPage) {
    AddArchiveAddress(fields, macros, budget, entry);
  }
}

// The fields that are read, macros expanded and delimiters gone: a view into the field when it
// is written as one part, else a stretch of expanded_.
bool BibMapper::Collect(const BibFields& fields, const BibMacros& macros, ExpansionBudget* budget) {
  present_.fill(false);
  expanded_.clear();
  undefined_.clear();
  for (std::size_t i = 0; i < fields.Size(); ++i) {
    const int k = SlotOf(fields.NameAt(i));
    if (k < 0) continue;
    TextSpan& slot = slots_[static_cast<std::size_t>(k)];
    present_[static_cast<std::size_t>(k)] = true;
    if (k >= kCrossref) continue;
    // TeX reads a line break as a blank; only names are split before that, at " and ".
    const auto single = SingleBibPart(fields.RawAt(i));
    if (single && ((k != kAuthor && k != kEditor) || FindAny(*single, 0, u'\r', u'\n') == single->size())) {
      slot = {single->data(), 0, static_cast<std::uint32_t>(single->size())};
      continue;
    }
    const auto offset = static_cast<std::uint32_t>(expanded_.size());
    // A value that is not of BibTeX's forms ({...}, "...", number, macro, joined by #) is
    // taken as cleaned by the scanner.
    // A month is a macro BibTeX defines itself ("mar"), or a text the reference does not show.
    if (!ExpandBibValue(fields.RawAt(i), macros, expanded_, budget, k == kMonth ? nullptr : &undefined_))
      expanded_.append(fields.ValueAt(i));
    slot = {nullptr, offset, static_cast<std::uint32_t>(expanded_.size() - offset)};
  }
  JoinSubtitle(kTitle, kSubtitle);
  JoinSubtitle(Has(kJournal) ? kJournal : kJournalTitle, kJournalSubtitle);
  JoinSubtitle(kBookTitle, kBookSubtitle);
  return Has(kCrossref) || Has(kXData);
}

// biblatex keeps subtitles apart; the reference shows each after its title.
void BibMapper::JoinSubtitle(int title, int subtitle) {
  if (!Has(subtitle) || TrimView(Raw(subtitle)).empty()) return;
  text_.clear();  // a copy: the slots may be parts of expanded_
  detail::JoinSubtitle(text_, Has(title) ? Raw(title) : TextView(), Raw(subtitle));
  const auto offset = static_cast<std::uint32_t>(expanded_.size());
  expanded_.append(text_);
  slots_[static_cast<std::size_t>(title)] = {nullptr, offset, static_cast<std::uint32_t>(text_.size())};
  present_[static_cast<std::size_t>(title)] = true;
}

// The address of an arXiv preprint from its eprint, else that of the DOI; false for neither.
bool BibMapper::AddArchiveAddress(const BibFields& fields, const BibMacros& macros, ExpansionBudget* budget,
                                  TRisEntry& entry) {
  // The field's value trimmed, macros expanded, or empty.
  const auto value = [&](TextView name, Text& out) {
    out.clear();
    const auto raw = fields.GetRaw(name);
    if (raw && !ExpandBibValue(*raw, macros, out, budget)) out.assign(*fields.Get(name));
    return TrimView(out);
  };
  const auto without = [](TextView s, TextView prefix) {
    return s.size() >= prefix.size() && SameTextAscii(s.substr(0, prefix.size()), prefix) ? s.substr(prefix.size()) : s;
  };
  Text eprint, kind, doi;
  const bool arxiv =
      SameTextAscii(value(u"eprinttype", kind), u"arxiv") || SameTextAscii(value(u"archiveprefix", kind), u"arxiv");
  text_.clear();
  if (arxiv && !value(u"eprint", eprint).empty()) {
    text_.assign(u"https://arxiv.org/abs/");
    AppendTexUrl(without(TrimView(eprint), u"arXiv:"), text_);
  } else if (const TextView d = without(value(u"doi", doi), u"doi:"); !d.empty()) {
    if (!d.starts_with(u"http://") && !d.starts_with(u"https://")) text_.assign(u"https://doi.org/");
    AppendTexUrl(d, text_);
  } else {
    return false;
  }
  entry.AddField(u"UR", text_);
  return true;
}

void BibMapper::AddConverted(TextView tag, TextView raw, bool url, TRisEntry& entry) {
  text_.clear();
  if (url) {
    AppendTexUrl(raw, text_);
  } else {
    AppendTexAsUnicode(raw, text_);
  }
  entry.AddField(tag, text_);
}

// The month as a number: the field read as a month, else the part of a "#" join written as a
// month macro ("10~" # jan).
int BibMapper::Month(const BibFields& fields) const {
  if (!Has(kMonth)) return 0;
  int month = ParseBibMonth(Raw(kMonth));
  for (std::size_t i = 0; i < fields.Size() && month == 0; ++i)
    if (SlotOf(fields.NameAt(i)) == kMonth)
      SplitTopLevel(fields.RawAt(i), u"#", [&](TextView part) {
        if (month == 0 && !part.empty() && part.front() != u'"' && part.front() != u'{') month = ParseBibMonth(part);
      });
  return month;
}

// Y1 from the year, else from biblatex's date (2020-03-15 gives year, month and day); with a
// month, the year carries it as year/MM so that references show it, and DA holds year-MM.
void BibMapper::AddDate(const BibFields& fields, TRisEntry& entry) {
  const int month = Month(fields);
  Text year;
  Text date;
  if (Has(kYear)) {
    AppendTexAsUnicode(Raw(kYear), year);
  } else if (Has(kDate)) {
    AppendTexAsUnicode(Raw(kDate), date);
    date.resize(std::min(date.size(), TextView(date).find(u'/')));
    while (!date.empty() && (date.back() == u'~' || date.back() == u'?' || date.back() == u'%')) date.pop_back();
    bool yearOnly = !date.empty();
    for (char16_t c : date) yearOnly = yearOnly && c >= u'0' && c <= u'9';
    if (yearOnly) year.swap(date);
  }
  const TextView y = TrimView(year);
  if (Has(kYear) || !year.empty()) {
    if (!y.empty() && month > 0) {
      text_.assign(y);
      text_.push_back(u'/');
      AppendTwoDigits(text_, month);
      entry.AddField(u"Y1", text_);
    } else {
      entry.AddField(u"Y1", year);
    }
  } else if (!date.empty()) {
    entry.AddField(u"Y1", date);
  }
  if (!y.empty() && month > 0) {
    text_.assign(y);
    text_.push_back(u'-');
    AppendTwoDigits(text_, month);
    entry.AddField(u"DA", text_);
  }
}

// biblatex writes the kind of thesis as a key; phdthesis is what the thesis format assumes.
void BibMapper::AddThesisKind(TextView entryType, TRisEntry& entry) {
  if (Has(kType)) {
    const TextView type = TrimView(Raw(kType));
    if (SameTextAscii(type, u"mathesis") || SameTextAscii(type, u"mastersthesis")) {
      entry.AddField(u"M3", u"Masters Thesis");
    } else if (!SameTextAscii(type, u"phdthesis")) {
      AddConverted(u"M3", Raw(kType), false, entry);
    }
  } else if (SameTextAscii(TrimView(entryType), u"mastersthesis")) {
    entry.AddField(u"M3", u"Masters Thesis");
  }
}

// Pages split as every reader splits them, their TeX read first ("--" is an en dash then); a
// whole work's pages without a range are its number of pages ("xxviii+796").
void BibMapper::AddPages(bool wholeWork, TRisEntry& entry) {
  const TextView pages = Converted(kPages);
  if (wholeWork && SplitPageRange(pages).last.empty()) {
    writer_.Add(entry, u"PG", pages);
  } else {
    writer_.AddPages(entry, pages);
  }
}

// Names split by BibTeX's grammar before the braces go: {Barnes and Noble} is one name.
void BibMapper::AddNames(TextView names, TextView tag, TRisEntry& entry) {
  for (const TextView name : names_.Split(names)) AddName(name, tag, entry);
}

void BibMapper::AddName(TextView name, TextView tag, TRisEntry& entry) {
  // "Family, Given" as the writer would join its parts, with no brace or "=" to read: the whole
  // name is read as TeX in one piece.
  const auto plain = [](char16_t c) { return !IsTrimmable(c) && c != u'~'; };
  if (const std::size_t comma = FindAny(name, 0, u',', u'{', u'=');
      comma > 0 && comma + 2 < name.size() && name[comma] == u',' && name[comma + 1] == u' ' &&
      plain(name[comma - 1]) && plain(name[comma + 2]) && plain(name.front()) && plain(name.back()) &&
      FindAny(name, comma + 1, u',', u'{', u'=') == name.size()) {
    text_.clear();
    AppendTexAsUnicode(name, text_, TexContext::Name);
    writer_.Add(entry, tag, TextView(text_));
    return;
  }
  const BibName parts = names_.Parse(name);
  if (parts.others) {
    entry.AddField(tag, u"others");
    return;
  }
  // Each part read as TeX on its own: braces and commands never span two parts.
  const auto read = [](TextView tex, Text& out) {
    out.clear();
    if (!tex.empty()) AppendTexAsUnicode(tex, out, TexContext::Name);
  };
  read(parts.von, family_);
  if (!TrimView(family_).empty() && !parts.last.empty()) family_.push_back(u' ');
  if (!parts.last.empty()) AppendTexAsUnicode(parts.last, family_, TexContext::Name);
  if (parts.corporate) {
    // All family name: the trailing comma that the writer adds keeps it from being turned around.
    writer_.AddWholeName(entry, tag, TextView(family_));
    return;
  }
  read(parts.first, given_);
  read(parts.jr, text_);
  writer_.AddName(entry, tag, TextView(family_), TextView(given_), TextView(text_));
}

int ParseBibMonth(TextView s) {
  s = TrimView(s);
  // Delimiters of a second layer are rare: only they need a copy of the text.
  if (!s.empty() && (s.front() == u'"' || s.front() == u'{')) {
    const Text stripped = StripBibValue(LowerAscii(s));
    return stripped.empty() || stripped.front() == u'"' || stripped.front() == u'{' ? 0 : ParseBibMonth(stripped);
  }
  if (const auto n = TryStrToInt(s); n && *n >= 1 && *n <= 12) return *n;
  return MonthOfWord(s);
}

}  // namespace torvel
