// SPDX-License-Identifier: MIT
#pragma once
// Formatting through the document's own RTF writer, read back as RTF text (codes and escapes
// as written, every other character as itself) so that expectations read as the style guide
// writes references.

#include <cstdlib>
#include <string>
#include <string_view>

#include "format/format_entry.h"
#include "lists/rtf_document.h"
#include "text/cp1252.h"

namespace torvel::test {

/// Document bytes as RTF text in UTF-8: cp1252 bytes as their characters, each "\uN" with its
/// fallback as the code unit N; codes and escapes stay as written.
inline std::string RtfText(std::string_view bytes) {
  Text text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == '\\' && i + 1 < bytes.size() && bytes[i + 1] == 'u') {
      char* end = nullptr;
      const long n = std::strtol(bytes.data() + i + 2, &end, 10);
      text.push_back(static_cast<char16_t>(n < 0 ? n + 65536 : n));
      i = static_cast<std::size_t>(end - bytes.data()) + 1;  // the delimiting space
      if (bytes[i] == '\\') i += 3;                          // a fallback written \'hh
      continue;
    }
    if (b == '\\' && i + 1 < bytes.size()) text.push_back(static_cast<char16_t>(bytes[i++]));
    text.push_back(Cp1252ToUnicode(static_cast<unsigned char>(bytes[i])));
  }
  return ToUtf8(text);
}

/// What `write` gives through the document's RTF writer as one paragraph, without the header
/// and the paragraph end, as RTF text.
template <class Write>
std::string RtfOf(Write&& write) {
  std::string header;
  {
    ByteBuffer empty(header);
    RtfDocumentSink sink(empty);
  }
  std::string bytes;
  ByteBuffer buffer(bytes);
  RtfDocumentSink sink(buffer);
  write(static_cast<ReferenceSink&>(sink));
  sink.EndParagraph();
  constexpr std::string_view kParagraphEnd = "\\par \r\n";
  std::string_view paragraph = std::string_view(bytes).substr(header.size());
  if (paragraph.ends_with(kParagraphEnd)) paragraph.remove_suffix(kParagraphEnd.size());
  return RtfText(paragraph);
}

/// The paragraph FormatEntry writes for `entry`, as RTF text.
inline std::string ParagraphRtf(const TRisEntry& entry, int number, const Today& today) {
  return RtfOf([&](ReferenceSink& out) { FormatEntry(entry, number, today, out); });
}

}  // namespace torvel::test
