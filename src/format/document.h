// SPDX-License-Identifier: MIT
#pragma once
// The reference-list document as RTF bytes: header, one paragraph per entry, closing brace.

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
  ByteBuffer& buffer_;
};

/// The whole document of `entries`, each formatted by FormatEntry.
std::string BuildDocumentBytes(const EntryList& entries, const Today& today);

/// The same bytes handed to `output` in blocks.
void WriteDocumentBytes(const EntryList& entries, const Today& today, ByteOutput& output);

}  // namespace torvel
