// SPDX-License-Identifier: MIT
#pragma once
// Finding the next of a few characters, or of the control characters, in a text, eight code
// units at a time where the processor allows: the readers' and the encoders' hot loops share it.

#include <bit>
#include <cstddef>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TORVEL_SSE2 1
#endif

#include "text/text.h"

namespace torvel {

/// The position of the first code unit of `s` at or after `from` that equals a, b, c, d or e,
/// or s.size() when there is none.
inline std::size_t FindAny(TextView s, std::size_t from, char16_t a, char16_t b, char16_t c, char16_t d, char16_t e) {
  const char16_t* p = s.data();
  const std::size_t n = s.size();
  std::size_t i = from;
#ifdef TORVEL_SSE2
  // Most characters of a bibliography are plain text; test eight of them per step.
  const __m128i va = _mm_set1_epi16(static_cast<short>(a)), vb = _mm_set1_epi16(static_cast<short>(b));
  const __m128i vc = _mm_set1_epi16(static_cast<short>(c)), vd = _mm_set1_epi16(static_cast<short>(d));
  const __m128i ve = _mm_set1_epi16(static_cast<short>(e));
  while (i + 8 <= n) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i hit = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi16(v, va), _mm_cmpeq_epi16(v, vb)),
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, vc), _mm_cmpeq_epi16(v, vd)), _mm_cmpeq_epi16(v, ve)));
    const int mask = _mm_movemask_epi8(hit);
    if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask))) / 2;
    i += 8;
  }
#endif
  for (; i < n; ++i) {
    const char16_t x = p[i];
    if (x == a || x == b || x == c || x == d || x == e) return i;
  }
  return n;
}
inline std::size_t FindAny(TextView s, std::size_t from, char16_t a, char16_t b, char16_t c, char16_t d) {
  return FindAny(s, from, a, b, c, d, d);
}
inline std::size_t FindAny(TextView s, std::size_t from, char16_t a, char16_t b, char16_t c) {
  return FindAny(s, from, a, b, c, c);
}
inline std::size_t FindAny(TextView s, std::size_t from, char16_t a, char16_t b) {
  return FindAny(s, from, a, b, b, b);
}
inline std::size_t FindAny(TextView s, std::size_t from, char16_t a) { return FindAny(s, from, a, a, a, a); }

/// Whether `c` is a control character other than the tab (U+0000 to U+001F, U+007F to U+009F)
/// or a line or paragraph separator (U+2028, U+2029).
constexpr bool IsControlOrSeparator(char16_t c) {
  return (c < 0x20 && c != u'\t') || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

/// The position of the first code unit of `s` at or after `from` for which
/// IsControlOrSeparator holds, or s.size() when there is none.
inline std::size_t FindControlOrSeparator(TextView s, std::size_t from) {
  const char16_t* p = s.data();
  const std::size_t n = s.size();
  std::size_t i = from;
#ifdef TORVEL_SSE2
  // Each range is tested as an unsigned "at most": its saturated difference is zero.
  const __m128i zero = _mm_setzero_si128(), tab = _mm_set1_epi16(u'\t'), c0Last = _mm_set1_epi16(0x1F);
  const __m128i c1First = _mm_set1_epi16(0x7F), c1Span = _mm_set1_epi16(0x9F - 0x7F);
  const __m128i separatorFirst = _mm_set1_epi16(0x2028), one = _mm_set1_epi16(1);
  while (i + 8 <= n) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i c0 = _mm_andnot_si128(_mm_cmpeq_epi16(v, tab), _mm_cmpeq_epi16(_mm_subs_epu16(v, c0Last), zero));
    const __m128i c1 = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(v, c1First), c1Span), zero);
    const __m128i separator = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(v, separatorFirst), one), zero);
    const int mask = _mm_movemask_epi8(_mm_or_si128(c0, _mm_or_si128(c1, separator)));
    if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask))) / 2;
    i += 8;
  }
#endif
  for (; i < n; ++i) {
    // Most pieces a reference is written in are short and printable ASCII: one test each.
    if (static_cast<char16_t>(p[i] - 0x20) < 0x5F) continue;
    if (IsControlOrSeparator(p[i])) return i;
  }
  return n;
}

/// The position of the first of two spaces in a row in `s`, or s.size() when there are none.
inline std::size_t FindDoubleSpace(TextView s) {
  const char16_t* p = s.data();
  const std::size_t n = s.size();
  std::size_t i = 0;
#ifdef TORVEL_SSE2
  const __m128i space = _mm_set1_epi16(u' ');
  while (i + 9 <= n) {
    const __m128i here = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), space);
    const __m128i next = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1)), space);
    const int mask = _mm_movemask_epi8(_mm_and_si128(here, next));
    if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask))) / 2;
    i += 8;
  }
#endif
  for (; i + 1 < n; ++i)
    if (p[i] == u' ' && p[i + 1] == u' ') return i;
  return n;
}

}  // namespace torvel
