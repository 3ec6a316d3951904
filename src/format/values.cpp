// SPDX-License-Identifier: MIT
#include "format/values.h"

#include <array>
#include <span>

#include "text/html_markup.h"

namespace torvel {

namespace {

using Tags = std::span<const TextView>;

constexpr std::array<TextView, 2> kTitle = {u"TI", u"T1"};
constexpr std::array<TextView, 2> kAuthors = {u"AU", u"A1"};
constexpr std::array<TextView, 2> kEditors = {u"A2", u"ED"};
constexpr std::array<TextView, 6> kJournal = {u"JO", u"JF", u"T2", u"JA", u"J2", u"J1"};
constexpr std::array<TextView, 2> kPlace = {u"CY", u"PP"};
constexpr std::array<TextView, 3> kAddress = {u"UR", u"L2", u"LK"};

// The one table of synonyms that every formatter reads through.
Tags TagsOf(Slot slot) {
  switch (slot) {
    case Slot::Title: return kTitle;
    case Slot::Authors: return kAuthors;
    case Slot::Editors: return kEditors;
    case Slot::Journal: return kJournal;
    case Slot::Place: return kPlace;
    case Slot::Address: return kAddress;
  }
  return {};
}

}  // namespace

TextView EntryValues::Shown(TextView value) {
  if (!MayHoldHtml(value)) return value;
  Text& text = read_.emplace_back();
  AppendHtmlAsText(value, text);
  // A trailing <br /> must not leave a blank that the value, trimmed, did not have.
  return TrimView(text);
}

TextView EntryValues::One(TextView tag) { return Shown(entry_.GetOne(tag)); }

TextView EntryValues::One(Slot slot) {
  for (const TextView tag : TagsOf(slot))
    if (const TextView value = entry_.GetOne(tag); !value.empty()) return Shown(value);
  return {};
}

std::vector<TextView> EntryValues::Many(Slot slot) {
  const Tags tags = TagsOf(slot);
  std::vector<TextView> own;  // the style's own tag, kept with its blank values when no tag holds text
  for (std::size_t k = 0; k < tags.size(); ++k) {
    std::vector<TextView> values = entry_.GetMany(tags[k]);
    bool holdsText = false;
    for (const TextView v : values) holdsText = holdsText || !v.empty();
    if (holdsText) {
      for (TextView& v : values) v = Shown(v);
      return values;
    }
    if (k == 0) own = std::move(values);
  }
  return own;
}

}  // namespace torvel
