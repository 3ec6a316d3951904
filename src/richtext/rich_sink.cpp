// SPDX-License-Identifier: MIT
#include "richtext/rich_sink.h"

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

void RichDocumentSink::WriteText(TextView text) {
  Run* run = paragraph_.runs.empty() || !(paragraph_.runs.back().format == format_) ? nullptr
                                                                                     : &paragraph_.runs.back();
  for (std::size_t i = 0; i < text.size();) {
    std::size_t end = i;
    while (end < text.size() && (text[end] >= 0x20 || text[end] == u'\t')) ++end;
    // A line end shows as a space; other control characters are not text.
    const bool lineEnd = end < text.size() && (text[end] == u'\r' || text[end] == u'\n');
    if (end > i || lineEnd) {
      if (run == nullptr) run = &paragraph_.runs.emplace_back(Run{Text(), format_});
      run->text.append(text.substr(i, end - i));
      if (lineEnd) run->text.push_back(u' ');
    }
    i = end + 1;
  }
}

void RichDocumentSink::WriteParagraphEnd() {
  doc_.paragraphs.push_back(std::move(paragraph_));
  paragraph_ = Paragraph();
}

}  // namespace torvel
