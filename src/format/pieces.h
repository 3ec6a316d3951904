// SPDX-License-Identifier: MIT
#pragma once
// Pieces that several formatters write the same way; internal to the format module.

#include "format/formatters.h"
#include "format/values.h"

namespace torvel::detail {

/// The full stop after a piece (left out when the piece ends one) and a space.
void EndPiece(ReferenceSink& out);

/// The reference number and ". " that open every paragraph.
void WriteNumber(ReferenceSink& out, int number);

/// The number, the authors and the title, each closed by EndPiece; with `authorSlot` false the
/// authors and their stop are left out when they show nothing (newspapers, web pages).
void WriteOpening(ReferenceSink& out, EntryValues& values, int number, bool authorSlot);

/// VL, then ", " and IS when there is an issue, then "; "; nothing without VL, so an issue
/// alone is not written (journals and newspapers).
void WriteVolumeIssue(ReferenceSink& out, EntryValues& values);

/// The common end of books and chapters: volume, year, edition, publisher and place, pages
/// (with PG when `withTotal`), and the closing full stop.
void WriteBookTail(ReferenceSink& out, EntryValues& values, bool withTotal);

/// An edition without the word that marks it as one ("2nd ed.", "Rev. edn", "1 edition"), which
/// the style writes itself; `ownWord` is set, and the text kept whole, when its word is of another
/// language ("2. Aufl.", "3e éd."). Empty when the value is that word alone.
TextView EditionWithoutWord(TextView edition, bool& ownWord);

/// The year (GetYear); returns false, writing nothing, when the entry has none.
bool WriteYear(ReferenceSink& out, const TRisEntry& entry);

/// `separator` and the page designation of SP, EP and, with `withTotal`, PG; returns false,
/// writing nothing at all, when there are no pages.
bool WritePages(ReferenceSink& out, EntryValues& values, TextView separator, bool withTotal);

}  // namespace torvel::detail
