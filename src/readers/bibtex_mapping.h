// SPDX-License-Identifier: MIT
#pragma once
// From one BibTeX entry to a TRisEntry with RIS tags.

#include "readers/bibtex_macros.h"
#include "readers/bibtex_scanner.h"

namespace torvel {

/// Turns BibTeX entries into entries with RIS tags; keeps its buffers from one entry to the next.
class BibMapper {
 public:
  /// Appends to `list` one entry built from the entry type and fields: macros expanded,
  /// TeX notation turned into Unicode, names family first.
  void Map(TextView entryType, const BibFields& fields, const BibMacros& macros, EntryList& list);

 private:
  void AddPages(TextView pages, TRisEntry& entry);
  void AddNames(TextView names, TextView tag, TRisEntry& entry);
  void AddName(TextView name, TextView tag, TRisEntry& entry);
  Text expanded_, text_;
};

/// BibMapper::Map for a single entry.
void MapBibEntry(TextView entryType, const BibFields& fields, const BibMacros& macros, EntryList& list);

/// Month 1 to 12 from a BibTeX month value (3, 03, mar, March, {mar}, sept), else 0.
int ParseBibMonth(TextView s);

}  // namespace torvel
