// SPDX-License-Identifier: MIT
#include "format/document.h"

#include "format/format_entry.h"
#include "text/cp1252.h"
#include "text/memory.h"

namespace torvel {

namespace {

constexpr std::string_view kHeader =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Segoe UI;}}\r\n"
    "\\viewkind4\\uc1\\pard\\fs20 \r\n";
constexpr std::string_view kParagraphEnd = "\\par \r\n";
constexpr std::string_view kClosing = "}";

// A paragraph is at most about as long as its record's text: the tags it drops pay for most
// of the codes and punctuation it adds. Reserving that much (pages never written are never
// taken from the system) spares regrowth, which would hold the old and the new buffer at once.
std::size_t EstimatedSize(const EntryList& entries) {
  return kHeader.size() + entries.StoredText().size() + entries.Count() * 64 + kClosing.size();
}

}  // namespace

RtfDocumentSink::RtfDocumentSink(ByteBuffer& buffer) : buffer_(buffer) { buffer_.Bytes().append(kHeader); }

void RtfDocumentSink::Finish() {
  buffer_.Bytes().append(kClosing);
  buffer_.Flush();
}

void RtfDocumentSink::WriteText(TextView text) { AppendRtfBytes(buffer_.Bytes(), text, RtfInput::PlainText); }

// The space after each code ends the control word and is not shown, so whatever follows
// shows exactly as written: a space, punctuation or the digits of a year.
void RtfDocumentSink::WriteBold(bool on) { buffer_.Bytes().append(on ? "\\b " : "\\b0 "); }

void RtfDocumentSink::WriteItalic(bool on) { buffer_.Bytes().append(on ? "\\i " : "\\i0 "); }

void RtfDocumentSink::WriteParagraphEnd() {
  buffer_.Bytes().append(kParagraphEnd);
  buffer_.FlushIfFull();
}

std::string BuildDocumentBytes(const EntryList& entries, const Today& today) {
  std::string bytes;
  bytes.reserve(EstimatedSize(entries));
  AdviseHugePages(bytes.data(), bytes.capacity());
  ByteBuffer buffer(bytes);
  RtfDocumentSink sink(buffer);
  FormatEntries(entries, today, sink);
  sink.Finish();
  return bytes;
}

void WriteDocumentBytes(const EntryList& entries, const Today& today, ByteOutput& output) {
  std::string bytes;
  bytes.reserve(ByteBuffer::kBlockBytes + ByteBuffer::kBlockBytes / 4);
  ByteBuffer buffer(bytes, &output);
  RtfDocumentSink sink(buffer);
  FormatEntries(entries, today, sink);
  sink.Finish();
}

}  // namespace torvel
