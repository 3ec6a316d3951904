// SPDX-License-Identifier: MIT
#pragma once
// Pieces that several formatters write the same way; internal to the format module.

#include "format/formatters.h"

namespace torvel::detail {

/// The reference number and ". " that open every paragraph.
void WriteNumber(ReferenceSink& out, int number);

/// The number, the AU names and the TI title, each closed by ". "; with `authorSlot` false
/// the names and their ". " are left out when they show nothing (newspapers, web pages).
void WriteOpening(ReferenceSink& out, const TRisEntry& entry, int number, bool authorSlot);

/// VL, then ", " and IS when there is an issue, then "; "; nothing without VL, so an issue
/// alone is not written (journals and newspapers).
void WriteVolumeIssue(ReferenceSink& out, const TRisEntry& entry);

/// The common end of books and chapters: volume, year, edition, publisher and place, pages
/// (with PG when `withTotal`), and the closing full stop unless the pages bring their own.
void WriteBookTail(ReferenceSink& out, const TRisEntry& entry, bool withTotal);

/// The year (GetYear); returns false, writing nothing, when the entry has none.
bool WriteYear(ReferenceSink& out, const TRisEntry& entry);

/// `separator` and the page designation of SP, EP and, with `withTotal`, PG; returns false,
/// writing nothing at all, when there are no pages.
bool WritePages(ReferenceSink& out, const TRisEntry& entry, TextView separator, bool withTotal);

}  // namespace torvel::detail
