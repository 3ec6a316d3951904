// SPDX-License-Identifier: MIT
#pragma once
// Whole-file reading with the messages users see when it fails.

#include <cstdint>
#include <string>

namespace torvel {

/// Files above this size are refused before any byte is read.
inline constexpr std::uint64_t kMaxFileSize = 2147483647;

/// How open failures are worded: the RIS reader always says "Cannot open file ...";
/// the BibTeX reader names a missing file or folder on its own.
enum class OpenMessages { CannotOpen, Detailed };

/// Reads the whole file at `path` (UTF-8). Throws Error with
/// `Cannot open file "<absolute path>". <reason>` when it cannot be opened or read
/// (with Detailed: "The specified file was not found" / "The specified path was not found"
/// for a missing file or folder), and "The specified file is too long." above kMaxFileSize.
std::string ReadWholeFile(const std::string& path, OpenMessages messages);

/// Writes `bytes` to `path` through a temporary file in the same folder that is renamed
/// over the target only when complete. Throws Error `Cannot create file "<path>". <reason>`.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace torvel
