// SPDX-License-Identifier: MIT
#pragma once
// Every call from the window into the core's readers and formatters, kept in one place.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "format/today.h"
#include "readers/bibliography.h"
#include "records/entry.h"
#include "ui/pending_formats.h"

class QTextDocument;

namespace torvel::ui {

/// How the window reads a file: as the kind of the command that chose it (empty: by its
/// extension, else its content), from a code page (empty: UTF-8 or the one a file declares).
struct ReadRequest {
  std::optional<InputKind> kind;
  QString encoding;
};

/// Empties `list`, then reads `path` as `request` asks; content that is clearly of another kind
/// is read as that kind. Returns the kind read, the number of entries and the reader's
/// warnings. `blockRead` is called after each block read, with the bytes read so far, and may
/// throw to stop. Throws Error with the reader's message when the file cannot be read or
/// decoded.
ReadResult ReadBibliographyFile(const QString& path, const ReadRequest& request, EntryList& list,
                                std::function<void(std::uint64_t)> blockRead = {});

/// The code pages a file that is not UTF-8 can be read from again.
QStringList ReopenEncodings();

/// Whether `error` says that the file's bytes are not text in the code page it was read from.
bool IsDecodeError(const std::exception& error);

/// Today by the system clock, its month named by the locale.
Today TodayFromClock();

/// The line under the message of `error`, a failed read of `path` from `encoding` (empty:
/// UTF-8 or the code page the file declares): the core's detail (which file, where in it),
/// saying too which code page a file read as UTF-8 or as chosen is not text in, and naming
/// the file (quoted as QuotedName quotes it) when the core did not; empty when there is
/// nothing more to say.
QString ReadErrorDetail(const std::exception& error, const QString& path, const QString& encoding = {});

/// What the window tells when a file of `kind` holds no records.
QString NoRecordsText(InputKind kind);

/// The warnings of a read of `path`, one line each: "file:N: message", or "file: message" when
/// no line applies, the file named as MessageName names it. Empty when there are none.
QString WarningsText(const QString& path, std::span<const ReadWarning> warnings);

/// Writes the numbered reference list of `entries` into `target`, which must be empty, as
/// the view shows it: the list's size is left to the document's default font. The fill
/// leaves no undo history. References after the first thousand go in without their bold and
/// italic, which are returned (null when there are none) for the view to apply.
/// `referenceDone` is called after each reference with the number done, and may throw to stop.
std::unique_ptr<PendingFormats> BuildReferenceList(const EntryList& entries, const Today& today, QTextDocument& target,
                                                   const std::function<void(std::size_t)>& referenceDone = {});

}  // namespace torvel::ui
