// SPDX-License-Identifier: MIT
#include "lists/rtf_document.h"

#include <algorithm>

#include "format/format_entry.h"
#include "text/cp1252.h"
#include "text/scan.h"

namespace torvel {

namespace {

constexpr std::string_view kHeader =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Segoe UI;}}\r\n"
    "\\viewkind4\\uc1\\pard\\fs20 \r\n";
constexpr std::string_view kParagraphEnd = "\\par \r\n";
constexpr std::string_view kClosing = "}";

// One character of shown text as RTF: "\\", "{" and "}" escaped. Control characters never
// come: the sink shows them as spaces.
char16_t* Escape(char16_t c, char16_t* d) {
  if (c == u'\\' || c == u'{' || c == u'}') *d++ = u'\\';
  *d++ = c;
  return d;
}

}  // namespace

RtfDocumentSink::RtfDocumentSink(ByteBuffer& buffer) : buffer_(buffer) { buffer_.Bytes().append(kHeader); }

void RtfDocumentSink::Finish() {
  buffer_.Bytes().append(kClosing);
  buffer_.Flush();
}

void RtfDocumentSink::Grow(std::size_t units) {
  capacity_ = std::max(2 * capacity_, used_ + units + 256);
  auto grown = std::make_unique<char16_t[]>(capacity_);
  std::copy_n(paragraph_.get(), used_, grown.get());
  paragraph_ = std::move(grown);
}

// A paragraph is encoded in slices of about this many code units, so that its buffer stays
// small whether it is one huge piece (a file of one long title) or millions of small ones (a
// reference of many names).
constexpr std::size_t kSlice = std::size_t{1} << 16;

void RtfDocumentSink::WriteText(TextView text) {
  while (text.size() > kSlice) {
    WriteText(text.substr(0, kSlice));
    text.remove_prefix(kSlice);
    EncodeParagraph();
    buffer_.FlushIfFull();
  }
  char16_t* d = Room(2 * text.size());  // every character escaped is two code units at most
  std::size_t i = 0;
  // Long pieces (titles) are copied run by run between the characters to escape; most pieces
  // are a few characters of punctuation, names and numbers, cheaper to walk one by one.
  constexpr std::size_t kLongPiece = 24;
  while (text.size() - i >= kLongPiece) {
    const std::size_t special = FindAny(text, i, u'\\', u'{', u'}');
    d = std::copy(text.data() + i, text.data() + special, d);
    i = special;
    if (i == text.size()) break;
    d = Escape(text[i++], d);
  }
  for (; i < text.size(); ++i) d = Escape(text[i], d);
  used_ = static_cast<std::size_t>(d - paragraph_.get());
  EncodeIfLong();
}

void RtfDocumentSink::WriteCode(TextView code) {
  std::copy(code.begin(), code.end(), Room(code.size()));
  used_ += code.size();
  EncodeIfLong();
}

void RtfDocumentSink::EncodeIfLong() {
  if (used_ < kSlice) return;
  EncodeParagraph();
  buffer_.FlushIfFull();
}

// The space after each code ends the control word and is not shown, so whatever follows
// shows exactly as written: a space, punctuation or the digits of a year.
void RtfDocumentSink::WriteBold(bool on) { WriteCode(on ? u"\\b " : u"\\b0 "); }

void RtfDocumentSink::WriteItalic(bool on) { WriteCode(on ? u"\\i " : u"\\i0 "); }

// Every code unit becomes bytes by itself, so the paragraph may be encoded in any slices.
void RtfDocumentSink::EncodeParagraph() {
  AppendRtfBytes(buffer_.Bytes(), TextView(paragraph_.get(), used_), RtfInput::Rtf);
  used_ = 0;
}

void RtfDocumentSink::WriteParagraphEnd() {
  EncodeParagraph();
  buffer_.Bytes().append(kParagraphEnd);
  buffer_.FlushIfFull();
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
