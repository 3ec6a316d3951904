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
#include "lists/rich_sink.h"
#include "readers/decoding.h"
#include "text/error.h"
#include "text/file.h"
#include "text/utf8.h"
#include "ui/rich_text_bridge.h"

namespace torvel::ui {

namespace {

// As much of a file as its encoding declaration is looked for in.
constexpr qint64 kDeclarationBytes = 4096;

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The code page the file at `path` declares in its header, or empty.
std::string DeclaredEncodingOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray start = file.read(kDeclarationBytes);
  return DeclaredEncoding(std::string_view(start.data(), static_cast<std::size_t>(start.size())));
}

// References formatted in full before the list is shown: more than fill the first screens
// at any zoom, in a few milliseconds. Bold and italic of the rest cost the document more than
// their text, and are applied once the list is on screen.
constexpr std::size_t kFormattedAtOnce = 1000;

// References go into the view's document as each paragraph ends: no RichDocument of the
// whole list is kept on the way.
class ViewDocumentSink final : public RichDocumentSink {
 public:
  ViewDocumentSink(QTextDocument& target, const std::function<void(std::size_t)>& referenceDone)
      : writer_(target, Document(), TextDocumentWriter::Sizes::LeaveListSizeToDefault, kFormattedAtOnce),
        referenceDone_(referenceDone) {}
  std::unique_ptr<PendingFormats> Finish() {
    writer_.Finish();
    return writer_.TakePendingFormats();
  }

 private:
  void ParagraphDone(std::span<Run> runs) override {
    writer_.AddParagraph(runs);
    if (referenceDone_) referenceDone_(++done_);
  }

  TextDocumentWriter writer_;
  const std::function<void(std::size_t)>& referenceDone_;
  std::size_t done_ = 0;
};

// Code pages offered for a file that is not UTF-8: the common ones of Western, Central and
// Eastern Europe and of East Asia, and UTF-16, as ICU names them.
const char* const kReopenEncodings[] = {"windows-1252", "ISO-8859-1", "ISO-8859-2", "windows-1250", "windows-1251",
                                        "KOI8-R",       "Shift_JIS",  "GB18030",    "Big5",         "UTF-16"};

}  // namespace

ReadResult ReadBibliographyFile(const QString& path, const ReadRequest& request, EntryList& list,
                                std::function<void(std::uint64_t)> blockRead) {
  ReadOptions options;
  options.kind = request.kind;
  // The dialog's kind gives way to a file that is clearly of another kind.
  options.contentOverridesKind = true;
  options.encoding = request.encoding.toStdString();
  options.blockRead = std::move(blockRead);
  return LoadBibliography(path.toStdString(), list, options);
}

QStringList ReopenEncodings() {
  QStringList names;
  for (const char* name : kReopenEncodings) names << QLatin1String(name);
  return names;
}

bool IsDecodeError(const std::exception& error) { return std::string_view(error.what()) == kDecodeErrorMessage; }

Today TodayFromClock() {
  const QDate now = QDate::currentDate();
  return {now.year(), now.month(), now.day(), FromQString(QLocale().monthName(now.month(), QLocale::ShortFormat))};
}

QString ReadErrorDetail(const std::exception& error, const QString& path, const QString& encoding) {
  const auto* own = dynamic_cast<const Error*>(&error);
  const QString detail = own != nullptr ? FromUtf8(own->Detail()) : QString();
  // The decoding message names no code page: a file read as UTF-8, or from the one the user
  // chose, is told which it is not text in; one read from the code page it declares is not.
  if (!IsDecodeError(error) || (encoding.isEmpty() && !DeclaredEncodingOf(path).empty())) return detail;
  const QString codePage = encoding.isEmpty() ? QStringLiteral("UTF-8") : encoding;
  if (!detail.isEmpty()) return detail + QStringLiteral(" It is not %1 text.").arg(codePage);
  const std::string name = QuotedName(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()).toStdString());
  return QStringLiteral("%1 is not %2 text.").arg(FromUtf8(name), codePage);
}

QString NoRecordsText(InputKind kind) { return FromUtf8(NoRecordsMessage(kind)); }

QString WarningsText(const QString& path, std::span<const ReadWarning> warnings) {
  // Named as the command names it: a name that could end a line or pass for a message is
  // quoted with escapes.
  const QString file = FromUtf8(MessageName(path.toStdString()));
  QStringList lines;
  for (const ReadWarning& w : warnings) {
    const QString message = FromUtf8(w.message);
    lines << (w.line == 0 ? QStringLiteral("%1: %2").arg(file, message)
                          : QStringLiteral("%1:%2: %3").arg(file).arg(w.line).arg(message));
  }
  return lines.join(QLatin1Char('\n'));
}

std::unique_ptr<PendingFormats> BuildReferenceList(const EntryList& entries, const Today& today, QTextDocument& target,
                                                   const std::function<void(std::size_t)>& referenceDone) {
  ViewDocumentSink sink(target, referenceDone);
  FormatEntries(entries, today, sink);
  return sink.Finish();
}

}  // namespace torvel::ui
