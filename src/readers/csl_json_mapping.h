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
// clang-format off
enum TextField : std::uint8_t {
  kNoField, kType, kTitle, kContainerTitle, kContainerTitleShort, kEventTitle, kEvent, kVolume, kIssue, kPage,
  kPageFirst, kNumberOfPages, kNumberOfVolumes, kEdition, kNumber, kPublisher, kPublisherPlace, kEventPlace,
  kGenre, kUrl, kDoi, kIsbn, kIssn, kAbstract, kTextFields
};
// clang-format on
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

/// Names kept by the parts they have: an item may hold millions of names of one or two short
/// parts, and a name of six views would take several times the text it is read from.
class NameList {
  struct Part {
    const char* data;
    std::uint32_t length;
    std::uint8_t which;  // in kParts
    bool first;          // the first part of a name
  };
  static constexpr std::string_view Name::*kParts[] = {
      &Name::family, &Name::given, &Name::literal, &Name::nonDroppingParticle, &Name::droppingParticle, &Name::suffix};

 public:
  /// Adds `name`; a name without any part adds nothing.
  void Add(const Name& name) {
    bool first = true;
    for (std::uint8_t i = 0; i < std::size(kParts); ++i) {
      const std::string_view part = name.*kParts[i];
      if (part.empty()) continue;
      parts_.push_back({part.data(), static_cast<std::uint32_t>(part.size()), i, first});
      first = false;
    }
  }
  void clear() { parts_.clear(); }
  bool empty() const { return parts_.empty(); }

  /// The names in the order added, each made anew.
  class Iterator {
   public:
    Name operator*() const {
      Name name;
      std::size_t i = at_;
      do {
        const Part& p = (*parts_)[i];
        name.*kParts[p.which] = std::string_view(p.data, p.length);
      } while (++i < parts_->size() && !(*parts_)[i].first);
      return name;
    }
    Iterator& operator++() {
      do {
        ++at_;
      } while (at_ < parts_->size() && !(*parts_)[at_].first);
      return *this;
    }
    bool operator==(const Iterator& other) const { return at_ == other.at_; }

   private:
    friend class NameList;
    Iterator(const std::vector<Part>* parts, std::size_t at) : parts_(parts), at_(at) {}
    const std::vector<Part>* parts_;
    std::size_t at_;
  };
  Iterator begin() const { return {&parts_, 0}; }
  Iterator end() const { return {&parts_, parts_.size()}; }

 private:
  std::vector<Part> parts_;
};

/// What the reader took from one item: views of the file.
struct Item {
  std::array<std::string_view, kTextFields> text{};
  NameList authors, editors;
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
