// SPDX-License-Identifier: MIT
#include "lists/rich_sink.h"

#include "text/unicode.h"

namespace torvel {

namespace {
// The list's font table and size, as its RTF header gives them (\f0 Segoe UI, \fs20).
constexpr int kListFont = 0;
constexpr int kListHalfPoints = 20;
// The runs of a part of a long paragraph.
constexpr std::size_t kPartRuns = 4096;
}  // namespace

RichDocumentSink::RichDocumentSink() {
  doc_.fonts.push_back(FontEntry{kListFont, u"Segoe UI"});
  doc_.defaultFont = kListFont;
  format_.font = kListFont;
  format_.halfPoints = kListHalfPoints;
}

Run& RichDocumentSink::RunForText() {
  if (used_ > 0 && runs_[used_ - 1].format == format_) return runs_[used_ - 1];
  // The runs so far are whole (none is empty): a new one begins. A surrogate pair split
  // between two runs stays within one part.
  if (used_ >= kPartRuns && TakesParts() && !IsLeadSurrogate(runs_[used_ - 1].text.back())) {
    ParagraphPart(std::span<Run>(runs_.data(), used_));
    used_ = 0;
  }
  if (used_ == runs_.size()) runs_.emplace_back();
  Run& run = runs_[used_++];
  run.text.clear();
  run.format = format_;
  return run;
}

void RichDocumentSink::WriteText(TextView text) { RunForText().text.append(text); }

void RichDocumentSink::WriteParagraphEnd() {
  ParagraphDone(std::span<Run>(runs_.data(), used_));
  used_ = 0;
}

void RichDocumentSink::ParagraphDone(std::span<Run> runs) {
  auto& para = doc_.paragraphs.emplace_back();
  para.runs.reserve(runs.size());
  for (Run& run : runs) para.runs.push_back(std::move(run));
}

}  // namespace torvel
