// SPDX-License-Identifier: MIT
#include "lists/reference_list.h"

#include "format/format_entry.h"
#include "lists/render.h"
#include "lists/rich_sink.h"
#include "lists/rtf_document.h"

namespace torvel {

namespace {

// Each reference is rendered as soon as its paragraph ends, a long one part by part as its
// runs fill; its runs then serve the next.
class RenderingSink final : public RichDocumentSink {
 public:
  RenderingSink(ListFormat format, ByteBuffer& buffer) : format_(format), buffer_(buffer) {}

 private:
  bool TakesParts() const override { return true; }
  // A paragraph may come in several parts: inParagraph_ records that its "<p>" was already
  // written, so later parts and ParagraphDone do not open it again.
  void ParagraphPart(std::span<Run> runs) override {
    if (format_ == ListFormat::Html) {
      if (!inParagraph_) buffer_.Bytes() += "<p>";
      AppendHtmlRuns(buffer_.Bytes(), runs);
    } else {
      AppendPlainTextRuns(buffer_.Bytes(), runs);
    }
    inParagraph_ = true;
    buffer_.FlushIfFull();
  }
  // Gets the runs left after the last part, then closes the paragraph and clears inParagraph_ for
  // the next one.
  void ParagraphDone(std::span<Run> runs) override {
    if (format_ == ListFormat::Html) {
      if (!inParagraph_) buffer_.Bytes() += "<p>";
      AppendHtmlRuns(buffer_.Bytes(), runs);
      buffer_.Bytes() += "</p>\n";
    } else {
      AppendPlainTextRuns(buffer_.Bytes(), runs);
      buffer_.Bytes() += '\n';
    }
    inParagraph_ = false;
    buffer_.FlushIfFull();
  }
  ListFormat format_;
  ByteBuffer& buffer_;
  bool inParagraph_ = false;
};

}  // namespace

void WriteReferenceList(const EntryList& entries, const Today& today, ListFormat format, ByteOutput& output) {
  // RTF has its own sink and buffer; plain text and HTML share RenderingSink.
  if (format == ListFormat::Rtf) {
    WriteDocumentBytes(entries, today, output);
    return;
  }
  std::string bytes;
  // A quarter of a block over: FlushIfFull is checked only after each part or paragraph, so the
  // bytes can run past a block before they are handed on.
  bytes.reserve(ByteBuffer::kBlockBytes + ByteBuffer::kBlockBytes / 4);
  ByteBuffer buffer(bytes, &output);
  if (format == ListFormat::Html) bytes += kHtmlHead;
  RenderingSink sink(format, buffer);
  FormatEntries(entries, today, sink);
  if (format == ListFormat::Html) bytes += kHtmlTail;
  // Hands on whatever is left below a block, the HTML tail included.
  buffer.Flush();
}

}  // namespace torvel
