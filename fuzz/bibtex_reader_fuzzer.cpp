// SPDX-License-Identifier: MIT
// Fuzzes ReadBibTeX (scan, string macros, TeX notation, mapping to RIS tags). Beyond not
// crashing: it fails only on ill-formed UTF-8, with the decoding message and an empty list;
// otherwise it makes at most one entry per "@", each opening with its TY value, every tag
// trimmed and upper-cased, and the lookups agree with the stored values.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string_view>

#include "readers/bibtex_scanner.h"
#include "records/entry.h"
#include "text/error.h"
#include "text/utf8.h"

namespace {

using namespace torvel;

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "bibtex_reader_fuzzer: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  EntryList list;
  list.Append().AddField(u"XX", u"left over from an earlier read");
  Text decoded;
  const bool wellFormed = DecodeUtf8(bytes, decoded);
  int count = -1;
  try {
    count = ReadBibTeX(bytes, list);
  } catch (const Error& e) {
    Check(!wellFormed, "error on well-formed UTF-8");
    Check(std::string_view(e.what()) == kDecodeErrorMessage, "wrong decoding error message");
    Check(list.Count() == 0, "entries left after a failed read");
    return 0;
  }
  Check(wellFormed, "ill-formed UTF-8 accepted");
  Check(count >= 0 && static_cast<std::size_t>(count) == list.Count(), "count differs from the list");
  Check(list.Count() <= static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '@')),
        "more entries than \"@\" characters");

  for (const TRisEntry& entry : list) {
    std::size_t k = 0;
    std::map<Text, std::size_t> values;  // per tag, as stored
    entry.ForEachField([&](TextView tag, TextView) {
      Check(!tag.empty(), "empty tag");
      Check(tag == TrimView(tag), "tag not trimmed");
      Check(tag == UpperAscii(tag), "tag not upper-cased");
      Check(k > 0 || tag == u"TY", "entry does not open with TY");
      ++values[Text(tag)];
      ++k;
    });
    Check(k > 0, "entry without TY");
    for (const auto& [tag, n] : values) {
      const auto many = entry.GetMany(tag);
      Check(entry.CountOf(tag) == n && many.size() == n, "CountOf or GetMany miss stored values");
      Check(entry.GetOne(tag) == many.front(), "GetOne is not the first of GetMany");
    }
  }
  return 0;
}
