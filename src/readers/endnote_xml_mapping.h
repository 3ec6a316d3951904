// SPDX-License-Identifier: MIT
#pragma once
// The EndNote XML reader's mapping: which elements of a record are read, and how a record
// becomes an entry with RIS tags.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "readers/field_writer.h"
#include "records/entry.h"

namespace torvel::endnote_xml {

/// Elements the mapping reads.
// clang-format off
enum Element : std::uint8_t {
  kOther, kRecord, kRefType, kContributors, kAuthors, kSecondaryAuthors, kAuthor, kTitles, kTitle,
  kSecondaryTitle, kPeriodical, kFullTitle, kDates, kYear, kPubDates, kDate, kUrls, kRelatedUrls, kUrl,
  kPages, kVolume, kNumber, kEdition, kNumVols, kPublisher, kPubLocation, kWorkType, kIsbn, kDoi,
  kAbstract, kAltTitle, kAccessDate,
  kNoField = kOther,  ///< no element: pads the rows of the mapping table
};
// clang-format on
inline constexpr std::size_t kElementCount = kAccessDate + 1;

/// The element named `name`, or kOther.
Element ElementOf(const char* name);

/// A stretch of Record::texts.
struct Span {
  std::size_t at = 0, length = 0;
};

/// What the reader took from one <record>.
struct Record {
  /// The text of `s`.
  std::string_view Text(Span s) const { return std::string_view(texts).substr(s.at, s.length); }
  /// The text of the first element `e`.
  std::string_view Field(Element e) const { return Text(single[e]); }
  /// Empties the record for the next one.
  void Clear() {
    texts.clear();
    for (auto& s : single) s = {};
    authors.clear();
    editors.clear();
    urls.clear();
    typeName = {};
    typeNumber = 0;
  }

  std::string texts;                         ///< the text of every element read, one after another
  std::array<Span, kElementCount> single{};  ///< the first of each element that comes once
  std::vector<Span> authors, editors, urls;  ///< <authors>, <secondary-authors>, <url>
  std::string_view typeName;                 ///< <ref-type name="...">
  int typeNumber = 0;                        ///< <ref-type>'s number
};

/// Builds entries from records; keeps its buffers from one record to the next.
class Mapper {
 public:
  /// Appends to `list` the entry made of `record`.
  void Build(const Record& record, EntryList& list);

 private:
  detail::FieldWriter writer_;
};

}  // namespace torvel::endnote_xml
