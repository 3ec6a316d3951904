// SPDX-License-Identifier: MIT
#include "readers/bibtex_mapping.h"

#include <array>

#include "readers/bibtex_names.h"
#include "readers/tex.h"
#include "records/vocabulary.h"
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

constexpr auto kTypes = std::to_array<TypeRow>({
    {u"article", u"newspaper", u"NEWS"},
    {u"article", u"magazine", u"MGZN"},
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
enum Slot {
  kTitle, kSubtitle, kJournal, kJournalTitle, kJournalSubtitle, kBookTitle, kBookSubtitle, kPublisher, kSchool,
  kInstitution, kOrganization, kAddress, kLocation, kYear, kDate, kMonth, kVolume, kVolumes, kNumber, kIssue,
  kUrl, kUrlDate, kHowPublished, kEdition, kType, kEntrySubtype, kPages, kPageTotal, kAuthor, kEditor,
  kCrossref, kXData, kSlotCount,  // these two only tell that the entry names others
  kNoField = kSlotCount
};
static_assert(kSlotCount == BibMapper::kSlots);

constexpr std::array<std::u16string_view, kSlotCount> kSlotNames{
    u"title",    u"subtitle",     u"journal",      u"journaltitle", u"journalsubtitle", u"booktitle",
    u"booksubtitle", u"publisher", u"school",      u"institution",  u"organization",    u"address",
    u"location", u"year",         u"date",         u"month",        u"volume",          u"volumes",
    u"number",   u"issue",        u"url",          u"urldate",      u"howpublished",    u"edition",
    u"type",     u"entrysubtype", u"pages",        u"pagetotal",    u"author",          u"editor",
    u"crossref", u"xdata"};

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

constexpr std::array<std::u16string_view, 12> kMonthKeys{u"jan", u"feb", u"mar", u"apr", u"may", u"jun",
                                                          u"jul", u"aug", u"sep", u"oct", u"nov", u"dec"};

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
  subtype = TrimView(subtype);
  // Lengths first: most rows differ in length, and this runs for every entry.
  for (const auto& row : kTypes)
    if (type.size() == row.bibType.size() && SameTextAscii(type, row.bibType) &&
        (row.subtype.empty() || SameTextAscii(subtype, row.subtype)))
      return &row;
  return nullptr;
}

}  // namespace

namespace {

using Row = detail::MappingRow<Slot>;
using detail::Transform;

// Each tag from the first of its fields that the entry has; titles carry their subtitles (see
// Collect). Who publishes a thesis is its school, whatever publisher the entry names too; an
// organization stands in for the author or the publisher that an entry lacks (see Emit).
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
  const auto converted = [&](Slot k) { return Converted(k); };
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
  entry.ForEachField([&](TextView key, TextView value) {
    if (key != u"TY" && key != u"M3" && !TrimView(value).empty()) showsNothing_ = false;
  });
}

std::vector<TextView> BibMapper::UndefinedMacros() const {
  std::vector<TextView> names;
  for (const TextView name : undefined_) {
    // The month macros are BibTeX's own.
    bool month = false;
    for (const auto key : kMonthKeys) month = month || SameTextAscii(name, key);
    if (!month) names.push_back(name);
  }
  return names;
}

TextView BibMapper::Converted(int slot) {
  text_.clear();
  if (Has(slot)) AppendTexAsUnicode(Raw(slot), text_);
  return TrimView(text_);
}

bool BibMapper::HasText(int slot) const { return Has(slot) && !TrimView(Raw(slot)).empty(); }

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
    if (!ExpandBibValue(fields.RawAt(i), macros, expanded_, budget, &undefined_)) expanded_.append(fields.ValueAt(i));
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
    return s.size() >= prefix.size() && SameTextAscii(s.substr(0, prefix.size()), prefix) ? s.substr(prefix.size())
                                                                                           : s;
  };
  Text eprint, kind, doi;
  const bool arxiv = SameTextAscii(value(u"eprinttype", kind), u"arxiv") ||
                     SameTextAscii(value(u"archiveprefix", kind), u"arxiv");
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
  for (const TextView name : SplitBibNames(names)) AddName(name, tag, entry);
}

void BibMapper::AddName(TextView name, TextView tag, TRisEntry& entry) {
  const BibName parts = ParseBibName(name);
  if (parts.others) {
    entry.AddField(tag, u"others");
    return;
  }
  family_.clear();
  AppendTexAsUnicode(parts.von, family_, TexContext::Name);
  if (!TrimView(family_).empty() && !parts.last.empty()) family_.push_back(u' ');
  AppendTexAsUnicode(parts.last, family_, TexContext::Name);
  if (parts.corporate) {
    // All family name: the trailing comma that the writer adds keeps it from being turned around.
    writer_.AddWholeName(entry, tag, TextView(family_));
    return;
  }
  given_.clear();
  AppendTexAsUnicode(parts.first, given_, TexContext::Name);
  text_.clear();
  AppendTexAsUnicode(parts.jr, text_, TexContext::Name);
  writer_.AddName(entry, tag, TextView(family_), TextView(given_), TextView(text_));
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
