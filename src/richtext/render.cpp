// SPDX-License-Identifier: MIT
#include "richtext/render.h"

#include <cstdio>
#include <string_view>

namespace torvel {

namespace {

// Copies each unescaped stretch to out in one AppendUtf8 call and writes an entity for &, <, >,
// both quotes, U+2028 as a line break, and every control character except tab, DEL included, as a
// hexadecimal reference.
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
        if ((c < 0x20 && c != '\t') || c == 0x7F) {
          // The longest reference, "&#x1F;" or "&#x7F;", takes six characters, well inside the
          // buffer.
          const int n = std::snprintf(numeric, sizeof numeric, "&#x%X;", static_cast<unsigned>(c));
          entity = std::string_view(numeric, static_cast<std::size_t>(n));
        }
    }
    if (entity.empty()) continue;
    flush(k);
    out += entity;
    // Moving start past the escaped character keeps it out of the next flushed stretch.
    start = k + 1;
  }
  flush(text.size());
}

}  // namespace

const std::string_view kHtmlHead =
    "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>References</title>\n"
    "<style>p { white-space: pre-wrap; }</style>\n</head>\n<body>\n";
const std::string_view kHtmlTail = "</body>\n</html>\n";

void AppendPlainTextParagraph(std::string& out, const Paragraph& para) {
  // The paragraph's text as one piece, so that a surrogate pair split across two runs of
  // different format still makes one character.
  Text line;
  for (const auto& run : para.runs) line += run.text;
  // U+2028 separates lines within a paragraph; plain text shows it as a newline.
  for (char16_t& c : line)
    if (c == 0x2028) c = u'\n';
  AppendUtf8(out, line);
  out += '\n';
}

std::string RenderPlainText(const RichDocument& doc) {
  std::string out;
  for (const auto& para : doc.paragraphs) AppendPlainTextParagraph(out, para);
  return out;
}

void AppendHtmlParagraph(std::string& out, const Paragraph& para) {
  out += "<p>";
  for (const auto& run : para.runs) {
    const RunFormat& f = run.format;
    // Tags close in the reverse order of opening, so they nest, and each run closes its own: two
    // bold runs in a row give "</b><b>" between them.
    if (f.bold) out += "<b>";
    if (f.italic) out += "<i>";
    if (f.underline) out += "<u>";
    AppendHtmlText(out, run.text);
    if (f.underline) out += "</u>";
    if (f.italic) out += "</i>";
    if (f.bold) out += "</b>";
  }
  out += "</p>\n";
}

std::string RenderHtml(const RichDocument& doc) {
  std::string out(kHtmlHead);
  for (const auto& para : doc.paragraphs) AppendHtmlParagraph(out, para);
  out += kHtmlTail;
  return out;
}

}  // namespace torvel
