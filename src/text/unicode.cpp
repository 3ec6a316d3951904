// SPDX-License-Identifier: MIT
#include "text/unicode.h"

#include <algorithm>
#include <cstdint>

namespace torvel {

namespace {

// One entry of kUpperCase; the lower_bound search below needs the table sorted by from, ascending.
struct CaseMapping {
  char32_t from, to;
};
struct Composition {
  std::uint32_t key;  // mark << 16 | base
  char16_t composed;
};

#include "text/unicode_tables.inc"

}  // namespace

char32_t UpperCaseOf(char32_t c) {
  // ASCII is mapped without searching the table; a character with no entry maps to itself.
  if (c < 0x80) return UpperAscii(static_cast<char16_t>(c));
  const auto* it = std::lower_bound(std::begin(kUpperCase), std::end(kUpperCase), c,
                                    [](const CaseMapping& m, char32_t x) { return m.from < x; });
  return it != std::end(kUpperCase) && it->from == c ? it->to : c;
}

char16_t ComposeWithMark(char16_t base, char16_t mark) {
  // The mark is in the high half, so kCompositions must be sorted by this key, which groups
  // entries by mark; a pair with no entry gives 0.
  const std::uint32_t key = std::uint32_t{mark} << 16 | base;
  const auto* it = std::lower_bound(std::begin(kCompositions), std::end(kCompositions), key,
                                    [](const Composition& m, std::uint32_t x) { return m.key < x; });
  return it != std::end(kCompositions) && it->key == key ? it->composed : char16_t{0};
}

}  // namespace torvel
