// SPDX-License-Identifier: MIT
#include "richtext/rtf_writer.h"

#include <cstdint>

#include "text/cp1252.h"

namespace torvel {

namespace {

void AppendNumber(std::string& out, std::int64_t n) { out += std::to_string(n); }

// `fontName` also escapes ";", which would end the name in the font table. Characters go
// through the one encoder of the product, so every RTF it writes reads a name alike.
void AppendText(std::string& out, TextView text, bool fontName) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= 0x20 && c != '\\' && c != '{' && c != '}' && c != 0x2028 && !(fontName && c == ';')) continue;
    AppendRtfBytes(out, text.substr(run, i - run), RtfInput::Rtf, HighBytes::Hex);
    run = i + 1;
    if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\t') {
      out += "\\tab ";
    } else if (c == 0x2028) {
      out += "\\line ";
    } else {
      AppendRtfHexByte(out, static_cast<unsigned char>(c));
    }
  }
  AppendRtfBytes(out, text.substr(run), RtfInput::Rtf, HighBytes::Hex);
}

// Writes the codes that take `from` to `to`, then the space that ends the last of them.
void AppendFormatChange(std::string& out, RunFormat& from, const RunFormat& to) {
  const std::size_t before = out.size();
  if (from.bold != to.bold) out += to.bold ? "\\b" : "\\b0";
  if (from.italic != to.italic) out += to.italic ? "\\i" : "\\i0";
  if (from.underline != to.underline) out += to.underline ? "\\ul" : "\\ulnone";
  if (from.font != to.font) {
    out += "\\f";
    AppendNumber(out, to.font);
  }
  if (from.halfPoints != to.halfPoints) {
    out += "\\fs";
    AppendNumber(out, to.halfPoints);
  }
  if (out.size() != before) out += ' ';
  from = to;
}

const Run* FirstRun(const RichDocument& doc) {
  for (const auto& para : doc.paragraphs)
    for (const auto& run : para.runs)
      if (!run.text.empty()) return &run;
  return nullptr;
}

}  // namespace

std::string WriteRtf(const RichDocument& doc) {
  std::size_t textSize = 0;
  for (const auto& para : doc.paragraphs)
    for (const auto& run : para.runs) textSize += run.text.size() + 8;
  std::string out;
  out.reserve(textSize + doc.paragraphs.size() * 6 + 128);

  out += "{\\rtf1\\ansi\\ansicpg1252\\deff";
  AppendNumber(out, doc.defaultFont);
  out += "{\\fonttbl";
  for (const auto& font : doc.fonts) {
    out += "{\\f";
    AppendNumber(out, font.number);
    out += "\\fnil ";
    AppendText(out, font.name, true);
    out += ";}";
  }
  out += "}\r\n\\viewkind4\\uc1\\pard\\plain";

  // \plain gives the default font at 12 points; the size of the first run becomes the
  // document's own, as "\fs20" in the documents we build.
  RunFormat current{false, false, false, doc.defaultFont, 24};
  if (const Run* first = FirstRun(doc); first && first->format.halfPoints != current.halfPoints) {
    out += "\\fs";
    AppendNumber(out, first->format.halfPoints);
    current.halfPoints = first->format.halfPoints;
  }
  out += "\r\n";

  for (const auto& para : doc.paragraphs) {
    for (const auto& run : para.runs) {
      if (run.text.empty()) continue;
      AppendFormatChange(out, current, run.format);
      AppendText(out, run.text, false);
    }
    out += "\\par\r\n";
  }
  out += '}';
  return out;
}

}  // namespace torvel
