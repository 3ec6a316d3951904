// SPDX-License-Identifier: MIT
#pragma once
// The eight reference formatters; each appends one paragraph of RTF (no paragraph mark).

#include "format/today.h"
#include "records/entry.h"

namespace torvel {

/// Book by its authors, or with `edited` by its editors and the editor mark.
void FormatBook(const TRisEntry& entry, int number, bool edited, Text& out);
void FormatChapter(const TRisEntry& entry, int number, Text& out);
void FormatJournal(const TRisEntry& entry, int number, Text& out);
void FormatConference(const TRisEntry& entry, int number, Text& out);
void FormatThesis(const TRisEntry& entry, int number, Text& out);
void FormatReport(const TRisEntry& entry, int number, Text& out);
void FormatNewspaper(const TRisEntry& entry, int number, Text& out);
/// Uses `today` for the retrieval date when the entry has no Y2.
void FormatWebPage(const TRisEntry& entry, int number, const Today& today, Text& out);

}  // namespace torvel
