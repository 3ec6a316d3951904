// SPDX-License-Identifier: MIT
#include "readers/bibtex_mapping.h"

#include <array>

#include "text/scan.h"
#include "readers/tex.h"
#include "text/person_name.h"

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

// The fields the mapping collects from every entry; every other field (isbn, note, abstract ...)
// is dropped, but for the few a web page without url is found by.
enum Slot {
  kTitle, kJournal, kJournalTitle, kBookTitle, kBookSubtitle, kPublisher, kSchool, kInstitution, kAddress,
  kLocation, kYear, kDate, kMonth, kVolume, kNumber, kUrl, kEdition, kType, kPages, kAuthor, kEditor,
  kCrossref, kXData, kSlotCount  // these two only tell that the entry names others
};
static_assert(kSlotCount == BibMapper::kSlots);

constexpr std::array<std::u16string_view, kSlotCount> kSlotNames{
    u"title",       u"journal", u"journaltitle", u"booktitle", u"booksubtitle", u"publisher", u"school",
    u"institution", u"address", u"location",     u"year",      u"date",         u"month",     u"volume",
    u"number",      u"url",     u"edition",      u"type",      u"pages",        u"author",    u"editor",
    u"crossref",    u"xdata"};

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

// Slots by the first letter of their name: at most two names share one.
constexpr auto kSlotsByLetter = [] {
  std::array<std::array<int, 2>, 26> table{};
  for (auto& pair : table) pair = {-1, -1};
  for (std::size_t k = 0; k < kSlotNames.size(); ++k) {
    auto& pair = table[static_cast<std::size_t>(kSlotNames[k][0] - u'a')];
    // A third name would index past the pair, which fails to compile here.
    pair[pair[0] < 0 ? 0 : pair[1] < 0 ? 1 : 2] = static_cast<int>(k);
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
  const TextView type = TrimView(entryType);
  // Lengths first: most rows differ in length, and this runs for every entry.
  for (const auto& row : kTypes)
    if (type.size() == row.bibType.size() && SameTextAscii(type, row.bibType)) return row.ty;
  return u"GEN";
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

namespace {

// Plain fields: each tag takes the first of its fields that the entry has.
struct TagRow {
  TextView tag;
  std::array<Slot, 3> fields;
  bool url = false;  ///< printed verbatim by BibTeX styles: only commands and braces are TeX
};

constexpr Slot kNone = kSlotCount;

constexpr TagRow kPlainTags[] = {
    {u"TI", {kTitle, kNone, kNone}},
    {u"JO", {kJournal, kJournalTitle, kNone}},
    {u"BT", {kBookTitle, kNone, kNone}},
    // Theses and reports name their university or issuing body where books name a publisher.
    {u"PB", {kPublisher, kSchool, kInstitution}},
    {u"CY", {kAddress, kLocation, kNone}},
    {u"VL", {kVolume, kNone, kNone}},
    {u"IS", {kNumber, kNone, kNone}},
    {u"UR", {kUrl, kNone, kNone}, true},
    {u"ET", {kEdition, kNone, kNone}},
};

}  // namespace

std::span<const std::u16string_view> BibMapper::FieldsRead() { return kNamesRead; }

void BibMapper::Emit(TextView entryType, const BibFields& fields, const BibMacros& macros, EntryList& list,
                     ExpansionBudget* budget) {
  TRisEntry& entry = list.Append();
  const TextView ty = TypeTag(entryType);
  entry.AddField(u"TY", ty);
  // A web page without its own address is found through its archive entry or DOI.
  const bool findAddress = ty == u"ELEC" && (!Has(kUrl) || TrimView(Raw(kUrl)).empty());
  for (const TagRow& row : kPlainTags) {
    if (findAddress && row.fields[0] == kUrl && AddArchiveAddress(fields, macros, budget, entry)) continue;
    for (const Slot k : row.fields)
      if (k != kNone && Has(k)) {
        AddConverted(row.tag, Raw(k), row.url, entry);
        break;
      }
  }
  AddDate(fields, entry);
  AddThesisKind(entryType, entry);
  // The conference formatter reads the proceedings title from C3.
  if (ty == u"CONF" && Has(kBookTitle)) AddConverted(u"C3", Raw(kBookTitle), false, entry);
  if (Has(kPages)) AddPages(Raw(kPages), entry);
  if (Has(kAuthor)) AddNames(Raw(kAuthor), u"AU", entry);
  if (Has(kEditor)) AddNames(Raw(kEditor), u"A2", entry);
}

// The fields that are read, macros expanded and delimiters gone: a view into the field when it
// is written as one part, else a stretch of expanded_.
bool BibMapper::Collect(const BibFields& fields, const BibMacros& macros, ExpansionBudget* budget) {
  present_.fill(false);
  expanded_.clear();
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
    if (!ExpandBibValue(fields.RawAt(i), macros, expanded_, budget)) expanded_.append(fields.ValueAt(i));
    slot = {nullptr, offset, static_cast<std::uint32_t>(expanded_.size() - offset)};
  }
  if (Has(kBookSubtitle) && Has(kBookTitle)) JoinBookSubtitle();
  return Has(kCrossref) || Has(kXData);
}

// biblatex keeps a book's subtitle apart; the reference shows it after the booktitle.
void BibMapper::JoinBookSubtitle() {
  const TextView subtitle = TrimView(Raw(kBookSubtitle));
  if (subtitle.empty()) return;
  text_.assign(Raw(kBookTitle));  // a copy: the slot may be a part of expanded_
  text_.append(u": ");
  text_.append(subtitle);
  const auto offset = static_cast<std::uint32_t>(expanded_.size());
  expanded_.append(text_);
  slots_[kBookTitle] = {nullptr, offset, static_cast<std::uint32_t>(text_.size())};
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

// Split before the dashes become Unicode: "--" separates, as BibTeX styles read it.
void BibMapper::AddPages(TextView pages, TRisEntry& entry) {
  const std::size_t dash = FindAny(pages, 0, u'-');
  const std::size_t sep = dash == pages.size() ? TextView::npos : pages.find(u"--", dash);
  std::size_t at = sep, sepLen = 2;
  if (sep == TextView::npos) {
    at = dash == pages.size() ? TextView::npos : dash;
    sepLen = 1;
  }
  text_.clear();
  AppendTexAsUnicode(at == TextView::npos ? pages : pages.substr(0, at), text_);
  entry.AddField(u"SP", TrimView(text_));
  if (at == TextView::npos) return;
  text_.clear();
  AppendTexAsUnicode(pages.substr(at + sepLen), text_);
  if (!TrimView(text_).empty()) entry.AddField(u"EP", TrimView(text_));
}

// Names split at " and " outside braces, before the braces go: {Barnes and Noble} is one name.
void BibMapper::AddNames(TextView names, TextView tag, TRisEntry& entry) {
  SplitTopLevel(names, u" and ", [&](TextView name) { AddName(name, tag, entry); });
}

void BibMapper::AddName(TextView name, TextView tag, TRisEntry& entry) {
  name = TrimView(name);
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
    entry.AddField(tag, TrimView(text_));
    return;
  }
  const std::size_t last = LastWordStart(name);
  const TextView family = name.substr(last);
  if (last > 0 && WhollyBraced(family) && HasBlank(family)) {
    // "Ludwig {van Beethoven}": the braces hold the whole family name.
    AppendTexAsUnicode(family.substr(1, family.size() - 2), text_, TexContext::Name);
    text_.append(u", ");
    AppendTexAsUnicode(name.substr(0, last), text_, TexContext::Name);
    entry.AddField(tag, TrimView(text_));
    return;
  }
  AppendTexAsUnicode(name, text_, TexContext::Name);
  entry.AddField(tag, InvertName(text_));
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
