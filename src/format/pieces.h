// SPDX-License-Identifier: MIT
#pragma once
// Pieces that several formatters write the same way; internal to the format module.

#include "records/entry.h"

namespace torvel::detail {

/// The reference number and ". " that open every paragraph.
void AppendNumber(Text& out, int number);

/// The number, the AU names and the escaped TI, each closed by ". "; with `authorSlot`
/// false the names and their ". " are left out when there are none (newspapers, web pages).
void AppendOpening(Text& out, int number, const TRisEntry& entry, bool authorSlot);

/// "V" + escaped VL + ". " when VL is not empty (books and chapters).
void AppendVolumePiece(Text& out, const TRisEntry& entry);

/// Ordinal(ET) + " ed. " when ET is an integer above 0, else escaped ET + " ed. ";
/// nothing when ET is empty (books and chapters).
void AppendEditionPiece(Text& out, const TRisEntry& entry);

/// Escaped PB, then "; " and escaped CY when both are there (CY alone when PB is empty).
/// Returns whether anything was written.
bool AppendPublisherAndPlace(Text& out, const TRisEntry& entry);

/// Escaped VL, then ", " and escaped IS when there is an issue, then "; "; nothing without
/// VL, so an issue alone is not written (journals and newspapers).
void AppendVolumeIssuePiece(Text& out, const TRisEntry& entry);

/// The common end of books and chapters: volume, year, edition, publisher and place, pages
/// (with PG when `withTotal`), and the closing full stop unless the pages bring their own.
void AppendBookTail(Text& out, const TRisEntry& entry, bool withTotal);

/// The year (GetYear) escaped; returns false, writing nothing, when the entry has none.
bool AppendYearPiece(Text& out, const TRisEntry& entry);

/// `separator` and the escaped page designation of SP, EP and, with `withTotal`, PG;
/// returns false, writing nothing at all, when there are no pages.
bool AppendPagesPiece(Text& out, const TRisEntry& entry, TextView separator, bool withTotal);

/// At least two digits, zero-padded: 5 gives 05 (`n` is above 0).
void AppendTwoDigits(Text& out, std::int32_t n);

/// Collapses every run of spaces in `out` from `from` on into one space.
void CollapseSpaces(Text& out, std::size_t from);

}  // namespace torvel::detail
