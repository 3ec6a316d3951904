// SPDX-License-Identifier: MIT
#pragma once
// Saving a file so that a failure does not leave the user's earlier file half-written.

#include <QString>
#include <string>

namespace torvel::ui {

/// Writes `bytes` to `path` through a temporary file beside it that replaces the target only
/// once complete. Only when no temporary file can be made there (a folder the user may not
/// write to, holding a file they may) is the file written in place, its earlier content put
/// back if that fails. Throws Error `Cannot create file <QuotedName(absolute path)>. <reason>`
/// when the file cannot be opened, "Failed to Save Stream" when writing fails.
void SaveFileBytes(const QString& path, const std::string& bytes);

}  // namespace torvel::ui
