// SPDX-License-Identifier: MIT
#include "readers/endnote_xml_mapping.h"

#include <algorithm>

#include "text/ascii.h"

namespace torvel::endnote_xml {

namespace {

// What a kind's fields hold where EndNote uses them for something else.
enum Use : std::uint8_t {
  kAsNamed = 0,
  kAuthorsEdit = 1,    ///< <authors> are the editors (Edited Book)
  kSeriesEditors = 2,  ///< <secondary-authors> are the series' editors, not the book's
  kIsbnIsNumber = 4,   ///< <isbn> holds the report number
  kPagesCount = 8,     ///< <pages> holds the number of pages (EndNote's "Number of Pages")
};

// The kinds of EndNote: each by its name and its number (EndNote writes both), with the RIS type
// that selects its formatter. Any other is GEN.
struct RefType {
  std::string_view name;
  int number;
  std::u16string_view ris;
  int uses = kAsNamed;
};
constexpr RefType kRefTypes[] = {
    {"Journal Article", 17, u"JOUR"},
    {"Book", 6, u"BOOK", kSeriesEditors | kPagesCount},
    {"Book Section", 5, u"CHAP"},
    {"Edited Book", 28, u"BOOK", kAuthorsEdit | kSeriesEditors | kPagesCount},
    {"Conference Proceedings", 10, u"CONF"},
    {"Conference Paper", 47, u"CONF"},
    {"Thesis", 32, u"THES", kPagesCount},
    {"Report", 27, u"RPRT", kSeriesEditors | kIsbnIsNumber},
    {"Newspaper Article", 23, u"NEWS"},
    {"Web Page", 12, u"ELEC"},
    {"Blog", 56, u"ELEC"},
    {"Online Database", 45, u"ELEC"},
    {"Online Multimedia", 48, u"ELEC"},
    // EndNote's own RIS export writes EJOUR: a journal when it names one.
    {"Electronic Article", 43, u"EJOUR"},
    {"Magazine Article", 19, u"MGZN"},
    {"Generic", 13, u"GEN"},
    {"Government Document", 46, u"GOVDOC"},
    {"Electronic Book", 44, u"EBOOK", kPagesCount},
    {"Electronic Book Section", 60, u"ECHAP"},
    {"Dictionary", 52, u"DICT"},
    {"Encyclopedia", 53, u"ENCYC"},
};

using Row = detail::MappingRow<Element>;
using detail::Transform;

// Each tag from the first of its elements that the record has. The container (a journal, a
// book, a newspaper, proceedings) is T2 for every kind, as the vocabulary reads it.
// clang-format off
constexpr Row kRows[] = {
    {u"TI", {kTitle}},
    {u"T2", {kSecondaryTitle, kFullTitle}},
    {u"J2", {kAltTitle}},
    {u"VL", {kVolume}},
    {u"IS", {kNumber}},
    {u"SP", {kPages}, Transform::Pages},
    {u"NV", {kNumVols}},
    {u"ET", {kEdition}},
    {u"PB", {kPublisher}},
    {u"CY", {kPubLocation}},
    {u"M3", {kWorkType}},
    {u"Y2", {kAccessDate}, Transform::Date},
    {u"DO", {kDoi}},
    {u"AB", {kAbstract}},
};
// clang-format on

struct ElementName {
  std::string_view name;
  Element element;
};
constexpr ElementName kElements[] = {
    {"record", kRecord},
    {"ref-type", kRefType},
    {"contributors", kContributors},
    {"authors", kAuthors},
    {"secondary-authors", kSecondaryAuthors},
    {"author", kAuthor},
    {"titles", kTitles},
    {"title", kTitle},
    {"secondary-title", kSecondaryTitle},
    {"periodical", kPeriodical},
    {"full-title", kFullTitle},
    {"dates", kDates},
    {"year", kYear},
    {"pub-dates", kPubDates},
    {"date", kDate},
    {"urls", kUrls},
    {"related-urls", kRelatedUrls},
    {"url", kUrl},
    {"pages", kPages},
    {"volume", kVolume},
    {"number", kNumber},
    {"edition", kEdition},
    {"num-vols", kNumVols},
    {"publisher", kPublisher},
    {"pub-location", kPubLocation},
    {"work-type", kWorkType},
    {"isbn", kIsbn},
    {"electronic-resource-num", kDoi},
    {"abstract", kAbstract},
    {"access-date", kAccessDate},
    {"alt-title", kAltTitle},
};

// Whether `pages` is one number or list rather than a range: a kind's number of pages ("350",
// "xii, 350") where a range would be the pages cited.
bool IsPageCount(std::string_view pages) {
  return pages.find('-') == std::string_view::npos && pages.find("\xE2\x80\x93") == std::string_view::npos;
}

// By the type's name, else by its number: EndNote writes both.
const RefType* KindOf(const Record& record) {
  std::string_view name = record.typeName;
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  for (const auto& t : kRefTypes)
    if (SameAsciiIgnoringCase(t.name, name)) return &t;
  for (const auto& t : kRefTypes)
    if (t.number == record.typeNumber) return &t;
  return nullptr;
}

}  // namespace

Element ElementOf(const char* name) {
  const std::string_view n(name);
  for (const auto& e : kElements)
    if (e.name == n) return e.element;
  return kOther;
}

void Mapper::Build(const Record& record, EntryList& list) {
  TRisEntry& entry = list.Append();
  const RefType* kind = KindOf(record);
  const int uses = kind == nullptr ? kAsNamed : kind->uses;
  entry.AddField(u"TY", kind == nullptr ? u"GEN" : kind->ris);
  for (const Span& a : record.authors) writer_.Add(entry, (uses & kAuthorsEdit) != 0 ? u"A2" : u"AU", record.Text(a));
  // Series editors have no place in a book's reference: A3 keeps them out of the editors.
  for (const Span& e : record.editors) writer_.Add(entry, (uses & kSeriesEditors) != 0 ? u"A3" : u"A2", record.Text(e));
  const bool pageCount = (uses & kPagesCount) != 0 && IsPageCount(record.Field(kPages));
  writer_.WriteRows<Element>(
      entry, kRows, [&](Element e) { return pageCount && e == kPages ? std::string_view() : record.Field(e); });
  if (pageCount) writer_.Add(entry, u"PG", record.Field(kPages));
  // The year stands alone; the publication date may add month and day ("May 12").
  detail::DateParts date = detail::ParseLooseDate(record.Field(kDate));
  if (date.year == 0) date.year = detail::ParseLooseDate(record.Field(kYear)).year;
  writer_.AddDate(entry, u"Y1", date, record.Field(kYear));
  for (const Span& u : record.urls) writer_.Add(entry, u"UR", record.Text(u));
  writer_.Add(entry, (uses & kIsbnIsNumber) != 0 ? u"M1" : u"SN", record.Field(kIsbn));
}

}  // namespace torvel::endnote_xml
