// SPDX-License-Identifier: MIT
#pragma once
// Choosing the formatter by reference type, and formatting a whole list.

#include "format/sink.h"
#include "format/today.h"
#include "records/entry.h"

namespace torvel {

/// Writes `entry` as reference `number` (from 1) with the formatter its TY chooses; no
/// paragraph end.
void FormatEntry(const TRisEntry& entry, int number, const Today& today, ReferenceSink& out);

/// Every entry in list order, numbered from 1, each followed by a paragraph end.
void FormatEntries(const EntryList& entries, const Today& today, ReferenceSink& out);

}  // namespace torvel
