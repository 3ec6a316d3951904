// SPDX-License-Identifier: MIT
// Fuzzes ReadBibTeX (scan, string macros, crossref, TeX notation, mapping to RIS tags). Beyond
// not crashing: it fails only on bytes that do not decode (as UTF-8 or from the code page the
// file declares), with the decoding message and an empty list; otherwise it makes at most one
// entry per "@", each opening with its TY value, every tag trimmed and upper-cased, and the
// lookups agree with the stored values.

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "fuzz_checks.h"
#include "readers/bibtex_reader.h"

using namespace torvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  EntryList list;
  if (!fuzz::ReadChecked(bytes, list, [](std::string_view b, EntryList& l) { return ReadBibTeX(b, l); },
                         {.encoding = WholeFileDecoding(InputKind::BibTeX, {}, bytes, "fuzz").encoding}))
    return 0;
  fuzz::Check(list.Count() <= static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '@')),
              "more entries than \"@\" characters");
  fuzz::CheckEntries(list, [](TextView tag, TextView) { fuzz::Check(!tag.empty(), "empty tag"); });
  return 0;
}
