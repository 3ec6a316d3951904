// SPDX-License-Identifier: MIT
#include "format/document.h"

#include "format/ansi.h"
#include "format/format_entry.h"
#include "text/memory.h"

namespace torvel {

namespace {

constexpr TextView kHeader =
    u"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Segoe UI;}}\r\n"
    u"\\viewkind4\\uc1\\pard\\fs20 \r\n";
constexpr TextView kParagraphEnd = u"\\par \r\n";
constexpr TextView kClosing = u"}";

// A paragraph is at most about as long as its record's text: the tags it drops pay for most
// of the codes and punctuation it adds. Reserving that much (pages never written are never
// taken from the system) spares regrowth, which would hold the old and the new buffer at once.
std::size_t EstimatedSize(const EntryList& entries) {
  return kHeader.size() + entries.StoredText().size() + entries.Count() * 64 + kClosing.size();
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
  AdviseHugePages(bytes.data(), bytes.capacity());
  AppendAnsi(bytes, kHeader);
  // One paragraph at a time through a reused buffer: the document never exists as UTF-16.
  Text paragraph;
  paragraph.reserve(1024);
  int number = 0;
  for (const TRisEntry& entry : entries) {
    paragraph.clear();
    FormatEntry(entry, ++number, today, paragraph);
    AppendAnsi(bytes, paragraph);
    // Appended on its own: a paragraph that just filled its buffer would double it.
    AppendAnsi(bytes, kParagraphEnd);
  }
  AppendAnsi(bytes, kClosing);
  return bytes;
}

}  // namespace torvel
