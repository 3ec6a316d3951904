// SPDX-License-Identifier: MIT
#pragma once
// TRisEntry (one reference as RIS tags) and EntryList, which owns every entry's text.

#include <array>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "text/text.h"

namespace torvel {

class EntryList;

/// Tags are a few letters; longer ones are cut to this length when stored and looked up.
inline constexpr std::size_t kMaxTagLength = 0xFFFF;

/// An entry list counts its text and its fields in 32 bits: it holds at most this many code
/// units of text and this many fields. Adding more throws Error "The specified file is too
/// long." instead of wrapping.
inline constexpr std::size_t kMaxStoredUnits = 0xFFFFFFFF;
inline constexpr std::size_t kMaxStoredFields = 0xFFFFFFFE;

/// One reference: tags (trimmed, upper-cased) each with an ordered list of untrimmed values.
/// The text lives in the owning EntryList; views returned here stay valid until that list
/// is next changed. Tags longer than kMaxTagLength code units are cut to that length.
class TRisEntry {
 public:
  /// Stores `value` unchanged under `tag` trimmed and upper-cased, after its earlier values.
  void AddField(TextView tag, TextView value);
  /// First value under `tag` upper-cased (not trimmed), trimmed; empty when absent.
  TextView GetOne(TextView tag) const;
  /// Every value under `tag`, each trimmed, blanks kept; empty when absent.
  std::vector<TextView> GetMany(TextView tag) const;
  /// How many values `tag` holds (GetMany(tag).size() without building it).
  std::size_t CountOf(TextView tag) const;

  /// Reader hooks. Adds a value that already sits in the list's text (see EntryList::AdoptText).
  void AddFieldAt(TextView tag, std::uint32_t offset, std::uint32_t length);
  /// Replaces the last value stored under the exact key `key` by that value, one space and
  /// `more`. Returns false when no value is stored under `key`.
  bool ExtendLastValue(TextView key, TextView more);

  /// Calls f(key, rawValue) for every stored value in insertion order (dumps and checks only).
  template <class F>
  void ForEachField(F&& f) const;

 private:
  friend class EntryList;
  TRisEntry(EntryList* list, std::uint32_t begin) : list_(list), begin_(begin), end_(begin) {}
  std::uint32_t Find(TextView upperKey, std::uint32_t from) const;
  std::uint32_t KeyOffset(TextView key);  // `key` already trimmed

  EntryList* list_;
  std::uint32_t begin_, end_;  // this entry's range in EntryList::fields_
};

/// The ordered, owning list of the entries of the file read last.
class EntryList {
 public:
  EntryList() = default;
  /// A list with lower limits than kMaxStoredUnits and kMaxStoredFields (tests).
  EntryList(std::size_t maxUnits, std::size_t maxFields) : maxUnits_(maxUnits), maxFields_(maxFields) {}
  EntryList(const EntryList&) = delete;
  EntryList& operator=(const EntryList&) = delete;

  /// Destroys every entry and releases the text they held.
  void Clear();
  /// Appends a new empty entry and returns it; references to earlier entries stay valid.
  TRisEntry& Append();
  std::size_t Count() const { return entries_.size(); }
  const TRisEntry& operator[](std::size_t i) const { return entries_[i]; }
  TRisEntry& operator[](std::size_t i) { return entries_[i]; }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  /// Room a reader leaves after a file's decoded text for the keys and joined values the list
  /// adds: text given to AdoptText with this much spare capacity is never copied again.
  static constexpr std::size_t StoreSlack(std::size_t units) { return units / 8 + 64; }
  /// Room for `units` code units of text and `fields` values, for a reader that can tell them
  /// ahead: growing from empty would copy both several times over. Only valid when empty.
  void Reserve(std::size_t units, std::size_t fields);
  /// Takes `text` as the start of the list's text store, so a reader can add values that
  /// are slices of it (TRisEntry::AddFieldAt) without copying. Only valid when empty.
  void AdoptText(Text&& text);
  /// Moves every entry of `other` to the end of this list, in order, and empties `other`.
  void AppendList(EntryList&& other);
  /// The list's text store (for AddFieldAt offsets).
  TextView StoredText() const { return text_; }

 private:
  friend class TRisEntry;
  // Sixteen bytes: a large file holds millions of fields, so every byte here counts.
  struct Field {
    std::uint32_t keyOffset, valueOffset, valueLength;
    std::uint16_t keyLength;
    std::uint16_t keyHash;  ///< so that lookups rarely compare a key's text
  };
  static std::uint16_t KeyHash(TextView key) {
    std::uint32_t h = 0;
    for (const char16_t c : key) h = h * 0x9E37u + c;
    return static_cast<std::uint16_t>(h ^ (h >> 16));
  }
  TextView Slice(std::uint32_t off, std::uint32_t len) const { return TextView(text_).substr(off, len); }
  std::uint32_t Store(TextView s);
  /// Stores an upper-case key once for every field that has it: the few tags of a reader
  /// recur millions of times, and a copy each would take more than some records' text.
  std::uint32_t StoreKey(TextView key);
  /// Throws unless `units` more code units of text fit in the limit.
  void CheckRoom(std::size_t units) const;
  /// Throws unless `fields` more fields fit in the limit.
  void CheckFieldRoom(std::size_t fields) const;

  std::size_t maxUnits_ = kMaxStoredUnits, maxFields_ = kMaxStoredFields;
  Text text_;
  std::vector<Field> fields_;
  std::deque<TRisEntry> entries_;
  // Keys stored lately, by hash: their offset and length (0: none).
  std::array<std::pair<std::uint32_t, std::uint16_t>, 32> storedKeys_{};
};

template <class F>
void TRisEntry::ForEachField(F&& f) const {
  for (auto i = begin_; i < end_; ++i) {
    const auto& fld = list_->fields_[i];
    f(list_->Slice(fld.keyOffset, fld.keyLength), list_->Slice(fld.valueOffset, fld.valueLength));
  }
}

}  // namespace torvel
