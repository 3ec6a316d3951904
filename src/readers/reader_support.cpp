// SPDX-License-Identifier: MIT
#include "readers/reader_support.h"

#include <algorithm>

#include "readers/decoding.h"
#include "text/ascii.h"
#include "text/error.h"
#include "text/file.h"
#include "text/utf8.h"

namespace torvel::detail {

// Room for text is the bytes plus an eighth plus 64, and room for fields is a quarter of the bytes
// plus 16, following the bounds in the header: 800 bytes give 964 and 216.
void ReserveStore(EntryList& list, std::size_t bytes) { list.Reserve(bytes + bytes / 8 + 64, bytes / 4 + 16); }

TextPosition PositionOf(std::string_view bytes, std::size_t offset) {
  offset = std::min(offset, bytes.size());
  TextPosition at;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < offset; ++i) {
    const char c = bytes[i];
    // Same line ends as LineCounter: CR LF counts once at its LF, a lone CR counts on its own.
    if (c == '\n' || (c == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))) {
      ++at.line;
      lineStart = i + 1;
    }
  }
  // Characters are counted by UTF-8 lead bytes, skipping continuation bytes 10xxxxxx, so "é" (C3
  // A9) is one column.
  for (std::size_t i = lineStart; i < offset; ++i) at.column += (static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80;
  return at;
}

std::string FileSubject(std::string_view name) {
  return name == kStandardStream ? std::string("Standard input") : QuotedName(name);
}

void ThrowSyntaxError(std::string_view language, std::string_view name, std::string_view reason, TextPosition at) {
  const std::string where = std::to_string(at.line) + ", column " + std::to_string(at.column);
  std::string message = name.empty() ? std::string("The file") : FileSubject(name);
  message += " is not valid " + std::string(language) + ": " + std::string(reason) + " (line " + where + ").";
  const std::string shown = name.empty() ? std::string() : MessageName(name);
  // An empty name leaves the detail as ":L:C".
  throw Error(message, shown + ":" + std::to_string(at.line) + ":" + std::to_string(at.column));
}

std::string_view CheckedUtf8(std::string_view bytes) {
  std::string converted;
  return Utf8Text(bytes, {}, converted);
}

}  // namespace torvel::detail
