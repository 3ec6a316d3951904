// SPDX-License-Identifier: MIT
#include "readers/bibtex_scanner.h"

#include "readers/bibtex_mapping.h"
#include "text/file.h"
#include "text/utf8.h"

namespace torvel {

void BibFields::Set(Text name, Text value) {
  for (auto& item : items_)
    if (item.first == name) {
      item.second = std::move(value);
      return;
    }
  items_.emplace_back(std::move(name), std::move(value));
}

const Text* BibFields::Get(TextView name) const {
  for (const auto& item : items_)
    if (item.first == name) return &item.second;
  return nullptr;
}

int LoadBibTeX(const std::string& fileName, EntryList& list) {
  list.Clear();
  return ReadBibTeX(ReadWholeFile(fileName, OpenMessages::Detailed), list);
}

int ReadBibTeX(std::string_view bytes, EntryList& list) {
  list.Clear();
  const Text text = DecodeUtf8OrThrow(bytes);
  return static_cast<int>(list.Count());
}

bool ParseBibEntry(TextView, Text& entryType, BibFields& bibFields) {
  entryType.clear();
  bibFields = BibFields();
  return false;
}

std::vector<Text> SplitTopLevel(TextView, TextView) { return {}; }

Text StripBibValue(TextView s) { return Text(s); }

}  // namespace torvel
