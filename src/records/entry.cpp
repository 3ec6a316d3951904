// SPDX-License-Identifier: MIT
#include "records/entry.h"

#include <algorithm>
#include <limits>
#include <string>

#include "text/error.h"
#include "text/memory.h"

namespace torvel {

namespace {
constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
// Tags are a few letters; longer lookup keys fall back to a heap copy.
constexpr std::size_t kInlineKey = 16;

bool HasLowerAscii(TextView s) {
  for (char16_t c : s)
    if (c >= u'a' && c <= u'z') return true;
  return false;
}
}  // namespace

void EntryList::CheckRoom(std::size_t units) const {
  if (units > maxUnits_ - std::min(text_.size(), maxUnits_))
    throw Error("The specified file is too long.",
                "Its entries need more than " + std::to_string(maxUnits_) + " characters of text.");
}

void EntryList::CheckFieldRoom(std::size_t fields) const {
  if (fields > maxFields_ - std::min(fields_.size(), maxFields_))
    throw Error("The specified file is too long.",
                "Its entries need more than " + std::to_string(maxFields_) + " fields.");
}

std::uint32_t EntryList::Store(TextView s) {
  CheckRoom(s.size());
  const auto off = static_cast<std::uint32_t>(text_.size());
  text_.append(s);
  return off;
}

std::uint32_t EntryList::StoreKey(TextView key) {
  auto& [off, length] = storedKeys_[KeyHash(key) % storedKeys_.size()];
  if (length == 0 || length != key.size() || Slice(off, length) != key) {
    off = Store(key);
    length = static_cast<std::uint16_t>(key.size());
  }
  return off;
}

void EntryList::Clear() {
  storedKeys_ = {};
  entries_.clear();
  fields_.clear();
  text_.clear();
  text_.shrink_to_fit();
  fields_.shrink_to_fit();
}

TRisEntry& EntryList::Append() {
  return entries_.emplace_back(TRisEntry(this, static_cast<std::uint32_t>(fields_.size())));
}

void EntryList::AdoptText(Text&& text) {
  CheckRoom(text.size());
  storedKeys_ = {};
  text_ = std::move(text);
  // Room for the keys and joined values the reader will add, so appends rarely move the text,
  // and for about one value per 16 code units (RIS lines average some 20): growing the field
  // table from empty would copy it and touch twice its memory. Untouched room costs no pages.
  text_.reserve(text_.size() + StoreSlack(text_.size()));
  fields_.reserve(text_.size() / 16);
  AdviseHugePages(fields_.data(), fields_.capacity() * sizeof(Field));
}

void EntryList::AppendList(EntryList&& other) {
  CheckRoom(other.text_.size());
  CheckFieldRoom(other.fields_.size());
  const auto textBase = static_cast<std::uint32_t>(text_.size());
  const auto fieldBase = static_cast<std::uint32_t>(fields_.size());
  storedKeys_ = {};
  other.storedKeys_ = {};
  if (text_.empty()) {
    text_ = std::move(other.text_);
  } else {
    text_.append(other.text_);
  }
  fields_.reserve(fields_.size() + other.fields_.size());
  for (Field f : other.fields_) {
    f.keyOffset += textBase;
    f.valueOffset += textBase;
    fields_.push_back(f);
  }
  for (const TRisEntry& e : other.entries_) {
    TRisEntry& moved = entries_.emplace_back(TRisEntry(this, e.begin_ + fieldBase));
    moved.end_ = e.end_ + fieldBase;
  }
  other.Clear();
}

void EntryList::Reserve(std::size_t units, std::size_t fields) {
  text_.reserve(units);
  AdviseHugePages(text_.data(), text_.capacity() * sizeof(char16_t));
  fields_.reserve(fields);
  AdviseHugePages(fields_.data(), fields_.capacity() * sizeof(Field));
}

std::uint32_t TRisEntry::KeyOffset(TextView key) {
  if (!HasLowerAscii(key)) {
    // A key already stored as text of the list (the RIS reader's tags) is not copied.
    const TextView store = list_->text_;
    if (!key.empty() && key.data() >= store.data() && key.data() + key.size() <= store.data() + store.size())
      return static_cast<std::uint32_t>(key.data() - store.data());
    return list_->StoreKey(key);
  }
  const auto off = list_->Store(key);
  for (std::size_t i = 0; i < key.size(); ++i) list_->text_[off + i] = UpperAscii(list_->text_[off + i]);
  return off;
}

void TRisEntry::AddFieldAt(TextView tag, std::uint32_t offset, std::uint32_t length) {
  auto& fields = list_->fields_;
  list_->CheckFieldRoom(end_ != fields.size() ? end_ - begin_ + 1 : 1);
  if (end_ != fields.size()) {
    // Fields of an entry stay contiguous: an earlier entry that grows moves to the end.
    const auto newBegin = static_cast<std::uint32_t>(fields.size());
    for (auto i = begin_; i < end_; ++i) fields.push_back(fields[i]);
    begin_ = newBegin;
    end_ = static_cast<std::uint32_t>(fields.size());
  }
  const TextView key = TrimView(tag).substr(0, kMaxTagLength);
  const auto keyOff = KeyOffset(key);
  const auto keyLen = static_cast<std::uint16_t>(key.size());
  // The hash comes from the stored key, which is upper-cased.
  fields.push_back({keyOff, offset, length, keyLen, EntryList::KeyHash(list_->Slice(keyOff, keyLen))});
  ++end_;
}

void TRisEntry::AddField(TextView tag, TextView value) {
  auto& text = list_->text_;
  const TextView store = text;
  std::uint32_t off;
  if (!value.empty() && value.data() >= store.data() && value.data() < store.data() + store.size()) {
    // The value is already text of this list: grow first, then copy by position.
    const auto from = static_cast<std::size_t>(value.data() - store.data());
    list_->CheckRoom(value.size());
    text.reserve(text.size() + value.size());
    off = static_cast<std::uint32_t>(text.size());
    text.append(text, from, value.size());
  } else {
    off = list_->Store(value);
  }
  AddFieldAt(tag, off, static_cast<std::uint32_t>(value.size()));
}

std::uint32_t TRisEntry::Find(TextView upperKey, std::uint32_t from) const {
  const auto& fields = list_->fields_;
  const auto length = static_cast<std::uint32_t>(upperKey.size());
  // Formatters ask for a dozen tags per entry, most of them absent: the hash and the length
  // turn nearly all of them away without reading a key's text.
  const std::uint16_t hash = EntryList::KeyHash(upperKey);
  for (auto i = from; i < end_; ++i) {
    const auto& f = fields[i];
    if (f.keyHash == hash && f.keyLength == length && list_->Slice(f.keyOffset, length) == upperKey) return i;
  }
  return kNone;
}

namespace {
struct UpperKey {
  char16_t inline_[kInlineKey];
  Text heap;
  TextView view;
  explicit UpperKey(TextView tag) {
    tag = tag.substr(0, kMaxTagLength);
    if (tag.size() <= kInlineKey) {
      for (std::size_t i = 0; i < tag.size(); ++i) inline_[i] = UpperAscii(tag[i]);
      view = TextView(inline_, tag.size());
    } else {
      heap = UpperAscii(tag);
      view = heap;
    }
  }
};
}  // namespace

TextView TRisEntry::GetOne(TextView tag) const {
  const UpperKey key(tag);
  const auto i = Find(key.view, begin_);
  if (i == kNone) return {};
  const auto& f = list_->fields_[i];
  return TrimView(list_->Slice(f.valueOffset, f.valueLength));
}

std::vector<TextView> TRisEntry::GetMany(TextView tag) const {
  const UpperKey key(tag);
  std::vector<TextView> values;
  for (auto i = Find(key.view, begin_); i != kNone; i = Find(key.view, i + 1)) {
    const auto& f = list_->fields_[i];
    values.push_back(TrimView(list_->Slice(f.valueOffset, f.valueLength)));
  }
  return values;
}

std::size_t TRisEntry::CountOf(TextView tag) const {
  const UpperKey key(tag);
  std::size_t n = 0;
  for (auto i = Find(key.view, begin_); i != kNone; i = Find(key.view, i + 1)) ++n;
  return n;
}

bool TRisEntry::ExtendLastValue(TextView key, TextView more) {
  // Searched from the end: the reader extends the value it added last, so a record of many
  // values with many continuation lines stays linear.
  auto& fields = list_->fields_;
  auto& text = list_->text_;
  const TextView store = text;
  std::uint32_t last = kNone;
  for (auto i = end_; i > begin_ && last == kNone; --i) {
    const auto& k = fields[i - 1];
    if (k.keyLength == key.size() && store.substr(k.keyOffset, k.keyLength) == key) last = i - 1;
  }
  if (last == kNone) return false;
  auto& f = fields[last];
  // `more` may be text of this list (the RIS reader's lines), which growing the store moves:
  // such text is copied by position, without a temporary.
  const bool inStore = !more.empty() && more.data() >= store.data() && more.data() < store.data() + store.size();
  const auto moreOffset = inStore ? static_cast<std::size_t>(more.data() - store.data()) : 0;
  const bool atEnd = f.valueOffset + f.valueLength == text.size();
  list_->CheckRoom((atEnd ? 0 : f.valueLength) + 1 + more.size());
  if (!atEnd) {
    // Not at the end of the store: move the value there so it can grow in place.
    const auto newOffset = static_cast<std::uint32_t>(text.size());
    text.append(text, f.valueOffset, f.valueLength);
    f.valueOffset = newOffset;
  }
  text.push_back(u' ');
  if (inStore)
    text.append(text, moreOffset, more.size());
  else
    text.append(more);
  f.valueLength += static_cast<std::uint32_t>(more.size() + 1);
  return true;
}

}  // namespace torvel
