// SPDX-License-Identifier: MIT
#pragma once
// Every call from the window into the core's readers and formatters, kept in one place.

#include <QString>

#include <optional>

#include "readers/bibliography.h"
#include "records/entry.h"
#include "richtext/rich_document.h"

namespace torvel::ui {

/// Empties `list`, then reads `path` as `kind`, or when that is empty as its extension, else
/// its content, says. Returns the kind read and the number of entries. Throws Error with the
/// reader's message when the file cannot be read or decoded.
ReadResult ReadBibliographyFile(const QString& path, std::optional<InputKind> kind,
                                EntryList& list);

/// What the window tells when a file of `kind` holds no records.
QString NoRecordsText(InputKind kind);

/// The numbered reference list of `entries` as the view shows it, web pages retrieved today
/// by the system clock and locale.
RichDocument BuildReferenceList(const EntryList& entries);

}  // namespace torvel::ui
