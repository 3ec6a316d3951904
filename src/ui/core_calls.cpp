// SPDX-License-Identifier: MIT
#include "ui/core_calls.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <exception>
#include <optional>

#include "format/document.h"
#include "format/today.h"
#include "readers/bibtex_scanner.h"
#include "readers/ris_reader.h"
#include "richtext/rtf_reader.h"
#include "text/error.h"
#include "ui/rich_text_bridge.h"

namespace torvel::ui {

namespace {

// The first byte that is not blank (code 32 or less), or 0 when there is none.
char FirstNonBlankByte(QFile& file) {
  bool atStart = true;
  while (!file.atEnd()) {
    QByteArray chunk = file.read(4096);
    if (chunk.isEmpty()) break;
    if (atStart && chunk.startsWith("\xEF\xBB\xBF")) chunk.remove(0, 3);
    atStart = false;
    for (const char c : chunk) {
      if (static_cast<unsigned char>(c) > 32) return c;
    }
  }
  return 0;
}

Today TodayFromClock() {
  const QDate now = QDate::currentDate();
  return {now.year(), now.month(), now.day(),
          FromQString(QLocale().monthName(now.month(), QLocale::ShortFormat))};
}

}  // namespace

FileKind KindOfFile(const QString& path) {
  const QString suffix = QFileInfo(path).suffix();
  if (suffix.compare(QLatin1String("ris"), Qt::CaseInsensitive) == 0) return FileKind::Ris;
  if (suffix.compare(QLatin1String("bib"), Qt::CaseInsensitive) == 0) return FileKind::BibTeX;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return FileKind::Ris;
  return FirstNonBlankByte(file) == '@' ? FileKind::BibTeX : FileKind::Ris;
}

int ReadBibliography(const QString& path, FileKind kind, EntryList& list) {
  const std::string name = path.toStdString();
  return kind == FileKind::BibTeX ? LoadBibTeX(name, list) : LoadRIS(name, list);
}

RichDocument BuildReferenceList(const EntryList& entries) {
  const std::string bytes = BuildDocumentBytes(entries, TodayFromClock());
  try {
    std::optional<RichDocument> rtf = ReadRtf(bytes);
    return rtf ? std::move(*rtf) : ReadPlainText(bytes);
  } catch (const std::exception&) {
    throw Error("Failed to Load Stream");
  }
}

}  // namespace torvel::ui
