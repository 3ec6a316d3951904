// SPDX-License-Identifier: MIT
#include "readers/csl_json_mapping.h"

#include <algorithm>

#include "text/ascii.h"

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
    {"container-title-short", kContainerTitleShort},
    {"edition", kEdition, true},
    {"editor", kEditor},
    {"event", kEvent},
    {"event-place", kEventPlace},
    {"event-title", kEventTitle},
    {"genre", kGenre},
    {"issue", kIssue, true},
    {"issued", kIssued},
    {"journalAbbreviation", kContainerTitleShort},
    {"number", kNumber, true},
    {"number-of-pages", kNumberOfPages, true},
    {"number-of-volumes", kNumberOfVolumes, true},
    {"page", kPage, true},
    {"page-first", kPageFirst, true},
    {"publisher", kPublisher},
    {"publisher-place", kPublisherPlace},
    {"title", kTitle},
    {"type", kType},
    {"volume", kVolume, true},
};
// std::ranges' algorithms are missing from the page's C++ library.
static_assert(std::is_sorted(std::begin(kKeys), std::end(kKeys),
                             [](const Key& a, const Key& b) { return a.name < b.name; }));

// The kinds of CSL: its types and the RIS type of each; any other is GEN.
struct TypeRow {
  std::string_view csl;
  std::u16string_view ris;
};
// clang-format off
constexpr TypeRow kTypes[] = {
    {"article-journal", u"JOUR"},   {"article-magazine", u"MGZN"}, {"article-newspaper", u"NEWS"},
    {"book", u"BOOK"},              {"chapter", u"CHAP"},          {"dataset", u"ELEC"},
    {"entry-dictionary", u"DICT"},  {"entry-encyclopedia", u"ENCYC"}, {"pamphlet", u"BOOK"},
    {"paper-conference", u"CONF"},  {"post", u"ELEC"},             {"post-weblog", u"ELEC"},
    {"report", u"RPRT"},            {"review", u"JOUR"},           {"review-book", u"JOUR"},
    {"software", u"ELEC"},          {"standard", u"RPRT"},         {"thesis", u"THES"},
    {"webpage", u"ELEC"},
};
// clang-format on

std::u16string_view RisType(std::string_view csl) {
  for (const auto& row : kTypes)
    if (row.csl == csl) return row.ris;
  return u"GEN";
}

using Row = detail::MappingRow<TextField>;
using detail::Transform;

// Each tag from the first of its keys that the item has. The container is a journal, a book, a
// newspaper or the proceedings of an event alike: the vocabulary reads T2 for each of them.
constexpr Row kRows[] = {
    {u"TI", {kTitle}},
    {u"T2", {kContainerTitle, kEventTitle, kEvent}},
    {u"J2", {kContainerTitleShort}},
    {u"VL", {kVolume}},
    {u"IS", {kIssue, kNumber}},
    {u"SP", {kPage, kPageFirst}, Transform::Pages},
    {u"PG", {kNumberOfPages}},
    {u"NV", {kNumberOfVolumes}},
    {u"ET", {kEdition}},
    {u"PB", {kPublisher}},
    {u"CY", {kPublisherPlace, kEventPlace}},
    {u"M3", {kGenre}},
    {u"UR", {kUrl}},
    {u"DO", {kDoi}},
    {u"SN", {kIsbn}},
    {u"SN", {kIssn}},
    {u"AB", {kAbstract}},
};

}  // namespace

const Key* FindKey(std::string_view name) {
  const auto it = std::lower_bound(std::begin(kKeys), std::end(kKeys), name,
                                   [](const Key& key, std::string_view n) { return key.name < n; });
  return it != std::end(kKeys) && it->name == name ? it : nullptr;
}

void Mapper::Build(const Item& item, EntryList& list) {
  TRisEntry& entry = list.Append();
  entry.AddField(u"TY", RisType(item.text[kType]));
  for (const Name& n : item.authors) AddName(entry, u"AU", n);
  for (const Name& n : item.editors) AddName(entry, u"A2", n);
  writer_.WriteRows<TextField>(entry, kRows, [&](TextField f) { return item.text[f]; });
  writer_.AddDate(entry, u"Y1", item.issued, item.issuedText);
  writer_.AddDate(entry, u"Y2", item.accessed, item.accessedText);
}

void Mapper::AddName(TRisEntry& entry, TextView tag, const Name& n) {
  if (!IsBlank(n.literal)) {
    writer_.AddWholeName(entry, tag, n.literal);
    return;
  }
  // Particles lead the family name, as BibTeX's "von" does: "de la Cruz", "van Gogh".
  std::string_view family = n.family;
  if (!IsBlank(n.droppingParticle) || !IsBlank(n.nonDroppingParticle)) {
    family_.clear();
    for (const std::string_view part : {n.droppingParticle, n.nonDroppingParticle, n.family})
      if (!IsBlank(part)) family_.append(family_.empty() ? "" : " ").append(part);
    family = family_;
  }
  writer_.AddName(entry, tag, family, n.given, n.suffix);
}

}  // namespace torvel::csl_json
