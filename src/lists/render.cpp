// SPDX-License-Identifier: MIT
#include "lists/render.h"

#include <cstdio>
#include <string_view>

#include "text/unicode.h"

namespace torvel {

namespace {

// Unescaped stretches are copied whole: `start` marks where the pending stretch begins, and each
// character to escape first flushes the stretch before it. "a<b" gives "a", "&lt;" and, at the
// end, "b".
void AppendHtmlText(std::string& out, TextView text) {
  std::size_t start = 0;
  auto flush = [&](std::size_t end) { AppendUtf8(out, text.substr(start, end - start)); };
  for (std::size_t k = 0; k < text.size(); ++k) {
    const char16_t c = text[k];
    std::string_view entity;
    char numeric[16];
    switch (c) {
      case '&': entity = "&amp;"; break;
      case '<': entity = "&lt;"; break;
      case '>': entity = "&gt;"; break;
      case '"': entity = "&quot;"; break;
      case '\'': entity = "&#39;"; break;
      case 0x2028: entity = "<br>"; break;
      default:
        // Control characters other than tab, and DEL, become hex references, U+0007 giving
        // "&#x7;"; the tab stays, shown as typed under pre-wrap.
        if ((c < 0x20 && c != '\t') || c == 0x7F) {
          const int n = std::snprintf(numeric, sizeof numeric, "&#x%X;", static_cast<unsigned>(c));
          entity = std::string_view(numeric, static_cast<std::size_t>(n));
        }
    }
    if (entity.empty()) continue;
    flush(k);
    out += entity;
    start = k + 1;
  }
  flush(text.size());
}

// UTF-8 of a paragraph's text, its line breaks (U+2028) as "\n".
void AppendLine(std::string& out, TextView text) {
  for (std::size_t start = 0;;) {
    const std::size_t brk = text.find(u'\u2028', start);
    AppendUtf8(out, text.substr(start, brk == TextView::npos ? TextView::npos : brk - start));
    if (brk == TextView::npos) break;
    out += '\n';
    start = brk + 1;
  }
}

}  // namespace

const std::string_view kHtmlHead =
    "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>References</title>\n"
    "<style>p { white-space: pre-wrap; }</style>\n</head>\n<body>\n";
const std::string_view kHtmlTail = "</body>\n</html>\n";

void AppendPlainTextParagraph(std::string& out, std::span<const Run> runs) {
  AppendPlainTextRuns(out, runs);
  out += '\n';
}

void AppendPlainTextRuns(std::string& out, std::span<const Run> runs) {
  // A surrogate pair split across two runs of different format still makes one character.
  char16_t lead = 0;
  for (const Run& run : runs) {
    TextView text = run.text;
    // A lead held back from the previous run is joined to this run's first unit when that is a
    // trail surrogate; otherwise it is written alone, with length 1 so the '\0' is never used.
    if (lead != 0) {
      const char16_t pair[2] = {lead, text.empty() ? u'\0' : text.front()};
      const bool whole = !text.empty() && IsTrailSurrogate(text.front());
      AppendUtf8(out, TextView(pair, whole ? 2 : 1));
      if (whole) text.remove_prefix(1);
      lead = 0;
    }
    // A run ending in a lead surrogate keeps it back for the next run, so a pair split by a format
    // change still encodes as one character.
    if (!text.empty() && IsLeadSurrogate(text.back())) {
      lead = text.back();
      text.remove_suffix(1);
    }
    AppendLine(out, text);
  }
  // A lead left over after the last run is written by itself.
  if (lead != 0) AppendUtf8(out, TextView(&lead, 1));
}

std::string RenderPlainText(const RichDocument& doc) {
  std::string out;
  for (const auto& para : doc.paragraphs) AppendPlainTextParagraph(out, para.runs);
  return out;
}

void AppendHtmlParagraph(std::string& out, std::span<const Run> runs) {
  out += "<p>";
  AppendHtmlRuns(out, runs);
  out += "</p>\n";
}

void AppendHtmlRuns(std::string& out, std::span<const Run> runs) {
  for (const auto& run : runs) {
    const RunFormat& f = run.format;
    // Tags open in the order b, i, u and close in reverse, each run closing its own, so runs can
    // be emitted in separate parts and stay well nested.
    if (f.bold) out += "<b>";
    if (f.italic) out += "<i>";
    if (f.underline) out += "<u>";
    AppendHtmlText(out, run.text);
    if (f.underline) out += "</u>";
    if (f.italic) out += "</i>";
    if (f.bold) out += "</b>";
  }
}

std::string RenderHtml(const RichDocument& doc) {
  std::string out(kHtmlHead);
  for (const auto& para : doc.paragraphs) AppendHtmlParagraph(out, para.runs);
  out += kHtmlTail;
  return out;
}

}  // namespace torvel
