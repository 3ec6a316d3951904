// SPDX-License-Identifier: MIT
#include "format/names.h"

namespace torvel {

Text InvertName(TextView name) { return Trim(name); }
Text FormatPersonName(TextView name) { return Text(name); }
void AppendPersonName(Text& out, TextView name) { out.append(name); }
Text FormatNameList(const std::vector<TextView>&) { return {}; }
void AppendNameList(Text&, const std::vector<TextView>&) {}

}  // namespace torvel
