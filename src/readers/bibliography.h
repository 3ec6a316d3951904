// SPDX-License-Identifier: MIT
#pragma once
// Reading a bibliography file of any kind: read once, its kind decided once, its failures
// worded as users see them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/entry.h"

namespace torvel {

enum class InputKind { Ris, BibTeX };

struct ReadOptions {
  /// Read as this kind; when empty the extension decides (.ris, .bib in any letter case),
  /// then the content (a first non-blank "@" means BibTeX), then `fallback`.
  std::optional<InputKind> kind;
  InputKind fallback = InputKind::Ris;
  /// Read from this code page (ICU's names); when empty, UTF-8 or the code page that a
  /// BibTeX file declares in JabRef's "% Encoding:" header.
  std::string encoding = {};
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

/// Empties `list` (first, so a failed read leaves it empty), reads the file at `path` and
/// appends its entries. Throws Error with the message of the kind: for RIS `Cannot open file
/// "<absolute path>". <reason>`; for BibTeX "The specified file was not found" or "The
/// specified path was not found" when it is missing; for both "The specified file is too
/// long." and the decoding message.
ReadResult LoadBibliography(const std::string& path, EntryList& list, const ReadOptions& options = {});

/// The in-memory twin of LoadBibliography: `bytes` are the file's contents, `name` its name.
ReadResult ReadBibliography(std::string_view bytes, std::string_view name, EntryList& list,
                            const ReadOptions& options = {});

/// What is told when a file of `kind` holds no records.
std::string_view NoRecordsMessage(InputKind kind);

}  // namespace torvel
