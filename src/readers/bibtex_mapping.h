// SPDX-License-Identifier: MIT
#pragma once
// From one BibTeX entry to a TRisEntry with RIS tags.

#include "readers/bibtex_scanner.h"

namespace torvel {

/// Appends to `list` one entry built from the entry type and fields.
void MapBibEntry(TextView entryType, const BibFields& fields, EntryList& list);

/// Month 1 to 12 from a BibTeX month value (3, 03, mar, March, {mar}, sept), else 0.
int ParseBibMonth(TextView s);

}  // namespace torvel
