// SPDX-License-Identifier: MIT
#pragma once
// The CSL-JSON reader's mapping: which keys of an item are read, and how an item becomes an
// entry with RIS tags.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "readers/field_writer.h"
#include "records/entry.h"

namespace torvel::csl_json {

/// Fields of an item that hold one text.
enum TextField : std::uint8_t {
  kNoField, kType, kTitle, kContainerTitle, kContainerTitleShort, kEventTitle, kEvent, kVolume, kIssue, kPage,
  kPageFirst, kNumberOfPages, kNumberOfVolumes, kEdition, kNumber, kPublisher, kPublisherPlace, kEventPlace,
  kGenre, kUrl, kDoi, kIsbn, kIssn, kAbstract, kTextFields
};
/// Fields of other shapes.
enum OtherField : std::uint8_t { kAuthor = kTextFields, kEditor, kIssued, kAccessed };

/// A key of an item that the mapping reads.
struct Key {
  std::string_view name;
  std::uint8_t field;
  bool numberAllowed = false;  ///< CSL allows a number where a count or an issue is written
};

/// The key named `name`, or null when the mapping does not read it.
const Key* FindKey(std::string_view name);

/// A name as CSL writes it; views of the file.
struct Name {
  std::string_view family, given, literal, nonDroppingParticle, droppingParticle, suffix;
};

/// What the reader took from one item: views of the file.
struct Item {
  std::array<std::string_view, kTextFields> text{};
  std::vector<Name> authors, editors;
  detail::DateParts issued, accessed;
  std::string_view issuedText, accessedText;
  void Clear() {
    text.fill({});
    authors.clear();
    editors.clear();
    issued = accessed = {};
    issuedText = accessedText = {};
  }
};

/// Builds entries from items; keeps its buffers from one item to the next.
class Mapper {
 public:
  /// Appends to `list` the entry made of `item`.
  void Build(const Item& item, EntryList& list);

 private:
  void AddName(TRisEntry& entry, TextView tag, const Name& n);
  detail::FieldWriter writer_;
  std::string family_;
};

}  // namespace torvel::csl_json
