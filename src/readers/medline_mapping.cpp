// SPDX-License-Identifier: MIT
#include "readers/medline_mapping.h"

#include <algorithm>
#include <initializer_list>

#include "text/ascii.h"

namespace torvel::medline {

namespace {

bool IsInitials(std::string_view word) {
  if (word.empty() || word.size() > 4) return false;
  for (char c : word)
    if (c < 'A' || c > 'Z') return false;
  return true;
}

bool IsSuffix(std::string_view word) {
  for (std::string_view s : {"Jr", "Sr", "2nd", "3rd", "4th", "II", "III", "IV"})
    if (word == s) return true;
  return false;
}

using Row = detail::MappingRow<Tag>;
using detail::Transform;

// Each tag from the first of its fields that the record has.
constexpr Row kRows[] = {
    {u"TI", {kTitle}},
    {u"T2", {kBookTitle}},
    {u"JO", {kJournal}},
    {u"J2", {kJournalAbbreviation}},
    {u"VL", {kVolume}},
    {u"IS", {kIssue}},
    {u"SP", {kPages}, Transform::Pages},
    {u"Y1", {kDate}, Transform::Date},
    {u"PB", {kPublisher}},
    {u"ET", {kEdition}},
    {u"SN", {kIsbn}},
    {u"AB", {kAbstract}},
    {u"AN", {kPmid}},
};

}  // namespace

bool Mapper::Has(Tag tag) const { return !IsBlank(record_->First(tag)); }

bool Mapper::HasType(std::string_view type) const {
  for (std::size_t i = 0; i < record_->fields.size(); ++i)
    if (record_->fields[i].tag == kPublicationType && TrimBytes(record_->ValueOf(i)) == type) return true;
  return false;
}

// The kind: a book or a chapter by its book title, else by the publication types, else a journal
// article when the record names a journal.
std::u16string_view Mapper::RisType() const {
  if (Has(kBookTitle)) return Has(kTitle) ? u"CHAP" : u"BOOK";
  if (HasType("Book Chapter")) return u"CHAP";
  if (HasType("Book")) return u"BOOK";
  if (HasType("Journal Article")) return u"JOUR";
  if (HasType("Newspaper Article")) return u"NEWS";
  return Has(kJournal) || Has(kJournalAbbreviation) ? u"JOUR" : u"GEN";
}

// "Smith JA" becomes "Smith, J. A."; "Smith JA Jr" "Smith, J. A., Jr"; other shapes stay.
void Mapper::AddShortName(TRisEntry& entry, TextView tag, std::string_view name) {
  name = TrimBytes(name);
  std::size_t space = name.rfind(' ');
  std::string_view suffix;
  if (space != std::string_view::npos && IsSuffix(name.substr(space + 1))) {
    const std::size_t before = name.rfind(' ', space - 1);
    if (before != std::string_view::npos && IsInitials(name.substr(before + 1, space - before - 1))) {
      suffix = name.substr(space + 1);
      name = name.substr(0, space);
      space = before;
    }
  }
  if (space == std::string_view::npos || !IsInitials(name.substr(space + 1))) {
    writer_.Add(entry, tag, name);
    return;
  }
  given_.clear();
  for (char c : name.substr(space + 1)) {
    if (!given_.empty()) given_.push_back(' ');
    given_.push_back(c);
    given_.push_back('.');
  }
  writer_.AddName(entry, tag, name.substr(0, space), given_, suffix);
}

// Persons of one kind: the full forms (FAU, FED) when the record has any, else the short
// ones; group authors (CN) in their place among them.
void Mapper::AddPersons(TRisEntry& entry, TextView risTag, Tag full, Tag brief, bool withGroups) {
  const bool hasFull = Has(full);
  for (std::size_t i = 0; i < record_->fields.size(); ++i) {
    const Tag tag = record_->fields[i].tag;
    if (tag == full && hasFull) {
      writer_.Add(entry, risTag, record_->ValueOf(i));
    } else if (tag == brief && !hasFull) {
      AddShortName(entry, risTag, record_->ValueOf(i));
    } else if (tag == kCorporateAuthor && withGroups) {
      writer_.AddWholeName(entry, risTag, record_->ValueOf(i));
    }
  }
}

// The DOI from "10.1000/xyz [doi]" among the article's identifiers.
std::string_view Mapper::Doi() const {
  for (const Tag tag : {kArticleId, kLocationId})
    for (std::size_t i = 0; i < record_->fields.size(); ++i) {
      const std::string_view value = TrimBytes(record_->ValueOf(i));
      if (record_->fields[i].tag == tag && value.ends_with("[doi]"))
        return TrimBytes(value.substr(0, value.size() - 5));
    }
  return {};
}

void Mapper::Build(const Record& record, EntryList& list) {
  record_ = &record;
  TRisEntry& entry = list.Append();
  std::u16string_view type = RisType();
  // A record of identifiers alone (PMID, PT, AID) shows where the article is found.
  const bool identifiersOnly = std::all_of(record.fields.begin(), record.fields.end(), [](const Record::Field& f) {
    return f.tag == kPmid || f.tag == kPublicationType || f.tag == kArticleId || f.tag == kLocationId;
  });
  if (identifiersOnly) type = u"ELEC";
  entry.AddField(u"TY", type);
  AddPersons(entry, u"AU", kFullAuthor, kAuthor, true);
  AddPersons(entry, u"A2", kFullEditor, kEditor, false);
  // A book's own title may stand under BTI alone.
  const bool bookTitleOnly = type == u"BOOK" && !Has(kTitle);
  writer_.WriteRows<Tag>(entry, kRows, [&](Tag tag) {
    return bookTitleOnly && tag == kBookTitle ? std::string_view() : record_->First(tag);
  });
  if (bookTitleOnly) writer_.Add(entry, u"TI", record_->First(kBookTitle));
  // PL is where a book was published, but only the country of a journal.
  if (type == u"BOOK" || type == u"CHAP") writer_.Add(entry, u"CY", record_->First(kPlace));
  const std::string_view doi = Doi();
  if (!doi.empty()) {
    writer_.Add(entry, u"DO", doi);
    url_.assign("https://doi.org/").append(doi);
  } else if (identifiersOnly) {
    url_.assign("https://pubmed.ncbi.nlm.nih.gov/").append(TrimBytes(record_->First(kPmid))).append("/");
  } else {
    url_.clear();
  }
  // The address an online-only item is found at.
  writer_.Add(entry, u"UR", url_);
}

}  // namespace torvel::medline
