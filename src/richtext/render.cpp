// SPDX-License-Identifier: MIT
#include "richtext/render.h"

namespace torvel {

std::string RenderPlainText(const RichDocument& doc) {
  std::string out;
  for (const auto& p : doc.paragraphs) {
    for (const auto& r : p.runs) AppendUtf8(out, r.text);
    out += '\n';
  }
  return out;
}

std::string RenderHtml(const RichDocument&) { return {}; }

}  // namespace torvel
