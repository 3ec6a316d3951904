// SPDX-License-Identifier: MIT
#include "readers/endnote_xml_mapping.h"

#include <algorithm>

#include "readers/reader_support.h"

namespace torvel::endnote_xml {

namespace {

bool SameAscii(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x >= 'a' && x <= 'z' ? x - 32 : x) == (y >= 'a' && y <= 'z' ? y - 32 : y);
         });
}

struct RefType {
  std::string_view name;
  int number;
  std::u16string_view ris;
};
constexpr RefType kRefTypes[] = {
    {"Journal Article", 17, u"JOUR"},        {"Book", 6, u"BOOK"},
    {"Book Section", 5, u"CHAP"},            {"Edited Book", 28, u"BOOK"},
    {"Conference Proceedings", 10, u"CONF"}, {"Conference Paper", 47, u"CONF"},
    {"Thesis", 32, u"THES"},                 {"Report", 27, u"RPRT"},
    {"Newspaper Article", 23, u"NEWS"},      {"Web Page", 12, u"ELEC"},
    // EndNote's own RIS export writes EJOUR: a journal when it names one.
    {"Electronic Article", 43, u"EJOUR"},    {"Magazine Article", 19, u"MGZN"},
    {"Generic", 13, u"GEN"},                 {"Government Document", 46, u"GOVDOC"},
    {"Electronic Book", 44, u"EBOOK"},
};
constexpr int kEditedBook = 28;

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
};

// By the type's name, else by its number: EndNote writes both.
std::u16string_view RisType(const Record& record) {
  std::string_view name = record.typeName;
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  for (const auto& t : kRefTypes)
    if (SameAscii(t.name, name)) return t.ris;
  for (const auto& t : kRefTypes)
    if (t.number == record.typeNumber) return t.ris;
  return u"GEN";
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
  const std::u16string_view type = RisType(record);
  entry.AddField(u"TY", type);
  // An edited book's <authors> are its editors.
  const bool edited =
      type == u"BOOK" && (record.typeNumber == kEditedBook || SameAscii(record.typeName, "Edited Book"));
  for (const Span& a : record.authors) writer_.Add(entry, edited ? u"A2" : u"AU", record.Text(a));
  for (const Span& e : record.editors) writer_.Add(entry, u"A2", record.Text(e));
  writer_.Add(entry, u"TI", record.Field(kTitle));
  const std::string_view container =
      detail::IsBlank(record.Field(kSecondaryTitle)) ? record.Field(kFullTitle) : record.Field(kSecondaryTitle);
  const bool journal = type == u"JOUR" || type == u"MGZN" || type == u"EJOUR";
  writer_.Add(entry, journal ? u"JO" : type == u"CONF" ? u"C3" : u"T2", container);
  writer_.Add(entry, u"VL", record.Field(kVolume));
  writer_.Add(entry, u"IS", record.Field(kNumber));
  writer_.AddPages(entry, record.Field(kPages));
  writer_.Add(entry, u"NV", record.Field(kNumVols));
  writer_.Add(entry, type == u"NEWS" ? u"ED" : u"ET", record.Field(kEdition));
  // The year stands alone; the publication date may add month and day ("May 12").
  detail::DateParts date = detail::ParseLooseDate(record.Field(kDate));
  if (date.year == 0) date.year = detail::ParseLooseDate(record.Field(kYear)).year;
  writer_.AddDate(entry, u"Y1", date, record.Field(kYear));
  writer_.Add(entry, u"PB", record.Field(kPublisher));
  writer_.Add(entry, u"CY", record.Field(kPubLocation));
  if (type == u"THES") writer_.Add(entry, u"M3", record.Field(kWorkType));
  for (const Span& u : record.urls) writer_.Add(entry, u"UR", record.Text(u));
  writer_.AddDate(entry, u"Y2", detail::ParseLooseDate(record.Field(kAccessDate)), record.Field(kAccessDate));
  writer_.Add(entry, u"DO", record.Field(kDoi));
  writer_.Add(entry, u"SN", record.Field(kIsbn));
  writer_.Add(entry, u"AB", record.Field(kAbstract));
}

}  // namespace torvel::endnote_xml
