// SPDX-License-Identifier: MIT
#include "readers/csl_json_mapping.h"

#include <algorithm>

#include "readers/reader_support.h"

namespace torvel::csl_json {

namespace {

// Sorted by name, for a binary search.
constexpr Key kKeys[] = {
    {"DOI", kDoi},
    {"ISBN", kIsbn},
    {"ISSN", kIssn},
    {"URL", kUrl},
    {"abstract", kAbstract},
    {"accessed", kAccessed},
    {"author", kAuthor},
    {"container-title", kContainerTitle},
    {"edition", kEdition, true},
    {"editor", kEditor},
    {"event", kEvent},
    {"event-place", kEventPlace},
    {"event-title", kEventTitle},
    {"genre", kGenre},
    {"issue", kIssue, true},
    {"issued", kIssued},
    {"number", kNumber, true},
    {"number-of-pages", kNumberOfPages, true},
    {"number-of-volumes", kNumberOfVolumes, true},
    {"page", kPage, true},
    {"publisher", kPublisher},
    {"publisher-place", kPublisherPlace},
    {"title", kTitle},
    {"type", kType},
    {"volume", kVolume, true},
};
// std::ranges' algorithms are missing from the page's C++ library.
static_assert(std::is_sorted(std::begin(kKeys), std::end(kKeys),
                             [](const Key& a, const Key& b) { return a.name < b.name; }));

struct TypeRow {
  std::string_view csl;
  std::u16string_view ris;
};
constexpr TypeRow kTypes[] = {
    {"article-journal", u"JOUR"}, {"article-magazine", u"MGZN"}, {"article-newspaper", u"NEWS"},
    {"book", u"BOOK"},            {"chapter", u"CHAP"},          {"paper-conference", u"CONF"},
    {"post", u"ELEC"},            {"post-weblog", u"ELEC"},      {"report", u"RPRT"},
    {"thesis", u"THES"},          {"webpage", u"ELEC"},
};

std::u16string_view RisType(std::string_view csl) {
  for (const auto& row : kTypes)
    if (row.csl == csl) return row.ris;
  return u"GEN";
}

}  // namespace

const Key* FindKey(std::string_view name) {
  const auto it = std::lower_bound(std::begin(kKeys), std::end(kKeys), name,
                                   [](const Key& key, std::string_view n) { return key.name < n; });
  return it != std::end(kKeys) && it->name == name ? it : nullptr;
}

void Mapper::Build(const Item& item, EntryList& list) {
  const auto& t = item.text;
  TRisEntry& entry = list.Append();
  const std::u16string_view type = RisType(t[kType]);
  entry.AddField(u"TY", type);
  for (const Name& n : item.authors) AddName(entry, u"AU", n);
  for (const Name& n : item.editors) AddName(entry, u"A2", n);
  writer_.Add(entry, u"TI", t[kTitle]);
  const bool conference = type == u"CONF";
  std::string_view container = t[kContainerTitle];
  if (conference && detail::IsBlank(container))
    container = detail::IsBlank(t[kEventTitle]) ? t[kEvent] : t[kEventTitle];
  const bool journal = type == u"JOUR" || type == u"MGZN";
  writer_.Add(entry, journal ? u"JO" : conference ? u"C3" : u"T2", container);
  writer_.Add(entry, u"VL", t[kVolume]);
  writer_.Add(entry, u"IS", t[kIssue]);
  if (type == u"RPRT" && detail::IsBlank(t[kIssue])) writer_.Add(entry, u"IS", t[kNumber]);
  writer_.AddPages(entry, t[kPage]);
  writer_.Add(entry, u"PG", t[kNumberOfPages]);
  writer_.Add(entry, u"NV", t[kNumberOfVolumes]);
  // The newspaper format prints the edition from ED, the book formats from ET.
  writer_.Add(entry, type == u"NEWS" ? u"ED" : u"ET", t[kEdition]);
  writer_.AddDate(entry, u"Y1", item.issued, item.issuedText);
  writer_.Add(entry, u"PB", t[kPublisher]);
  writer_.Add(entry, u"CY", conference && detail::IsBlank(t[kPublisherPlace]) ? t[kEventPlace] : t[kPublisherPlace]);
  if (type == u"THES") writer_.Add(entry, u"M3", t[kGenre]);
  writer_.Add(entry, u"UR", t[kUrl]);
  writer_.AddDate(entry, u"Y2", item.accessed, item.accessedText);
  writer_.Add(entry, u"DO", t[kDoi]);
  writer_.Add(entry, u"SN", t[kIsbn]);
  writer_.Add(entry, u"SN", t[kIssn]);
  writer_.Add(entry, u"AB", t[kAbstract]);
}

void Mapper::AddName(TRisEntry& entry, TextView tag, const Name& n) {
  if (!detail::IsBlank(n.literal)) {
    writer_.AddWholeName(entry, tag, n.literal);
    return;
  }
  // Particles that stay with the family name ("van Gogh") or with the given names.
  std::string_view family = n.family, given = n.given;
  if (!detail::IsBlank(n.nonDroppingParticle)) {
    family_.assign(n.nonDroppingParticle).append(" ").append(n.family);
    family = family_;
  }
  if (!detail::IsBlank(n.droppingParticle)) {
    given_.assign(n.given).append(" ").append(n.droppingParticle);
    given = given_;
  }
  writer_.AddName(entry, tag, family, given, n.suffix);
}

}  // namespace torvel::csl_json
