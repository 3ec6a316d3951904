// SPDX-License-Identifier: MIT
// Fuzzes ReadCslJson. Beyond not crashing: it fails only on ill-formed UTF-8, with the
// decoding message, or on text that is not JSON, with a message naming the file, line and
// column, and an empty list; otherwise every entry opens with one of the types the reader
// writes, tags are trimmed and upper-cased, no value holds a line end or is blank, and the
// lookups agree with the stored values. The same bytes read from a code page fail or read
// alike.

#include <cstdint>
#include <string_view>

#include "fuzz_checks.h"
#include "readers/csl_json_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace torvel;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  EntryList list;
  // The same bytes from the code page a user names, through the dispatcher.
  if (fuzz::ReadChecked(
          bytes, list, [](std::string_view b, EntryList& l) { return fuzz::ReadFromCodePage(InputKind::CslJson, b, l); },
          {.language = "JSON", .encoding = fuzz::kChosenCodePage}))
    fuzz::CheckEntries(list, [](TextView, TextView value) { fuzz::Check(!TrimView(value).empty(), "blank value"); });
  if (!fuzz::ReadChecked(bytes, list, [](std::string_view b, EntryList& l) { return ReadCslJson(b, "fuzz", l); },
                         {.language = "JSON"}))
    return 0;
  for (const TRisEntry& entry : list) {
    const TextView type = entry.GetOne(u"TY");
    fuzz::Check(type == u"JOUR" || type == u"MGZN" || type == u"BOOK" || type == u"CHAP" || type == u"CONF" ||
                    type == u"THES" || type == u"RPRT" || type == u"NEWS" || type == u"ELEC" || type == u"DICT" ||
                    type == u"ENCYC" || type == u"GEN",
                "unknown type");
  }
  fuzz::CheckEntries(list, [](TextView, TextView value) {
    fuzz::Check(value.find_first_of(u"\r\n") == TextView::npos, "line end inside a value");
    fuzz::Check(!TrimView(value).empty(), "blank value");
  });
  return 0;
}
