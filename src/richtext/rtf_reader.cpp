// SPDX-License-Identifier: MIT
#include "richtext/rtf_reader.h"

namespace torvel {

std::optional<RichDocument> ReadRtf(std::string_view bytes) {
  if (bytes.substr(0, 5) != "{\\rtf") return std::nullopt;
  return RichDocument{};
}

RichDocument ReadPlainText(std::string_view) { return {}; }

}  // namespace torvel
