// SPDX-License-Identifier: MIT
#include "ui/save_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "text/error.h"
#include "text/file.h"

namespace torvel::ui {

namespace {

// The name quoted with escapes, as the command's messages quote it: no name can end the
// message's line or pass for part of it.
[[noreturn]] void ThrowCannotCreate(const QString& path, const QString& reason) {
  const QString fullPath = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
  throw Error("Cannot create file " + QuotedName(fullPath.toStdString()) + ". " + reason.toStdString());
}

// Writes and commits; QSaveFile::commit ignores a failure of its final flush and would
// rename a truncated file into place, so the flush is checked here.
bool WriteAll(QSaveFile& file, const std::string& bytes) {
  const auto size = static_cast<qint64>(bytes.size());
  return file.write(bytes.data(), size) == size && file.flush() && file.commit();
}

}  // namespace

void SaveFileBytes(const QString& path, const std::string& bytes) {
  {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
      if (!WriteAll(file, bytes)) throw Error("Failed to Save Stream");
      return;
    }
    if (!QFileInfo(path).isFile()) ThrowCannotCreate(path, file.errorString());
  }
  QByteArray earlier;
  {
    QFile old(path);
    if (!old.open(QIODevice::ReadOnly)) ThrowCannotCreate(path, old.errorString());
    earlier = old.readAll();
  }
  bool written = false;
  {  // closed before the earlier content goes back, so no buffered byte lands after it
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) ThrowCannotCreate(path, file.errorString());
    written = WriteAll(file, bytes);
  }
  if (written) return;
  QFile restore(path);
  if (restore.open(QIODevice::WriteOnly | QIODevice::Truncate)) restore.write(earlier);
  throw Error("Failed to Save Stream");
}

}  // namespace torvel::ui
