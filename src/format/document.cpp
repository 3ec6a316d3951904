// SPDX-License-Identifier: MIT
#include "format/document.h"

#include "format/ansi.h"
#include "format/format_entry.h"

namespace torvel {

namespace {

constexpr TextView kHeader =
    u"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Segoe UI;}}\r\n"
    u"\\viewkind4\\uc1\\pard\\fs20 \r\n";
constexpr TextView kParagraphEnd = u"\\par \r\n";
constexpr TextView kClosing = u"}";

// A paragraph is about as long as its record's text: the tags it drops roughly pay for the
// codes and punctuation it adds. Reserving that much spares most regrowth of the buffer.
std::size_t EstimatedSize(const EntryList& entries) {
  return kHeader.size() + entries.StoredText().size() + entries.Count() * 16 + kClosing.size();
}

}  // namespace

Text BuildDocumentText(const EntryList& entries, const Today& today) {
  Text doc;
  doc.reserve(EstimatedSize(entries));
  doc += kHeader;
  int number = 0;
  for (const TRisEntry& entry : entries) {
    FormatEntry(entry, ++number, today, doc);
    doc += kParagraphEnd;
  }
  doc += kClosing;
  return doc;
}

std::string BuildDocumentBytes(const EntryList& entries, const Today& today) {
  std::string bytes;
  bytes.reserve(EstimatedSize(entries));
  AppendAnsi(bytes, kHeader);
  // One paragraph at a time through a reused buffer: the document never exists as UTF-16.
  Text paragraph;
  paragraph.reserve(1024);
  int number = 0;
  for (const TRisEntry& entry : entries) {
    paragraph.clear();
    FormatEntry(entry, ++number, today, paragraph);
    paragraph += kParagraphEnd;
    AppendAnsi(bytes, paragraph);
  }
  AppendAnsi(bytes, kClosing);
  return bytes;
}

}  // namespace torvel
