// SPDX-License-Identifier: MIT
#pragma once
// The MEDLINE reader's mapping: which tags of a record are read, and how a record becomes an
// entry with RIS tags.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "readers/field_writer.h"
#include "records/entry.h"

namespace torvel::medline {

/// The fields that the mapping reads; every other tag is passed over with its continuations.
// clang-format off
enum Tag : std::uint8_t {
  kNoField, kPmid, kTitle, kBookTitle, kFullAuthor, kAuthor, kFullEditor, kEditor, kCorporateAuthor,
  kJournal, kJournalAbbreviation, kVolume, kIssue, kPages, kDate, kPublicationType, kPublisher,
  kPlace, kArticleId, kLocationId, kAbstract, kEdition, kIsbn, kTagCount, kOther = kTagCount
};
// clang-format on

// The table TagOf searches.
namespace tag_table {
struct TagName {
  std::string_view name;
  Tag tag;
};
// clang-format off
inline constexpr TagName kTags[] = {
    {"PMID", kPmid},     {"TI", kTitle},      {"BTI", kBookTitle},          {"FAU", kFullAuthor},
    {"AU", kAuthor},     {"FED", kFullEditor}, {"ED", kEditor},             {"CN", kCorporateAuthor},
    {"JT", kJournal},    {"TA", kJournalAbbreviation}, {"VI", kVolume},     {"IP", kIssue},
    {"PG", kPages},      {"DP", kDate},       {"PT", kPublicationType},     {"PB", kPublisher},
    {"PL", kPlace},      {"AID", kArticleId}, {"LID", kLocationId},         {"AB", kAbstract},
    {"EN", kEdition},    {"ISBN", kIsbn},
};
// clang-format on

// A tag of up to four characters as one number, so that finding it is a few comparisons.
constexpr std::uint32_t Packed(std::string_view name) {
  std::uint32_t n = 0;
  for (std::size_t i = 0; i < name.size() && i < 4; ++i)
    n |= static_cast<std::uint32_t>(static_cast<unsigned char>(name[i])) << (8 * i);
  return n;
}

inline constexpr auto kPackedTags = [] {
  std::array<std::uint32_t, std::size(kTags)> packed{};
  for (std::size_t i = 0; i < packed.size(); ++i) packed[i] = Packed(kTags[i].name);
  return packed;
}();
}  // namespace tag_table

/// The tag of a "TAG - value" line named `name` (up to four characters), or kOther. Inline: the
/// scanner asks it for every line.
inline Tag TagOf(std::string_view name) {
  const std::uint32_t n = tag_table::Packed(name);
  for (std::size_t i = 0; i < tag_table::kPackedTags.size(); ++i)
    if (tag_table::kPackedTags[i] == n) return tag_table::kTags[i].tag;
  return kOther;
}

/// The fields of one record that the mapping reads, in file order.
struct Record {
  /// Twelve bytes: a record may hold millions of short lines.
  struct Field {
    std::uint32_t at = 0, length = 0;  ///< the value in `text`, or in `joined` when continued
    Tag tag = kOther;
    bool continued = false;  ///< continued on later lines
  };
  static constexpr std::size_t kNoField = std::size_t(-1);

  Record() { first.fill(kNoField); }
  /// The value of fields[i], with its continuation lines.
  std::string_view ValueOf(std::size_t i) const {
    const Field& f = fields[i];
    return (f.continued ? std::string_view(joined) : text).substr(f.at, f.length);
  }
  /// The value of the first field of `tag`, or empty.
  std::string_view First(Tag tag) const { return first[tag] == kNoField ? std::string_view() : ValueOf(first[tag]); }
  /// Empties the record for the next one.
  void Clear() {
    fields.clear();
    first.fill(kNoField);
    joined.clear();
  }

  std::string_view text;  ///< the file's text
  std::vector<Field> fields;
  std::array<std::size_t, kTagCount> first;  ///< each tag's first field in fields
  std::string joined;                        ///< values continued on later lines
};

/// Builds entries from records; keeps its buffers from one record to the next.
class Mapper {
 public:
  /// Appends to `list` the entry made of `record`.
  void Build(const Record& record, EntryList& list);

 private:
  bool Has(Tag tag) const;
  bool HasType(std::string_view type) const;
  std::u16string_view RisType() const;
  void AddShortName(TRisEntry& entry, TextView tag, std::string_view name);
  void AddPersons(TRisEntry& entry, TextView risTag, Tag full, Tag brief, bool withGroups);
  std::string_view Doi() const;

  const Record* record_ = nullptr;
  detail::FieldWriter writer_;
  std::string given_, url_;
};

}  // namespace torvel::medline
