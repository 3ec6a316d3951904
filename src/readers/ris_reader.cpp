// SPDX-License-Identifier: MIT
#include "readers/ris_reader.h"

#include "text/error.h"
#include "text/file.h"
#include "text/utf8.h"

namespace torvel {

int LoadRIS(const std::string& fileName, EntryList& list) {
  list.Clear();
  return ReadRIS(ReadWholeFile(fileName, OpenMessages::CannotOpen), list);
}

int ReadRIS(std::string_view bytes, EntryList& list) {
  list.Clear();
  return ParseRIS(DecodeUtf8OrThrow(bytes), list);
}

int ParseRIS(Text&& /*text*/, EntryList& list) { return static_cast<int>(list.Count()); }

}  // namespace torvel
