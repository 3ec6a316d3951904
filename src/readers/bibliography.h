// SPDX-License-Identifier: MIT
#pragma once
// Reading a bibliography file of any kind: read once, its kind decided once, its failures
// worded as users see them.

#include <optional>
#include <string>
#include <string_view>

#include "readers/read_result.h"
#include "records/entry.h"

namespace torvel {

/// Empties `list` (first, so a failed read leaves it empty), reads the file at `path` ("-":
/// standard input, its kind by the option or the content) and appends its entries. Throws
/// Error with the message of the kind: for RIS `Cannot open file "<absolute path>".
/// <reason>`; for BibTeX "The specified file was not found" or "The specified path was not
/// found" when it is missing; for both "The specified file is too long." and the decoding
/// message. Messages that do not name the file have the detail `File "<absolute path>".`,
/// the decoding message with `, byte offset N` (from 0) of the first ill-formed sequence.
/// The other kinds fail as RIS does, and CSL-JSON and EndNote XML also with a message naming
/// the file, line and column of text that is not JSON or XML (also of an XML declaration that
/// its bytes or `options.encoding` contradict). Every kind is decoded by the same rules
/// (decoding.h).
ReadResult LoadBibliography(const std::string& path, EntryList& list, const ReadOptions& options = {});

/// The in-memory twin of LoadBibliography: `bytes` are the file's contents, `name` its name.
ReadResult ReadBibliography(std::string_view bytes, std::string_view name, EntryList& list,
                            const ReadOptions& options = {});

/// What is told when a file of `kind` holds no records.
std::string_view NoRecordsMessage(InputKind kind);

/// The kind of a `--from` name: "ris", "bibtex", "csljson", "medline", "endnotexml".
std::optional<InputKind> InputKindNamed(std::string_view name);

}  // namespace torvel
