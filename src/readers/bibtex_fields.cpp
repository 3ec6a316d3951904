// SPDX-License-Identifier: MIT
#include "readers/bibtex_fields.h"

#include <algorithm>

#include "text/ascii.h"
#include "text/scan.h"

namespace torvel {

namespace {

// The value inside one layer of delimiters, trimmed; line breaks are still as written.
TextView StripDelimiters(TextView s) {
  s = TrimView(s);
  if (!s.empty() && (s.front() == u'{' || s.front() == u'"')) s.remove_prefix(1);
  if (!s.empty() && (s.back() == u'}' || s.back() == u'"')) s.remove_suffix(1);
  // Trimming before the line breaks become spaces gives the same text: both are blanks.
  return TrimView(s);
}

bool HasLineBreak(TextView s) { return FindAny(s, 0, u'\r', u'\n') != s.size(); }

// CR LF, a lone LF and a lone CR each become one space, whatever the file's line ends.
void AppendBreaksAsSpaces(TextView s, Text& out) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    if (c == u'\r') {
      out.push_back(u' ');
      if (i + 1 < s.size() && s[i + 1] == u'\n') ++i;
    } else {
      out.push_back(c == u'\n' ? u' ' : c);
    }
  }
}

std::uint32_t U32(std::size_t n) { return static_cast<std::uint32_t>(n); }

constexpr std::size_t kIndexFrom = 16;  // fields; fewer are searched one by one

std::size_t HashName(TextView name) {
  // FNV-1a in 64 bits also where size_t has 32 (the page).
  std::uint64_t h = 1469598103934665603ull;
  for (char16_t c : name) h = (h ^ c) * 1099511628211ull;
  return static_cast<std::size_t>(h ^ (h >> 29));
}

}  // namespace

void BibFields::Reserve(std::size_t fields) { fields_.reserve(fields); }

void BibFields::Clear() {
  store_.clear();
  fields_.clear();
  budget_ = 0;
  seen_ = 0;
  indexed_ = false;
}

// The table slot that holds `name`, or the free slot where it would go.
std::size_t BibFields::Slot(TextView name) const {
  const std::size_t mask = index_.size() - 1;
  std::size_t slot = HashName(name) & mask;
  while (index_[slot] != 0) {
    const Field& f = fields_[index_[slot] - 1];
    if (f.name.length == name.size() && View(f.name) == name) break;
    slot = (slot + 1) & mask;
  }
  return slot;
}

void BibFields::BuildIndex(std::size_t capacity) {
  index_.assign(capacity, 0);
  for (std::size_t i = 0; i < fields_.size(); ++i) index_[Slot(View(fields_[i].name))] = U32(i + 1);
  indexed_ = true;
}

const BibFields::Field* BibFields::Find(TextView name) const {
  if (indexed_) {
    const std::uint32_t i = index_[Slot(name)];
    return i == 0 ? nullptr : &fields_[i - 1];
  }
  for (const auto& f : fields_)
    if (f.name.length == name.size() && View(f.name) == name) return &f;
  return nullptr;
}

void BibFields::Set(TextView name, TextView raw) {
  name = TrimView(name);
  raw = TrimView(raw);
  // A cleaned value is never longer than its raw value, so this bound keeps the views that
  // Get hands out valid until the next Set.
  budget_ += name.size() + raw.size();
  if (store_.capacity() < budget_) store_.reserve(std::max(budget_, 2 * store_.capacity()));
  Field f{{name.data(), 0, U32(name.size())}, {raw.data(), 0, U32(raw.size())}, {}, false};
  bool lower = true;
  for (char16_t c : name) lower &= static_cast<unsigned>(c - u'A') >= 26u;
  if (!lower) {
    f.name = {nullptr, U32(store_.size()), U32(name.size())};
    for (char16_t c : name) store_.push_back(LowerAscii(c));
  }
  const TextView key = View(f.name);
  // Repeated names are rare: a bit per (length, first letter) spares most searches. Once the
  // names are hashed every bit is set, so that they are always looked up.
  const std::uint64_t bit = std::uint64_t{1} << ((key.size() * 7 + (key.empty() ? 0 : key[0])) & 63);
  if (seen_ & bit) {
    if (indexed_) {
      const std::size_t slot = Slot(key);
      if (index_[slot] == 0) {
        fields_.push_back(f);
        index_[slot] = U32(fields_.size());
        if (2 * fields_.size() > index_.size()) BuildIndex(2 * index_.size());
      } else {
        fields_[index_[slot] - 1] = f;
      }
      return;
    }
    for (auto& old : fields_)
      if (old.name.length == key.size() && View(old.name) == key) {
        old = f;
        return;
      }
  }
  seen_ |= bit;
  fields_.push_back(f);
  if (fields_.size() == kIndexFrom) {
    BuildIndex(4 * kIndexFrom);
    seen_ = ~std::uint64_t{0};
  }
}

TextView BibFields::Clean(const Field& f) const {
  if (!f.cleaned) {
    const TextView raw = View(f.raw);
    const TextView value = StripDelimiters(raw);
    if (HasLineBreak(value)) {
      f.value = {nullptr, U32(store_.size()), 0};
      AppendBreaksAsSpaces(value, store_);
      f.value.length = U32(store_.size() - f.value.offset);
    } else {
      f.value = {value.data(), 0, U32(value.size())};
    }
    f.cleaned = true;
  }
  return View(f.value);
}

std::optional<TextView> BibFields::Get(TextView name) const {
  const Field* f = Find(name);
  if (!f) return std::nullopt;
  return Clean(*f);
}

std::optional<TextView> BibFields::GetRaw(TextView name) const {
  const Field* f = Find(name);
  if (!f) return std::nullopt;
  return View(f->raw);
}

TextView BibFields::ValueAt(std::size_t i) const { return Clean(fields_[i]); }

Text StripBibValue(TextView s) {
  const TextView inner = StripDelimiters(s);
  Text out;
  out.reserve(inner.size());
  AppendBreaksAsSpaces(inner, out);
  return out;
}

}  // namespace torvel
