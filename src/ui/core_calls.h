// SPDX-License-Identifier: MIT
#pragma once
// Every call from the window into the core's readers and formatters, kept in one place.

#include <QString>

#include "records/entry.h"
#include "richtext/rich_document.h"

namespace torvel::ui {

/// The two kinds of bibliography file the window reads.
enum class FileKind { Ris, BibTeX };

/// The kind of the file at `path`: by its extension (.ris, .bib, any case), else BibTeX when
/// its first non-blank character (after a UTF-8 byte-order mark) is "@", else RIS. A file
/// that cannot be read counts as RIS, so that its reader reports why.
FileKind KindOfFile(const QString& path);

/// Empties `list`, then reads `path` with the reader of `kind`; returns the number of
/// entries. Throws Error with the reader's message when the file cannot be read or decoded.
int ReadBibliography(const QString& path, FileKind kind, EntryList& list);

/// The numbered reference list of `entries` as the view shows it, web pages retrieved today
/// by the system clock and locale. Throws Error "Failed to Load Stream" when the document
/// cannot be read back.
RichDocument BuildReferenceList(const EntryList& entries);

}  // namespace torvel::ui
