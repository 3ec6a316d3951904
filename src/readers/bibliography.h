// SPDX-License-Identifier: MIT
#pragma once
// Reading a bibliography file of any kind: read once, its kind decided once, its failures
// worded as users see them.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/entry.h"

namespace torvel {

enum class InputKind { Ris, BibTeX, CslJson, Medline, EndNoteXml };

struct ReadOptions {
  /// Read as this kind; when empty the extension decides (.ris, .bib, .json, .nbib or
  /// .medline, .xml, in any letter case), then the content (after blanks and "%" comment
  /// lines: "@" means BibTeX, "[" or "{" before JSON CSL-JSON, "PMID-" MEDLINE, "<?xml" or
  /// "<xml>" with "<records>" EndNote XML), then `fallback`.
  std::optional<InputKind> kind;
  InputKind fallback = InputKind::Ris;
  /// With `kind` set, content that is clearly of another kind (CSL-JSON, MEDLINE, EndNote
  /// XML, "@" entries of BibTeX, a first "TY  -" line of RIS) is read as that all the same:
  /// `kind` is then what an open dialog offers, not a rule.
  bool contentOverridesKind = false;
  /// Read from this code page (ICU's names); when empty, UTF-8 or the code page that a
  /// BibTeX file declares in JabRef's "% Encoding:" header.
  std::string encoding = {};
  /// LoadBibliography calls this after each block it reads, with the bytes read so far; an
  /// exception it throws stops the read and leaves LoadBibliography as it is.
  std::function<void(std::uint64_t bytesRead)> blockRead = {};
};

/// Something a reader met that the user should know: the entries were read, but not all
/// the text may have been read as its writer meant.
struct ReadWarning {
  std::size_t line = 0;  ///< the file's line, from 1; 0 when no line applies
  std::string message;
  friend bool operator==(const ReadWarning&, const ReadWarning&) = default;
};

struct ReadResult {
  InputKind kind = InputKind::Ris;
  int count = 0;  ///< entries now in the list
  std::vector<ReadWarning> warnings;
};

/// Empties `list` (first, so a failed read leaves it empty), reads the file at `path` ("-":
/// standard input, its kind by the option or the content) and appends its entries. Throws
/// Error with the message of the kind: for RIS `Cannot open file "<absolute path>".
/// <reason>`; for BibTeX "The specified file was not found" or "The specified path was not
/// found" when it is missing; for both "The specified file is too long." and the decoding
/// message. Messages that do not name the file have the detail `File "<absolute path>".`,
/// the decoding message with `, byte offset N` (from 0) of the first ill-formed sequence.
/// The other kinds fail as RIS does, and CSL-JSON and EndNote XML also with a message naming
/// the file, line and column of text that is not JSON or XML.
ReadResult LoadBibliography(const std::string& path, EntryList& list, const ReadOptions& options = {});

/// The in-memory twin of LoadBibliography: `bytes` are the file's contents, `name` its name.
ReadResult ReadBibliography(std::string_view bytes, std::string_view name, EntryList& list,
                            const ReadOptions& options = {});

/// What is told when a file of `kind` holds no records.
std::string_view NoRecordsMessage(InputKind kind);

/// The kind of a `--from` name: "ris", "bibtex", "csljson", "medline", "endnotexml".
std::optional<InputKind> InputKindNamed(std::string_view name);

}  // namespace torvel
