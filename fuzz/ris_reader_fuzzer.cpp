// SPDX-License-Identifier: MIT
// Fuzzes ReadRIS. Beyond not crashing: it fails only on ill-formed UTF-8, with the decoding
// message and an empty list; otherwise it makes one entry per TY tag line (counted here
// from the line rules), each opening with its TY value, every tag trimmed and upper-cased,
// every value on one line, and the lookups agree with the stored values.

#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_checks.h"
#include "readers/ris_reader.h"

namespace {

using namespace torvel;

// TY tag lines of the decoded text, by the line rules: CR LF, LF or CR end a line; a
// byte-order mark that opens a line is not part of it; a tag line has a space, a space and a
// hyphen as its characters 3 to 5 (five characters suffice).
std::size_t CountTyLines(TextView text) {
  std::size_t count = 0;
  fuzz::ForEachLine(text, [&](TextView line) {
    if (!line.empty() && line.front() == 0xFEFF) line.remove_prefix(1);  // a joined file's mark
    if (line.size() >= 5 && line[2] == u' ' && line[3] == u' ' && line[4] == u'-' && UpperAscii(line[0]) == u'T' &&
        UpperAscii(line[1]) == u'Y')
      ++count;
  });
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  EntryList list;
  const std::string encoding = WholeFileDecoding(InputKind::Ris, {}, bytes, "fuzz").encoding;
  if (!fuzz::ReadChecked(bytes, list, [](std::string_view b, EntryList& l) { return ReadRIS(b, l); },
                         {.encoding = encoding}))
    return 0;
  const Text decoded = DecodeText(bytes, encoding);
  fuzz::Check(list.Count() == CountTyLines(decoded), "not one entry per TY line");
  fuzz::CheckEntries(list, [](TextView tag, TextView value) {
    fuzz::Check(tag.size() <= 2, "tag longer than two characters");
    fuzz::Check(value.find_first_of(u"\r\n") == TextView::npos, "line end inside a value");
    // Tag line values are trimmed; a continuation joined onto an empty value leaves one space.
    const TextView rest = !value.empty() && value[0] == u' ' ? value.substr(1) : value;
    fuzz::Check(rest == TrimView(rest), "value not trimmed");
  });
  return 0;
}
