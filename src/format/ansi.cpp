// SPDX-License-Identifier: MIT
#include "format/ansi.h"

namespace torvel {

std::optional<unsigned char> Cp1252Byte(char16_t c) {
  if (c < 0x80) return static_cast<unsigned char>(c);
  return std::nullopt;
}
unsigned char BestFitByte(char16_t) { return '?'; }
void AppendAnsi(std::string& out, TextView rtf) {
  for (char16_t c : rtf) out.push_back(static_cast<char>(Cp1252Byte(c).value_or('?')));
}

}  // namespace torvel
