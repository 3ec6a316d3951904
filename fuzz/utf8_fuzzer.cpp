// SPDX-License-Identifier: MIT
// Fuzzes strict UTF-8 decoding against a plain decoder written from the Unicode table of
// well-formed byte sequences: both must agree on which inputs are well-formed and on the
// code units they give, and a decoded text must encode back to exactly its bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_checks.h"
#include "text/error.h"
#include "text/text.h"
#include "text/utf8.h"

namespace {

using torvel::Text;

using torvel::fuzz::Check;

// One code point at a time, with the ranges of each lead byte spelt out as the Unicode
// standard lists them (its table of well-formed UTF-8 byte sequences).
std::optional<Text> ReferenceDecode(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  Text out;
  std::size_t i = 0;
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  const auto in = [&](std::size_t k, unsigned lo, unsigned hi) {
    return k < bytes.size() && at(k) >= lo && at(k) <= hi;
  };
  while (i < bytes.size()) {
    const unsigned b = at(i);
    char32_t cp = 0;
    std::size_t n = 0;
    if (b <= 0x7F) {
      cp = b, n = 1;
    } else if (b >= 0xC2 && b <= 0xDF && in(i + 1, 0x80, 0xBF)) {
      cp = b & 0x1F, n = 2;
    } else if ((b == 0xE0 && in(i + 1, 0xA0, 0xBF)) ||
               (((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) && in(i + 1, 0x80, 0xBF)) ||
               (b == 0xED && in(i + 1, 0x80, 0x9F))) {
      if (!in(i + 2, 0x80, 0xBF)) return std::nullopt;
      cp = b & 0x0F, n = 3;
    } else if ((b == 0xF0 && in(i + 1, 0x90, 0xBF)) || (b >= 0xF1 && b <= 0xF3 && in(i + 1, 0x80, 0xBF)) ||
               (b == 0xF4 && in(i + 1, 0x80, 0x8F))) {
      if (!in(i + 2, 0x80, 0xBF) || !in(i + 3, 0x80, 0xBF)) return std::nullopt;
      cp = b & 0x07, n = 4;
    } else {
      return std::nullopt;
    }
    for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (at(i + k) & 0x3F);
    if (cp >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    i += n;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace torvel;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Text decoded;
  const bool ok = DecodeUtf8(bytes, decoded);
  const auto expected = ReferenceDecode(bytes);
  Check(ok == expected.has_value(), "well-formedness differs from the reference decoder");

  std::optional<Text> thrown;
  try {
    thrown = DecodeUtf8OrThrow(bytes);
  } catch (const Error& e) {
    Check(!ok, "DecodeUtf8OrThrow threw on well-formed input");
    Check(std::string_view(e.what()) == kDecodeErrorMessage, "wrong decoding error message");
  }
  if (!ok) {
    Check(!thrown, "DecodeUtf8OrThrow accepted ill-formed input");
    return 0;
  }
  Check(decoded == *expected, "code units differ from the reference decoder");
  Check(thrown && *thrown == decoded, "DecodeUtf8OrThrow differs from DecodeUtf8");
  Check(decoded.size() <= size, "more code units than bytes");
  const std::string_view body = bytes.substr(0, 3) == "\xEF\xBB\xBF" ? bytes.substr(3) : bytes;
  Check(ToUtf8(decoded) == body, "decoded text does not encode back to its bytes");
  return 0;
}
