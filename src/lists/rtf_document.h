// SPDX-License-Identifier: MIT
#pragma once
// The reference-list document as RTF bytes: header, one paragraph per entry, closing brace.

#include <memory>
#include <string>

#include "format/sink.h"
#include "format/today.h"
#include "records/entry.h"
#include "text/output.h"

namespace torvel {

/// Writes references as the document's bytes: text escaped for RTF in cp1252 (\uN and a
/// fallback byte for the rest), bold and italic as \b and \i, "\par " and CR LF after each
/// paragraph.
class RtfDocumentSink final : public ReferenceSink {
 public:
  /// Writes the header into `buffer`.
  explicit RtfDocumentSink(ByteBuffer& buffer);
  /// Writes the closing brace and hands on what is left.
  void Finish();

 private:
  void WriteText(TextView text) override;
  void WriteBold(bool on) override;
  void WriteItalic(bool on) override;
  void WriteParagraphEnd() override;
  char16_t* Room(std::size_t units) {
    if (used_ + units > capacity_) Grow(units);
    return paragraph_.get() + used_;
  }
  void Grow(std::size_t units);
  /// Turns the escaped paragraph so far into bytes.
  void EncodeParagraph();
  /// The same once the paragraph so far is a slice long.
  void EncodeIfLong();
  void WriteCode(TextView code);
  ByteBuffer& buffer_;
  // The paragraph as RTF text, turned into bytes once it ends. Written through a pointer:
  // a reference is some thirty short pieces, and growing a string for each costs more than
  // escaping them.
  std::unique_ptr<char16_t[]> paragraph_;
  std::size_t used_ = 0, capacity_ = 0;
};

/// The whole document of `entries`, each formatted by FormatEntry, handed to `output` in blocks.
void WriteDocumentBytes(const EntryList& entries, const Today& today, ByteOutput& output);

}  // namespace torvel
