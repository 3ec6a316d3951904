// SPDX-License-Identifier: MIT
#include "text/text.h"

#include <algorithm>

namespace torvel {

Text UpperAscii(TextView s) {
  Text r(s);
  for (auto& c : r) c = UpperAscii(c);
  return r;
}

Text LowerAscii(TextView s) {
  Text r(s);
  for (auto& c : r) c = LowerAscii(c);
  return r;
}

bool SameTextAscii(TextView a, TextView b) {
  // Differing lengths fail at once; otherwise each pair is compared after folding a-z onto A-Z, so
  // "Abc" matches "aBC" but "é" matches only "é".
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}

std::optional<std::int32_t> TryStrToInt(TextView s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == u' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  bool hex = false;
  if (i < s.size() && (s[i] == u'$' || s[i] == u'x' || s[i] == u'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
    hex = true;
    i += 2;
  }
  if (i >= s.size()) return std::nullopt;  // empty, or a sign or prefix without digits
  std::uint64_t value = 0;
  for (; i < s.size(); ++i) {
    const char16_t c = s[i];
    unsigned digit;
    if (c >= u'0' && c <= u'9') {
      digit = c - u'0';
    } else if (hex && c >= u'a' && c <= u'f') {
      digit = c - u'a' + 10;
    } else if (hex && c >= u'A' && c <= u'F') {
      digit = c - u'A' + 10;
    } else {
      return std::nullopt;
    }
    // The cap is tested after every digit, so the value stays far below the 64-bit limit and
    // cannot wrap. Decimal allows 2147483648 so that "-2147483648" parses; the positive case is
    // rejected further down.
    value = value * (hex ? 16 : 10) + digit;
    if (value > (hex ? 0xFFFFFFFFull : 2147483648ull)) return std::nullopt;
  }
  if (hex) {
    // Read as 32-bit two's complement, then negated after a minus sign.
    auto v = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    // Negation is done in unsigned arithmetic and wraps: "$FFFFFFFF" gives -1, "-$FFFFFFFF" gives
    // 1 and "-$80000000" gives -2147483648.
    return negative ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(v)) : v;
  }
  // Negating in 64 bits turns 2147483648 into -2147483648 without overflowing int32.
  if (negative) return static_cast<std::int32_t>(-static_cast<std::int64_t>(value));
  if (value > 2147483647ull) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::int32_t StrToIntDef(TextView s, std::int32_t fallback) { return TryStrToInt(s).value_or(fallback); }

void AppendInt(Text& out, std::int64_t n) {
  char16_t buf[24];
  std::size_t len = 0;
  // Taking the magnitude in unsigned arithmetic also covers the most negative int64. Digits go
  // into buf least significant first and are pushed in reverse: -42 stores '2','4', then appends
  // '-', '4', '2'. The do-while writes "0" for zero.
  std::uint64_t u = n < 0 ? 0ull - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  do {
    buf[len++] = static_cast<char16_t>(u'0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (n < 0) out.push_back(u'-');
  while (len > 0) out.push_back(buf[--len]);
}

void AppendTwoDigits(Text& out, std::int32_t n) {
  // Widened before negating so the most negative int32 cannot overflow; the minus goes before the
  // pad, so -5 gives "-05", and AppendInt sees only the magnitude.
  const std::int64_t magnitude = n < 0 ? -static_cast<std::int64_t>(n) : n;
  if (n < 0) out.push_back(u'-');
  if (magnitude < 10) out.push_back(u'0');
  AppendInt(out, magnitude);
}

Text FromUtf8(std::string_view utf8) {
  Text out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(utf8[k]); };
  while (i < utf8.size()) {
    const unsigned char b = byte(i);
    char32_t cp = 0xFFFD;
    std::size_t len = 1;
    if (b < 0x80) {
      cp = b;
    } else {
      // Continuation bytes expected: F0-F4 take 3, E0-EF 2, C2-DF 1; 80-C1 and, after the next
      // line, F5-FF take none and become U+FFFD.
      std::size_t need = b >= 0xF0 && b <= 0xF4 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : 0;
      if (b >= 0xF5) need = 0;
      char32_t v = need == 3 ? b & 0x07 : need == 2 ? b & 0x0F : b & 0x1F;
      std::size_t k = 1;
      for (; k <= need && i + k < utf8.size() && (byte(i + k) & 0xC0) == 0x80; ++k) v = (v << 6) | (byte(i + k) & 0x3F);
      // A complete sequence is consumed whole even when its value is overlong, a surrogate or
      // above U+10FFFF, and then yields a single U+FFFD. Two-byte forms need no range check
      // because C0 and C1 were excluded.
      if (need > 0 && k == need + 1) {
        const bool ok = (need == 1) || (need == 2 && v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) ||
                        (need == 3 && v >= 0x10000 && v <= 0x10FFFF);
        if (ok) cp = v;
        len = k;
      } else {
        // A cut sequence drops the lead and the continuation bytes read so far as one U+FFFD: E2
        // 82 at the end of the input gives a single U+FFFD.
        len = std::max<std::size_t>(1, k);
      }
    }
    // Code points above the BMP become a surrogate pair: U+1F600 minus 0x10000 is 0xF600, giving
    // D83D then DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return out;
}

void AppendUtf8(std::string& out, TextView s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Runs of ASCII, most of any list, are copied in one go.
    std::size_t ascii = i;
    while (ascii < s.size() && s[ascii] < 0x80) ++ascii;
    if (ascii > i) {
      const std::size_t at = out.size();
      out.resize(at + (ascii - i));
      for (std::size_t k = i; k < ascii; ++k) out[at + (k - i)] = static_cast<char>(s[k]);
      i = ascii;
      if (i == s.size()) break;
    }
    char32_t c = s[i];
    // A lead followed by a trail is joined into one code point, and the ++ consumes the trail; any
    // other surrogate becomes U+FFFD.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
}

std::string ToUtf8(TextView s) {
  std::string out;
  // Each code unit yields at least one byte, so s.size() is a lower bound for the output.
  out.reserve(s.size());
  AppendUtf8(out, s);
  return out;
}

}  // namespace torvel
