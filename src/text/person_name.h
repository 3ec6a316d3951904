// SPDX-License-Identifier: MIT
#pragma once
// Personal names as plain text: family name and given names, and the family-first form.

#include "text/text.h"

namespace torvel {

/// A name read family first. With a comma, the family name is before the first comma and the
/// given names after it; a name ending in a comma is a family name only (corporate names keep
/// theirs). Without a comma the last word is the family name, particles included
/// ("Juan de la Cruz" is Cruz), unless it is initials with full stops: "Liu R." is Liu. A
/// suffix (Jr., Sr., III, 2nd ...) is never a given name: it is found in "Family, Suffix, Given",
/// "Family, Given, Suffix" and "Given Family, Suffix". A particle written after the given names,
/// as Google Scholar writes "Wesenbeeck, B. K. van", belongs before the family name. Views into the
/// name given to SplitName.
struct NameParts {
  TextView trimmed;
  TextView family;
  TextView given;     ///< the given names with their original spacing
  TextView suffix;    ///< as written, or empty
  TextView particle;  ///< "van", "van der", "De" written after the given names, or empty
  bool hasComma = false;
};

/// The parts of `name`, trimmed.
NameParts SplitName(TextView name);

/// Whether `c` parts the words of a name: the space, and the no-break space that word
/// processors put between initials.
bool IsNameSpace(char16_t c);

/// The next word of `s` from `pos` (split at IsNameSpace), or empty at the end.
TextView NextWord(TextView s, std::size_t& pos);

/// "Jane Q. Public" gives "Public, Jane Q."; a name with a comma comes back trimmed, unchanged.
Text InvertName(TextView name);

}  // namespace torvel
