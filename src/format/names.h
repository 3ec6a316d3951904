// SPDX-License-Identifier: MIT
#pragma once
// Personal names in the style's form: bold capitals with initials, and lists of names.

#include <vector>

#include "format/sink.h"

namespace torvel {

/// The family name in bold capitals (Unicode simple case mapping), a suffix (Jr., III) upright
/// as written, then " (" initials ")" when the name has given names. Nothing for an empty name.
void FormatPersonName(ReferenceSink& out, TextView name);

/// The list: A; A and B; A, B, and C. Empty names keep their separators. A last name "others"
/// or "et al." (BibTeX's "and others") ends the list as "A, B, et al." instead.
void FormatNameList(ReferenceSink& out, const std::vector<TextView>& names);

}  // namespace torvel
