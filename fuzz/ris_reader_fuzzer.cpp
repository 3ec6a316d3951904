// SPDX-License-Identifier: MIT
// Fuzzes ReadRIS. Beyond not crashing: it fails only on ill-formed UTF-8, with the decoding
// message and an empty list; otherwise it makes one entry per TY tag line (counted here
// from the line rules), each opening with its TY value, every tag trimmed and upper-cased,
// every value on one line, and the lookups agree with the stored values.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string_view>
#include <vector>

#include "readers/ris_reader.h"
#include "records/entry.h"
#include "text/error.h"
#include "text/utf8.h"

namespace {

using namespace torvel;

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "ris_reader_fuzzer: %s\n", what);
  std::abort();
}

// TY tag lines of the decoded text, by the line rules: CR LF, LF or CR end a line; a tag
// line has a space, a space and a hyphen as its characters 3 to 5 (five characters suffice).
std::size_t CountTyLines(TextView text) {
  std::size_t count = 0, start = 0;
  while (start < text.size()) {
    std::size_t end = start;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
    const TextView line = text.substr(start, end - start);
    if (line.size() >= 5 && line[2] == u' ' && line[3] == u' ' &&
        line[4] == u'-' && UpperAscii(line[0]) == u'T' && UpperAscii(line[1]) == u'Y')
      ++count;
    start = end + (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n' ? 2 : 1);
  }
  return count;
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
    count = ReadRIS(bytes, list);
  } catch (const Error& e) {
    Check(!wellFormed, "error on well-formed UTF-8");
    Check(std::string_view(e.what()) == kDecodeErrorMessage, "wrong decoding error message");
    Check(list.Count() == 0, "entries left after a failed read");
    return 0;
  }
  Check(wellFormed, "ill-formed UTF-8 accepted");
  Check(count >= 0 && static_cast<std::size_t>(count) == list.Count(), "count differs from the list");
  Check(list.Count() == CountTyLines(decoded), "not one entry per TY line");

  for (const TRisEntry& entry : list) {
    std::size_t k = 0;
    std::map<Text, std::size_t> values;  // per tag, as stored
    entry.ForEachField([&](TextView tag, TextView value) {
      Check(tag == TrimView(tag), "tag not trimmed");
      Check(tag == UpperAscii(tag), "tag not upper-cased");
      Check(tag.size() <= 2, "tag longer than two characters");
      Check(k > 0 || tag == u"TY", "entry does not open with TY");
      Check(value.find_first_of(u"\r\n") == TextView::npos, "line end inside a value");
      // Tag line values are trimmed; a continuation joined onto an empty value leaves one space.
      const TextView rest = !value.empty() && value[0] == u' ' ? value.substr(1) : value;
      Check(rest == TrimView(rest), "value not trimmed");
      ++values[Text(tag)];
      ++k;
    });
    for (const auto& [tag, n] : values) {
      const auto many = entry.GetMany(tag);
      Check(entry.CountOf(tag) == n && many.size() == n, "CountOf or GetMany miss stored values");
      Check(entry.GetOne(tag) == many.front(), "GetOne is not the first of GetMany");
    }
  }
  return 0;
}
