// SPDX-License-Identifier: MIT
#pragma once
// Choosing the formatter by reference type.

#include "format/today.h"
#include "records/entry.h"

namespace torvel {

/// Appends the paragraph of `entry` as reference `number` (from 1), chosen by its TY.
void FormatEntry(const TRisEntry& entry, int number, const Today& today, Text& out);
Text FormatEntry(const TRisEntry& entry, int number, const Today& today);

}  // namespace torvel
