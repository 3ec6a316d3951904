// SPDX-License-Identifier: MIT
#include "ui/core_calls.h"

#include <QDate>
#include <QLocale>

#include <utility>

#include "format/format_entry.h"
#include "format/today.h"
#include "richtext/rich_sink.h"
#include "ui/rich_text_bridge.h"

namespace torvel::ui {

namespace {

Today TodayFromClock() {
  const QDate now = QDate::currentDate();
  return {now.year(), now.month(), now.day(),
          FromQString(QLocale().monthName(now.month(), QLocale::ShortFormat))};
}

}  // namespace

ReadResult ReadBibliographyFile(const QString& path, std::optional<InputKind> kind,
                                EntryList& list) {
  ReadOptions options;
  options.kind = kind;
  return LoadBibliography(path.toStdString(), list, options);
}

QString NoRecordsText(InputKind kind) {
  const std::string_view text = NoRecordsMessage(kind);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

RichDocument BuildReferenceList(const EntryList& entries) {
  RichDocumentSink sink;
  FormatEntries(entries, TodayFromClock(), sink);
  return std::move(sink.Document());
}

}  // namespace torvel::ui
