// SPDX-License-Identifier: MIT
#include "readers/bibtex_mapping.h"

namespace torvel {

void MapBibEntry(TextView, const BibFields&, EntryList& list) { list.Append(); }

int ParseBibMonth(TextView) { return 0; }

}  // namespace torvel
