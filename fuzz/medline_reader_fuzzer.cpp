// SPDX-License-Identifier: MIT
// Fuzzes ReadMedline. Beyond not crashing: it fails only on ill-formed UTF-8, with the
// decoding message and an empty list; otherwise it makes one entry per "PMID-" tag line
// (counted here from the line rules), each opening with TY, tags trimmed and upper-cased, no
// value holding a line end or blank, and the lookups agree with the stored values. The same
// bytes read from a code page fail or read alike.

#include <cstdint>
#include <string_view>

#include "fuzz_checks.h"
#include "readers/medline_reader.h"

namespace {

// "PMID-" at the start of a line, after the byte-order marks of files joined to another; lines
// end at CR LF, LF or CR.
std::size_t CountRecordLines(std::string_view text) {
  std::size_t count = 0;
  torvel::fuzz::ForEachLine(text, [&](std::string_view line) {
    while (line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    if (line.starts_with("PMID-")) ++count;
  });
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace torvel;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  EntryList list;
  if (fuzz::ReadChecked(bytes, list, [](std::string_view b, EntryList& l) { return ReadMedline(b, l); }))
    fuzz::Check(list.Count() == CountRecordLines(bytes), "not one entry per PMID line");
  const auto eachValue = [](TextView, TextView value) {
    fuzz::Check(value.find_first_of(u"\r\n") == TextView::npos, "line end inside a value");
    fuzz::Check(!TrimView(value).empty(), "blank value");
  };
  fuzz::CheckEntries(list, eachValue);
  // The same bytes from the code page a user names.
  if (fuzz::ReadChecked(
          bytes, list,
          [](std::string_view b, EntryList& l) { return fuzz::ReadFromCodePage(InputKind::Medline, b, l); },
          {.encoding = fuzz::kChosenCodePage}))
    fuzz::CheckEntries(list, eachValue);
  return 0;
}
