// SPDX-License-Identifier: MIT
#pragma once
// English month names as bibliographies write them, read into month numbers.

#include <string_view>

#include "text/text.h"

namespace torvel {

/// The month (1 to 12) whose English name starts with the first three letters of `word`, in
/// any letter case ("Sep", "sept.", "SEPTEMBER"); 0 when `word` has fewer than three
/// characters or names no month.
int MonthOfWord(TextView word);

/// The same for a word of UTF-8 text.
int MonthOfWord(std::string_view word);

/// The month that `word` names exactly: its whole English name, its first three letters or
/// "Sept", in any letter case ("SEP", "September"); 0 for any other word ("Mayday").
int MonthOfName(TextView word);

}  // namespace torvel
