// SPDX-License-Identifier: MIT
#pragma once
// The eight reference formatters; each writes one reference, without its paragraph end.

#include "format/sink.h"
#include "format/today.h"
#include "records/entry.h"

namespace torvel {

/// What a formatter needs besides the entry.
struct ReferenceContext {
  int number;          ///< the reference number, from 1
  const Today& today;  ///< the date of retrieval of a web page without one
  bool edited;         ///< books: listed by their editors with the editor mark
};

/// Every formatter has this shape, so FormatEntry chooses one from a table.
using Formatter = void (*)(const TRisEntry& entry, const ReferenceContext& ref, ReferenceSink& out);

void FormatBook(const TRisEntry& entry, const ReferenceContext& ref, ReferenceSink& out);
void FormatChapter(const TRisEntry& entry, const ReferenceContext& ref, ReferenceSink& out);
void FormatJournal(const TRisEntry& entry, const ReferenceContext& ref, ReferenceSink& out);
void FormatConference(const TRisEntry& entry, const ReferenceContext& ref, ReferenceSink& out);
void FormatThesis(const TRisEntry& entry, const ReferenceContext& ref, ReferenceSink& out);
void FormatReport(const TRisEntry& entry, const ReferenceContext& ref, ReferenceSink& out);
void FormatNewspaper(const TRisEntry& entry, const ReferenceContext& ref, ReferenceSink& out);
void FormatWebPage(const TRisEntry& entry, const ReferenceContext& ref, ReferenceSink& out);

}  // namespace torvel
