// SPDX-License-Identifier: MIT
#include "text/cp1252.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "text/scan.h"

namespace torvel {

namespace {

// 0x80-0x9F; the rest of the code page equals Latin-1.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

struct BestFit {
  char16_t unit;
  unsigned char byte;
};

constexpr BestFit kBestFit[] = {
#include "text/bestfit1252_table.inc"
};

static_assert(std::is_sorted(std::begin(kBestFit), std::end(kBestFit),
                             [](const BestFit& a, const BestFit& b) { return a.unit < b.unit; }));

// The longest a single code unit can become: "\u-32768 " and "\'hh".
constexpr std::size_t kMaxUnitBytes = 12;

// Bytes are gathered here and appended in blocks: most pieces of a document are short, and
// growing the output once per block costs less than once per byte.
class ByteBlock {
 public:
  explicit ByteBlock(std::string& out) : out_(out) {}
  ~ByteBlock() { Flush(); }
  ByteBlock(const ByteBlock&) = delete;
  ByteBlock& operator=(const ByteBlock&) = delete;

  // Room for `n` more bytes at Cursor().
  char* Room(std::size_t n) {
    if (n > sizeof buf_ - used_) Flush();
    return buf_ + used_;
  }
  void Advance(char* end) { used_ = static_cast<std::size_t>(end - buf_); }
  void Flush() {
    out_.append(buf_, used_);
    used_ = 0;
  }
  static constexpr std::size_t kSize = 1024;

 private:
  std::string& out_;
  char buf_[kSize];
  std::size_t used_ = 0;
};

char* WriteHexByte(char* d, unsigned char b) {
  static constexpr char kHex[] = "0123456789abcdef";
  *d++ = '\\';
  *d++ = '\'';
  *d++ = kHex[b >> 4];
  *d++ = kHex[b & 15];
  return d;
}

// "\uN " and the fallback byte. The space is always written: without it a fallback letter
// or digit would run into the number, and some readers take whatever follows the number as
// its delimiter.
char* WriteUnicodeEscape(char* d, char16_t c) {
  const auto n = static_cast<std::int16_t>(c);
  char digits[6];
  int len = 0;
  int magnitude = n < 0 ? -static_cast<int>(n) : static_cast<int>(n);
  do {
    digits[len++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  *d++ = '\\';
  *d++ = 'u';
  if (n < 0) *d++ = '-';
  while (len > 0) *d++ = digits[--len];
  *d++ = ' ';
  const unsigned char fallback = BestFitByte(c);
  // A raw brace or backslash would change the document's structure while it is skipped.
  if (fallback == '\\' || fallback == '{' || fallback == '}') return WriteHexByte(d, fallback);
  *d++ = static_cast<char>(fallback);
  return d;
}

constexpr bool IsRtfSpecial(char16_t c) { return c == u'\\' || c == u'{' || c == u'}' || c == u'\r' || c == u'\n'; }

// Copies code units from `i` that are their own byte (ASCII, or U+00A0 to U+00FF where
// cp1252 and Unicode agree, when such bytes are written raw) and, for plain text, need no
// escape; returns where it stopped. That is nearly all of a reference list, so sixteen units
// are tried at a time.
std::size_t CopyPlainBytes(const char16_t* src, std::size_t i, std::size_t n, ByteBlock& block, bool escaping,
                           bool rawHigh) {
#ifdef TORVEL_SSE2
  const __m128i zero = _mm_setzero_si128();
  const __m128i topThree = _mm_set1_epi8(static_cast<char>(0xE0));
  const __m128i c1Controls = _mm_set1_epi8(static_cast<char>(0x80));
  const __m128i specials[5] = {_mm_set1_epi8('\\'), _mm_set1_epi8('{'), _mm_set1_epi8('}'), _mm_set1_epi8('\r'),
                               _mm_set1_epi8('\n')};
  while (i + 16 <= n) {
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 8));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_srli_epi16(_mm_or_si128(lo, hi), 8), zero)) != 0xFFFF) break;
    // Every unit is below 0x100 now, so packing to bytes is exact.
    const __m128i bytes = _mm_packus_epi16(lo, hi);
    __m128i stop = rawHigh ? _mm_cmpeq_epi8(_mm_and_si128(bytes, topThree), c1Controls) : bytes;
    if (escaping)
      for (const __m128i& s : specials) stop = _mm_or_si128(stop, _mm_cmpeq_epi8(bytes, s));
    if (_mm_movemask_epi8(stop) != 0) break;
    char* d = block.Room(16);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), bytes);
    block.Advance(d + 16);
    i += 16;
  }
#endif
  while (i < n) {
    // One block's worth at a time, so the room asked for is always there.
    const std::size_t stop = std::min(n, i + ByteBlock::kSize / 2);
    char* const begin = block.Room(stop - i);
    char* d = begin;
    for (; i < stop; ++i) {
      const char16_t c = src[i];
      if (!(c < 0x80 || (rawHigh && c >= 0xA0 && c <= 0xFF)) || (escaping && IsRtfSpecial(c))) break;
      *d++ = static_cast<char>(c);
    }
    block.Advance(d);
    if (i < stop) break;
  }
  return i;
}

}  // namespace

char16_t Cp1252ToUnicode(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : static_cast<char16_t>(byte);
}

std::optional<unsigned char> UnicodeToCp1252(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
  for (unsigned i = 0; i < 32; ++i)
    if (kHigh[i] == c) return static_cast<unsigned char>(0x80 + i);
  return std::nullopt;
}

unsigned char BestFitByte(char16_t c) {
  const auto* it = std::lower_bound(std::begin(kBestFit), std::end(kBestFit), c,
                                    [](const BestFit& e, char16_t u) { return e.unit < u; });
  return it != std::end(kBestFit) && it->unit == c ? it->byte : static_cast<unsigned char>('?');
}

void AppendRtfHexByte(std::string& out, unsigned char byte) {
  char buf[4];
  out.append(buf, static_cast<std::size_t>(WriteHexByte(buf, byte) - buf));
}

void AppendRtfBytes(std::string& out, TextView text, RtfInput input, HighBytes high) {
  const bool escaping = input == RtfInput::PlainText;
  const bool rawHigh = high == HighBytes::Raw;
  const char16_t* const src = text.data();
  const std::size_t n = text.size();
  ByteBlock block(out);
  std::size_t i = 0;
  while ((i = CopyPlainBytes(src, i, n, block, escaping, rawHigh)) < n) {
    const char16_t c = src[i++];
    char* d = block.Room(kMaxUnitBytes);
    if (escaping && (c == u'\r' || c == u'\n')) {
      *d++ = ' ';
    } else if (escaping && c < 0x80) {
      *d++ = '\\';
      *d++ = static_cast<char>(c);
    } else if (const auto byte = UnicodeToCp1252(c)) {
      if (rawHigh || *byte < 0x80) {
        *d++ = static_cast<char>(*byte);
      } else {
        d = WriteHexByte(d, *byte);
      }
    } else {
      d = WriteUnicodeEscape(d, c);
    }
    block.Advance(d);
  }
}

}  // namespace torvel
