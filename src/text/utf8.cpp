// SPDX-License-Identifier: MIT
#include "text/utf8.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/error.h"
#include "text/memory.h"

namespace torvel {

namespace {
constexpr bool IsCont(unsigned char b) { return (b & 0xC0) == 0x80; }
}  // namespace

bool DecodeUtf8(std::string_view bytes, Text& out) {
  if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
      static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF)
    bytes.remove_prefix(3);
  // Never more code units than bytes, so one allocation covers the whole file.
  out.resize(bytes.size());
  char16_t* d = out.data();
  auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
#if defined(__SSE2__)
    // Sixteen ASCII bytes widened to code units in two stores.
    if (end - p >= 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      if (_mm_movemask_epi8(v) == 0) {
        const __m128i zero = _mm_setzero_si128();
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 8), _mm_unpackhi_epi8(v, zero));
        p += 16;
        d += 16;
        continue;
      }
    }
#endif
    if (end - p >= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      if ((w & 0x8080808080808080ull) == 0) {
        for (int k = 0; k < 8; ++k) d[k] = p[k];
        p += 8;
        d += 8;
        continue;
      }
    }
    const unsigned char b = *p;
    if (b < 0x80) {
      *d++ = b;
      ++p;
      continue;
    }
    const std::ptrdiff_t left = end - p;
    if (b < 0xC2) return false;  // stray continuation byte, or an overlong C0/C1 lead
    if (b < 0xE0) {
      if (left < 2 || !IsCont(p[1])) return false;
      *d++ = static_cast<char16_t>(((b & 0x1F) << 6) | (p[1] & 0x3F));
      p += 2;
    } else if (b < 0xF0) {
      if (left < 3 || !IsCont(p[1]) || !IsCont(p[2])) return false;
      if (b == 0xE0 && p[1] < 0xA0) return false;  // overlong
      if (b == 0xED && p[1] > 0x9F) return false;  // encoded surrogate
      *d++ = static_cast<char16_t>(((b & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
      p += 3;
    } else if (b < 0xF5) {
      if (left < 4 || !IsCont(p[1]) || !IsCont(p[2]) || !IsCont(p[3])) return false;
      if (b == 0xF0 && p[1] < 0x90) return false;  // overlong
      if (b == 0xF4 && p[1] > 0x8F) return false;  // above U+10FFFF
      const char32_t cp = ((b & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) |
                          (p[3] & 0x3Fu);
      *d++ = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      *d++ = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
      p += 4;
    } else {
      return false;
    }
  }
  out.resize(static_cast<std::size_t>(d - out.data()));
  return true;
}

Text DecodeUtf8OrThrow(std::string_view bytes, std::size_t extraCapacity) {
  Text out;
  out.reserve(bytes.size() + extraCapacity);
  AdviseHugePages(out.data(), out.capacity() * sizeof(char16_t));
  if (!DecodeUtf8(bytes, out)) throw Error(std::string(kDecodeErrorMessage));
  return out;
}

}  // namespace torvel
