// SPDX-License-Identifier: MIT
#pragma once
// Every call from the window into the core's readers and formatters, kept in one place.

#include <QString>

#include <exception>
#include <optional>
#include <span>

#include "readers/bibliography.h"
#include "records/entry.h"

class QTextDocument;

namespace torvel::ui {

/// Empties `list`, then reads `path` as `kind`, or when that is empty as its extension, else
/// its content, says. Returns the kind read, the number of entries and the reader's warnings.
/// Throws Error with the reader's message when the file cannot be read or decoded.
ReadResult ReadBibliographyFile(const QString& path, std::optional<InputKind> kind,
                                EntryList& list);

/// The line under the message of `error`, a failed read of `path`: the core's detail (which
/// file, where in it), saying too that a file read as UTF-8 is not UTF-8 text, and naming the
/// file when the core did not; empty when there is nothing more to say.
QString ReadErrorDetail(const std::exception& error, const QString& path);

/// What the window tells when a file of `kind` holds no records.
QString NoRecordsText(InputKind kind);

/// The warnings of a read, one line each: "line N: message", or the message alone when no
/// line applies. Empty when there are none.
QString WarningsText(std::span<const ReadWarning> warnings);

/// Writes the numbered reference list of `entries` into `target`, which must be empty, as
/// the view shows it (web pages retrieved today by the system clock and locale). The fill
/// leaves no undo history.
void BuildReferenceList(const EntryList& entries, QTextDocument& target);

}  // namespace torvel::ui
