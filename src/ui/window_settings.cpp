// SPDX-License-Identifier: MIT
#include "ui/window_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace torvel::ui {

namespace {

// ~/.config/torvel/torvel-gui.conf on Linux (XDG_CONFIG_HOME is honoured).
class Store : public QSettings {
 public:
  // Every function below makes its own Store, so each call reads the settings anew, and what it
  // sets is written back when that Store is destroyed. Two calls in a row therefore see each
  // other's changes.
  Store() : QSettings(QSettings::UserScope, QStringLiteral("torvel"), QStringLiteral("torvel-gui")) {}
};

const QString kRecentFilesKey = QStringLiteral("recentFiles");
// Path to code page, for the recent files read from one.
const QString kRecentEncodingsKey = QStringLiteral("recentEncodings");
const QString kZoomKey = QStringLiteral("view/zoom");

// The same file always turns into one key. A relative path is resolved against the current folder,
// and "." and ".." parts are removed. For example, "./a/../b.ris" given in /home/u becomes
// "/home/u/b.ris".
QString CleanAbsolute(const QString& filePath) { return QDir::cleanPath(QFileInfo(filePath).absoluteFilePath()); }

QString FolderKey(DialogFolder which) {
  return which == DialogFolder::Open ? QStringLiteral("dialogs/openFolder") : QStringLiteral("dialogs/saveFolder");
}

}  // namespace

QString LastFolder(DialogFolder which) {
  const QString folder = Store().value(FolderKey(which)).toString();
  // A folder that has been deleted or replaced by a file since it was stored is treated as
  // unknown.
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void RememberFolder(DialogFolder which, const QString& filePath) {
  // Only the folder of `filePath` is stored, so a dialog can pass the path it chose as it stands.
  Store().setValue(FolderKey(which), QFileInfo(filePath).absolutePath());
}

QStringList RecentFiles() { return Store().value(kRecentFilesKey).toStringList(); }

void AddRecentFile(const QString& filePath, const QString& encoding) {
  const QString path = CleanAbsolute(filePath);
  Store store;
  QStringList files = store.value(kRecentFilesKey).toStringList();
  // Removing the path before prepending moves a reopened file to the top instead of listing it
  // twice. A ninth new path pushes the list to 9, and the loop below then drops the oldest.
  files.removeAll(path);
  files.prepend(path);
  while (files.size() > kMaxRecentFiles) files.removeLast();
  store.setValue(kRecentFilesKey, files);
  // The code pages are rebuilt from the trimmed list, so a file that fell off the list loses its
  // entry too.
  const QVariantMap kept = store.value(kRecentEncodingsKey).toMap();
  QVariantMap encodings;
  for (const QString& file : files) {
    if (kept.contains(file)) encodings.insert(file, kept.value(file));
  }
  // Opening without a chosen code page clears one stored by an earlier open.
  if (encoding.isEmpty()) {
    encodings.remove(path);
  } else {
    encodings.insert(path, encoding);
  }
  store.setValue(kRecentEncodingsKey, encodings);
}

QString RecentFileEncoding(const QString& filePath) {
  // The key is cleaned the same way AddRecentFile cleans it, so a relative or unclean path still
  // finds its entry.
  return Store().value(kRecentEncodingsKey).toMap().value(CleanAbsolute(filePath)).toString();
}

void ClearRecentFiles() {
  Store store;
  store.remove(kRecentFilesKey);
  store.remove(kRecentEncodingsKey);
}

int SavedZoom() { return Store().value(kZoomKey, 100).toInt(); }

void SaveZoom(int percent) { Store().setValue(kZoomKey, percent); }

}  // namespace torvel::ui
