// SPDX-License-Identifier: MIT
#include "format/ansi.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Copies code units from `i` as cp1252 bytes to `dst` and returns where it stopped: at `n`
// or at the first character cp1252 lacks.
std::size_t CopyBytes(const char16_t* src, std::size_t i, std::size_t n, char*& dst) {
#if defined(__SSE2__)
  // Sixteen code units at a time while each is its own byte: ASCII or U+00A0 to U+00FF,
  // where cp1252 and Unicode agree. That is nearly all of a reference list.
  const __m128i zero = _mm_setzero_si128();
  const __m128i topThree = _mm_set1_epi8(static_cast<char>(0xE0));
  const __m128i c1Controls = _mm_set1_epi8(static_cast<char>(0x80));
  while (i + 16 <= n) {
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 8));
    const __m128i highBytes = _mm_srli_epi16(_mm_or_si128(lo, hi), 8);
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(highBytes, zero)) != 0xFFFF) break;
    // Every unit is below 0x100 now, so packing to bytes is exact.
    const __m128i bytes = _mm_packus_epi16(lo, hi);
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(bytes, topThree), c1Controls)) != 0) break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), bytes);
    dst += 16;
    i += 16;
  }
#endif
  for (; i < n; ++i) {
    const char16_t c = src[i];
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      *dst++ = static_cast<char>(c);
    } else if (const auto byte = UnicodeToCp1252(c)) {
      *dst++ = static_cast<char>(*byte);
    } else {
      break;
    }
  }
  return i;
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
  const char16_t* const src = rtf.data();
  const std::size_t n = rtf.size();
  std::size_t i = 0;
  while (i < n) {
    // One byte per code unit up to the next character that needs an escape: write straight
    // into the grown buffer, then cut it back to what was written.
    const std::size_t at = out.size();
    out.resize(at + (n - i));
    char* const begin = out.data() + at;
    char* dst = begin;
    i = CopyBytes(src, i, n, dst);
    out.resize(at + static_cast<std::size_t>(dst - begin));
    if (i < n) AppendUnicodeEscape(out, src[i++]);
  }
}

}  // namespace torvel
