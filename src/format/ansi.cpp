// SPDX-License-Identifier: MIT
#include "format/ansi.h"

#include <algorithm>
#include <cstdint>

#include "text/cp1252.h"

namespace torvel {

namespace {

struct BestFit {
  char16_t unit;
  unsigned char byte;
};

constexpr BestFit kBestFit[] = {
#include "format/bestfit1252_table.inc"
};

static_assert(std::is_sorted(std::begin(kBestFit), std::end(kBestFit),
                             [](const BestFit& a, const BestFit& b) { return a.unit < b.unit; }));

void AppendHexByte(std::string& out, unsigned char b) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\'";
  out += kHex[b >> 4];
  out += kHex[b & 15];
}

// "\uN" with N the code unit as a signed 16-bit number, a space that ends the control
// word, then the one fallback byte that "\uc1" in the header announces. The space is
// always written: without it a fallback letter or digit would run into the number, and
// some readers take whatever character follows the number as its delimiter.
void AppendUnicodeEscape(std::string& out, char16_t c) {
  const auto n = static_cast<std::int16_t>(c);
  char digits[8];
  int len = 0;
  auto magnitude = n < 0 ? -static_cast<int>(n) : static_cast<int>(n);
  do {
    digits[len++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  out += "\\u";
  if (n < 0) out += '-';
  while (len > 0) out += digits[--len];
  out += ' ';

  const unsigned char fallback = BestFitByte(c);
  if (fallback == '\\' || fallback == '{' || fallback == '}') {
    // A raw brace or backslash would change the document's structure while it is skipped.
    AppendHexByte(out, fallback);
  } else {
    out += static_cast<char>(fallback);
  }
}

}  // namespace

std::optional<unsigned char> Cp1252Byte(char16_t c) {
  if (c < 0x80) return static_cast<unsigned char>(c);
  return UnicodeToCp1252(c);
}

unsigned char BestFitByte(char16_t c) {
  const auto* it = std::lower_bound(std::begin(kBestFit), std::end(kBestFit), c,
                                    [](const BestFit& e, char16_t u) { return e.unit < u; });
  return it != std::end(kBestFit) && it->unit == c ? it->byte : static_cast<unsigned char>('?');
}

void AppendAnsi(std::string& out, TextView rtf) {
  const char16_t* p = rtf.data();
  const char16_t* const end = p + rtf.size();
  while (p < end) {
    // Almost all of a reference list is ASCII: copy each run in one step.
    const char16_t* run = p;
    while (run < end && *run < 0x80) ++run;
    if (run > p) {
      const std::size_t at = out.size();
      out.resize(at + static_cast<std::size_t>(run - p));
      char* dst = out.data() + at;
      for (; p < run; ++p) *dst++ = static_cast<char>(*p);
      if (p == end) break;
    }
    if (const auto byte = Cp1252Byte(*p)) {
      out += static_cast<char>(*byte);
    } else {
      AppendUnicodeEscape(out, *p);
    }
    ++p;
  }
}

}  // namespace torvel
