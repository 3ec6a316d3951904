// SPDX-License-Identifier: MIT
#pragma once
// Personal names: family name first, bold capitals with initials, and lists of names.

#include <vector>

#include "text/text.h"

namespace torvel {

/// "Jane Q. Public" gives "Public, Jane Q."; a name with a comma comes back trimmed, unchanged.
Text InvertName(TextView name);

/// RTF: the family name in bold capitals (Unicode case mapping), then " (" initials ")" if any.
Text FormatPersonName(TextView name);
void AppendPersonName(Text& out, TextView name);

/// RTF of the list: A; A and B; A, B, and C. Empty names keep their separators.
Text FormatNameList(const std::vector<TextView>& names);
void AppendNameList(Text& out, const std::vector<TextView>& names);

}  // namespace torvel
