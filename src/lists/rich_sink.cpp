// SPDX-License-Identifier: MIT
#include "lists/rich_sink.h"

namespace torvel {

namespace {
// The list's font table and size, as its RTF header gives them (\f0 Segoe UI, \fs20).
constexpr int kListFont = 0;
constexpr int kListHalfPoints = 20;
}  // namespace

RichDocumentSink::RichDocumentSink() {
  doc_.fonts.push_back(FontEntry{kListFont, u"Segoe UI"});
  doc_.defaultFont = kListFont;
  format_.font = kListFont;
  format_.halfPoints = kListHalfPoints;
}

Run& RichDocumentSink::RunForText() {
  if (used_ > 0 && runs_[used_ - 1].format == format_) return runs_[used_ - 1];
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
