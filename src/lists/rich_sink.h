// SPDX-License-Identifier: MIT
#pragma once
// References built straight into a RichDocument, as the list's RTF would read.

#include <span>
#include <vector>

#include "format/sink.h"
#include "richtext/rich_document.h"

namespace torvel {

/// Builds references as a RichDocument with the list's font (Segoe UI, 10 points): one
/// paragraph per reference, bold and italic runs, empty runs dropped and neighbours of equal
/// format merged. Text shows as the list's RTF reads back.
class RichDocumentSink : public ReferenceSink {
 public:
  RichDocumentSink();
  RichDocument& Document() { return doc_; }

 protected:
  /// Called with the runs of each finished paragraph; by default they become the document's
  /// next paragraph. An override that keeps nothing lets the runs' memory serve the next one.
  virtual void ParagraphDone(std::span<Run> runs);
  /// True for a sink that takes a long paragraph (a reference of many names) in parts, so that
  /// its runs are never all held: ParagraphPart gets the runs of each part as it fills, then
  /// ParagraphDone the rest.
  virtual bool TakesParts() const { return false; }
  virtual void ParagraphPart(std::span<Run> /*runs*/) {}

 private:
  void WriteText(TextView text) override;
  void WriteBold(bool on) override { format_.bold = on; }
  void WriteItalic(bool on) override { format_.italic = on; }
  void WriteParagraphEnd() override;
  Run& RunForText();

  RichDocument doc_;
  std::vector<Run> runs_;  // the paragraph being built: the first used_ of them
  std::size_t used_ = 0;
  RunFormat format_;
};

}  // namespace torvel
