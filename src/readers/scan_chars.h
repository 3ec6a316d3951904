// SPDX-License-Identifier: MIT
#pragma once
// Scanning helpers of the BibTeX reader: the next of a few characters, eight at a time;
// splitting outside braces.

#include <bit>
#include <cstddef>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TORVEL_SCAN_SSE2 1
#endif

#include "text/text.h"

namespace torvel::detail {

/// The position of the first character of `s` at or after `from` that equals a, b, c or d,
/// or s.size() when there is none.
inline std::size_t FindAny(TextView s, std::size_t from, char16_t a, char16_t b, char16_t c, char16_t d) {
  const char16_t* p = s.data();
  const std::size_t n = s.size();
  std::size_t i = from;
#ifdef TORVEL_SCAN_SSE2
  // Most characters of a bibliography are plain text; test eight of them per step.
  const __m128i va = _mm_set1_epi16(static_cast<short>(a)), vb = _mm_set1_epi16(static_cast<short>(b));
  const __m128i vc = _mm_set1_epi16(static_cast<short>(c)), vd = _mm_set1_epi16(static_cast<short>(d));
  while (i + 8 <= n) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, va), _mm_cmpeq_epi16(v, vb)),
                                     _mm_or_si128(_mm_cmpeq_epi16(v, vc), _mm_cmpeq_epi16(v, vd)));
    const int mask = _mm_movemask_epi8(hit);
    if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask))) / 2;
    i += 8;
  }
#endif
  for (; i < n; ++i) {
    const char16_t x = p[i];
    if (x == a || x == b || x == c || x == d) return i;
  }
  return n;
}
inline std::size_t FindAny(TextView s, std::size_t from, char16_t a, char16_t b, char16_t c) {
  return FindAny(s, from, a, b, c, c);
}
inline std::size_t FindAny(TextView s, std::size_t from, char16_t a, char16_t b) {
  return FindAny(s, from, a, b, b, b);
}
inline std::size_t FindAny(TextView s, std::size_t from, char16_t a) { return FindAny(s, from, a, a, a, a); }

/// TrimView that the compiler can inline into the scanning loops.
inline TextView TrimFast(TextView s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsTrimmable(s[b])) ++b;
  while (e > b && IsTrimmable(s[e - 1])) --e;
  return s.substr(b, e - b);
}

/// Calls f(piece) for every piece SplitTopLevel gives (trimmed, an empty last piece dropped),
/// as views into `s`.
template <class F>
void ForEachTopLevel(TextView s, TextView sep, F&& f) {
  long depth = 0;
  std::size_t start = 0, i = 0;
  // Look for the separator's last letter: the blanks of " and " are everywhere, "d" is rarer.
  const std::size_t k = sep.size() > 2 ? sep.size() - 2 : 0;
  const char16_t probe = sep.empty() ? u'{' : sep[k];
  while ((i = FindAny(s, i, u'{', u'}', probe)) < s.size()) {
    const char16_t c = s[i];
    if (c == u'{') {
      ++depth;
    } else if (c == u'}') {
      --depth;
    } else if (depth == 0 && !sep.empty() && i >= start + k && s.substr(i - k, sep.size()) == sep) {
      f(TrimFast(s.substr(start, i - k - start)));
      i += sep.size() - k;
      start = i;
      continue;
    }
    ++i;
  }
  const TextView last = TrimFast(s.substr(start));
  if (!last.empty()) f(last);
}

}  // namespace torvel::detail
