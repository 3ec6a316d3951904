// SPDX-License-Identifier: MIT
#include "ui/core_calls.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>

#include "format/format_entry.h"
#include "format/today.h"
#include "readers/decoding.h"
#include "lists/rich_sink.h"
#include "text/error.h"
#include "text/utf8.h"
#include "ui/rich_text_bridge.h"

namespace torvel::ui {

namespace {

// As much of a file as its encoding declaration is looked for in.
constexpr qint64 kDeclarationBytes = 4096;

Today TodayFromClock() {
  const QDate now = QDate::currentDate();
  return {now.year(), now.month(), now.day(),
          FromQString(QLocale().monthName(now.month(), QLocale::ShortFormat))};
}

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The code page the file at `path` declares in its header, or empty.
std::string DeclaredEncodingOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray start = file.read(kDeclarationBytes);
  return DeclaredEncoding(std::string_view(start.data(), static_cast<std::size_t>(start.size())));
}

// References go into the view's document as each paragraph ends: no RichDocument of the
// whole list is kept on the way.
class ViewDocumentSink final : public RichDocumentSink {
 public:
  explicit ViewDocumentSink(QTextDocument& target) : writer_(target, Document()) {}
  void Finish() { writer_.Finish(); }

 private:
  void ParagraphDone(std::span<Run> runs) override { writer_.AddParagraph(runs); }

  TextDocumentWriter writer_;
};

}  // namespace

ReadResult ReadBibliographyFile(const QString& path, std::optional<InputKind> kind,
                                EntryList& list) {
  ReadOptions options;
  options.kind = kind;
  // The dialog's kind gives way to a file that is clearly CSL-JSON, MEDLINE or EndNote XML.
  options.contentOverridesKind = true;
  return LoadBibliography(path.toStdString(), list, options);
}

QString ReadErrorDetail(const std::exception& error, const QString& path) {
  const auto* own = dynamic_cast<const Error*>(&error);
  const QString detail = own != nullptr ? FromUtf8(own->Detail()) : QString();
  // The decoding message names no encoding: a file read as UTF-8 is told that it is not
  // UTF-8 text; one read from the code page it declares is not.
  if (std::string_view(error.what()) != kDecodeErrorMessage || !DeclaredEncodingOf(path).empty()) {
    return detail;
  }
  if (!detail.isEmpty()) return detail + QStringLiteral(" It is not UTF-8 text.");
  return QStringLiteral("%1 is not UTF-8 text.")
      .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

QString NoRecordsText(InputKind kind) { return FromUtf8(NoRecordsMessage(kind)); }

QString WarningsText(std::span<const ReadWarning> warnings) {
  QStringList lines;
  for (const ReadWarning& w : warnings) {
    const QString message = FromUtf8(w.message);
    lines << (w.line == 0 ? message : QStringLiteral("line %1: %2").arg(w.line).arg(message));
  }
  return lines.join(QLatin1Char('\n'));
}

void BuildReferenceList(const EntryList& entries, QTextDocument& target) {
  ViewDocumentSink sink(target);
  FormatEntries(entries, TodayFromClock(), sink);
  sink.Finish();
}

}  // namespace torvel::ui
