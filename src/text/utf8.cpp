// SPDX-License-Identifier: MIT
#include "text/utf8.h"

#include <cstdint>
#include <cstring>

#include "text/error.h"
#include "text/memory.h"
#include "text/scan.h"

namespace torvel {

namespace {

constexpr bool IsCont(unsigned char b) { return (b & 0xC0) == 0x80; }

// How many bytes the sequence that `lead` opens takes; 0 for a byte that opens none.
constexpr std::size_t SequenceLength(unsigned char lead) {
  return lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
}

// Decodes bytes into `d`, which has room for one code unit per byte. False on an ill-formed
// or truncated sequence; `d` then points past what was decoded and `p` at that sequence.
bool DecodeInto(const unsigned char*& p, const unsigned char* end, char16_t*& d) {
  while (p < end) {
#ifdef TORVEL_SSE2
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
      const char32_t cp = ((b & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
      *d++ = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      *d++ = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
      p += 4;
    } else {
      return false;
    }
  }
  return true;
}

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// Decodes `bytes` into `out` from position `at` on, replacing what stood there. On an
// ill-formed sequence sets `*failedAt` to where in `bytes` it starts.
bool DecodeAt(std::string_view bytes, Text& out, std::size_t at, std::size_t* failedAt = nullptr) {
  // Never more code units than bytes, so one allocation covers the whole file.
  out.resize(at + bytes.size());
  char16_t* d = out.data() + at;
  const unsigned char* p = Bytes(bytes);
  const bool ok = DecodeInto(p, Bytes(bytes) + bytes.size(), d);
  if (!ok && failedAt != nullptr) *failedAt = static_cast<std::size_t>(p - Bytes(bytes));
  out.resize(static_cast<std::size_t>(d - out.data()));
  return ok;
}

}  // namespace

bool DecodeUtf8(std::string_view bytes, Text& out, std::size_t* errorOffset) {
  const std::size_t bom = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  bytes.remove_prefix(bom);
  std::size_t failedAt = 0;
  if (DecodeAt(bytes, out, 0, &failedAt)) return true;
  if (errorOffset != nullptr) *errorOffset = bom + failedAt;
  return false;
}

bool AppendDecodedUtf8(std::string_view bytes, Text& out) { return DecodeAt(bytes, out, out.size()); }

Text DecodeUtf8OrThrow(std::string_view bytes, std::size_t extraCapacity) {
  Text out;
  out.reserve(bytes.size() + extraCapacity);
  AdviseHugePages(out.data(), out.capacity() * sizeof(char16_t));
  std::size_t at = 0;
  if (!DecodeUtf8(bytes, out, &at))
    throw Error(std::string(kDecodeErrorMessage), "Byte offset " + std::to_string(at) + ".");
  return out;
}

bool Utf8Decoder::DecodeComplete(std::string_view bytes, std::uint64_t offset) {
  std::size_t failedAt = 0;
  const bool ok = DecodeAt(bytes, out_, out_.size(), &failedAt);
  if (!ok) errorOffset_ = offset + failedAt;
  if (ok && !bomChecked_ && out_.size() > start_) {
    // The byte-order mark is skipped once, at the very start, wherever the blocks split it.
    if (out_[start_] == 0xFEFF) out_.erase(start_, 1);
    bomChecked_ = true;
  }
  return ok;
}

bool Utf8Decoder::Feed(std::string_view bytes) {
  // First complete the sequence the previous block ended in.
  while (carried_ > 0 && !bytes.empty()) {
    carry_[carried_++] = static_cast<unsigned char>(bytes.front());
    bytes.remove_prefix(1);
    ++fed_;
    const std::size_t need = SequenceLength(carry_[0]);
    if (carried_ < need && IsCont(carry_[carried_ - 1])) continue;
    if (!DecodeComplete(std::string_view(reinterpret_cast<const char*>(carry_), carried_), carryOffset_)) return false;
    carried_ = 0;
  }
  if (carried_ > 0) return true;  // the block ended before the sequence did
  // Hold back a sequence that the end of this block cuts.
  std::size_t keep = 0;
  for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    const auto b = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if (IsCont(b)) continue;
    if (SequenceLength(b) > back) keep = back;
    break;
  }
  if (!DecodeComplete(bytes.substr(0, bytes.size() - keep), fed_)) return false;
  std::memcpy(carry_, bytes.data() + bytes.size() - keep, keep);
  carried_ = keep;
  fed_ += bytes.size();
  carryOffset_ = fed_ - keep;
  return true;
}

bool Utf8Decoder::Finish() {
  if (carried_ > 0) errorOffset_ = carryOffset_;
  return carried_ == 0;
}

}  // namespace torvel
