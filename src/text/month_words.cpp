// SPDX-License-Identifier: MIT
#include "text/month_words.h"

#include <array>

#include "text/text.h"

namespace torvel {

namespace {

// Lowercase three-letter keys in month order, so a key's index plus one is its month number.
constexpr std::array<std::string_view, 12> kMonthKeys{"jan", "feb", "mar", "apr", "may", "jun",
                                                      "jul", "aug", "sep", "oct", "nov", "dec"};

template <class Char>
int MonthOfKey(Char a, Char b, Char c) {
  // Three letters at least: "Ma" could be March or May.
  const auto lower = [](Char ch) { return ch < 128 ? static_cast<char>(LowerAscii(static_cast<char16_t>(ch))) : '\0'; };
  // A character at or above 128 becomes NUL, which matches no key, so non-ASCII words give 0.
  const char key[3] = {lower(a), lower(b), lower(c)};
  for (std::size_t i = 0; i < kMonthKeys.size(); ++i)
    if (std::string_view(key, 3) == kMonthKeys[i]) return static_cast<int>(i) + 1;
  return 0;
}

constexpr std::array<std::u16string_view, 12> kMonthNames{u"january",   u"february", u"march",    u"april",
                                                          u"may",       u"june",     u"july",     u"august",
                                                          u"september", u"october",  u"november", u"december"};

}  // namespace

int MonthOfWord(TextView word) { return word.size() < 3 ? 0 : MonthOfKey(word[0], word[1], word[2]); }

// Bytes are read as unsigned char, so a UTF-8 byte stays at 128 or more and never passes for
// ASCII.
int MonthOfWord(std::string_view word) {
  return word.size() < 3 ? 0
                         : MonthOfKey(static_cast<unsigned char>(word[0]), static_cast<unsigned char>(word[1]),
                                      static_cast<unsigned char>(word[2]));
}

int MonthOfName(TextView word) {
  const int month = MonthOfWord(word);
  if (month == 0) return 0;
  // The first three letters already match, so the word counts when it is exactly those three, the
  // full name, or "sept" in any case: "Sept" gives 9, "Mayday" 0.
  return word.size() == 3 || SameTextAscii(word, kMonthNames[month - 1]) || SameTextAscii(word, u"sept") ? month : 0;
}

}  // namespace torvel
