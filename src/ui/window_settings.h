// SPDX-License-Identifier: MIT
#pragma once
// What the window remembers between runs: the folders its dialogs last used and the files
// opened recently, kept with QSettings in the user's configuration folder.

#include <QString>
#include <QStringList>

namespace torvel::ui {

/// How many files the recent-files list keeps.
inline constexpr int kMaxRecentFiles = 8;

/// The folders the file dialogs remember, one for opening and one for saving.
enum class DialogFolder { Open, Save };

/// The folder a dialog used last, or an empty string when none is known or it is gone.
QString LastFolder(DialogFolder which);

/// Remembers the folder of `filePath` for the dialogs of `which`.
void RememberFolder(DialogFolder which, const QString& filePath);

/// The files opened recently, most recent first, as absolute paths.
QStringList RecentFiles();

/// Puts `filePath` (made absolute) at the top of the recent files, keeping at most
/// kMaxRecentFiles and no duplicates, with the code page it was read from (empty: UTF-8 or
/// the one it declares).
void AddRecentFile(const QString& filePath, const QString& encoding = {});

/// The code page a recent file was read from; empty when none was chosen.
QString RecentFileEncoding(const QString& filePath);

/// Empties the recent-files list.
void ClearRecentFiles();

/// The list's zoom in percent; 100 when none was kept.
int SavedZoom();
void SaveZoom(int percent);

}  // namespace torvel::ui
