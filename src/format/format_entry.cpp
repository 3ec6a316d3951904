// SPDX-License-Identifier: MIT
#include "format/format_entry.h"

#include "format/formatters.h"

namespace torvel {

void FormatEntry(const TRisEntry& entry, int number, const Today&, Text& out) {
  FormatJournal(entry, number, out);
}

Text FormatEntry(const TRisEntry& entry, int number, const Today& today) {
  Text out;
  FormatEntry(entry, number, today, out);
  return out;
}

}  // namespace torvel
