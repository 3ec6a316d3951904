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
  Store() : QSettings(QSettings::UserScope, QStringLiteral("torvel"), QStringLiteral("torvel-gui")) {}
};

const QString kRecentFilesKey = QStringLiteral("recentFiles");

QString FolderKey(DialogFolder which) {
  return which == DialogFolder::Open ? QStringLiteral("dialogs/openFolder")
                                     : QStringLiteral("dialogs/saveFolder");
}

}  // namespace

QString LastFolder(DialogFolder which) {
  const QString folder = Store().value(FolderKey(which)).toString();
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void RememberFolder(DialogFolder which, const QString& filePath) {
  Store().setValue(FolderKey(which), QFileInfo(filePath).absolutePath());
}

QStringList RecentFiles() { return Store().value(kRecentFilesKey).toStringList(); }

void AddRecentFile(const QString& filePath) {
  const QString path = QDir::cleanPath(QFileInfo(filePath).absoluteFilePath());
  Store store;
  QStringList files = store.value(kRecentFilesKey).toStringList();
  files.removeAll(path);
  files.prepend(path);
  while (files.size() > kMaxRecentFiles) files.removeLast();
  store.setValue(kRecentFilesKey, files);
}

void ClearRecentFiles() { Store().remove(kRecentFilesKey); }

}  // namespace torvel::ui
