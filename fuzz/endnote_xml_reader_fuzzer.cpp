// SPDX-License-Identifier: MIT
// Fuzzes ReadEndNoteXml. Beyond not crashing: it fails only with the decoding message or, on
// text that is not XML, with a message naming the file, line and column, and then leaves the
// list empty (declared encodings may make other bytes than UTF-8 readable); otherwise every
// entry opens with TY, tags are trimmed and upper-cased, no value holds a line end or is
// blank, and the lookups agree with the stored values. The same bytes read from a code page
// fail or read alike, or are refused when the file declares another encoding.

#include <cstdint>
#include <string_view>

#include "fuzz_checks.h"
#include "readers/endnote_xml_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace torvel;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  EntryList list;
  // The same bytes from the code page a user names, through the dispatcher: a file that declares
  // another encoding is refused.
  if (fuzz::ReadChecked(
          bytes, list,
          [](std::string_view b, EntryList& l) { return fuzz::ReadFromCodePage(InputKind::EndNoteXml, b, l); },
          {.language = "XML", .otherEncodings = true, .encoding = fuzz::kChosenCodePage}))
    fuzz::CheckEntries(list, [](TextView, TextView value) { fuzz::Check(!TrimView(value).empty(), "blank value"); });
  if (!fuzz::ReadChecked(bytes, list, [](std::string_view b, EntryList& l) { return ReadEndNoteXml(b, "fuzz", l); },
                         {.language = "XML", .otherEncodings = true}))
    return 0;
  fuzz::CheckEntries(list, [](TextView, TextView value) {
    fuzz::Check(value.find_first_of(u"\r\n") == TextView::npos, "line end inside a value");
    fuzz::Check(!TrimView(value).empty(), "blank value");
  });
  return 0;
}
