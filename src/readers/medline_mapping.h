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
enum Tag : std::uint8_t {
  kNoField, kPmid, kTitle, kBookTitle, kFullAuthor, kAuthor, kFullEditor, kEditor, kCorporateAuthor,
  kJournal, kJournalAbbreviation, kVolume, kIssue, kPages, kDate, kPublicationType, kPublisher,
  kPlace, kArticleId, kLocationId, kAbstract, kEdition, kIsbn, kTagCount, kOther = kTagCount
};

/// The tag of a "TAG - value" line named `name` (up to four characters), or kOther.
Tag TagOf(std::string_view name);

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

  std::string_view text;                     ///< the file's text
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
