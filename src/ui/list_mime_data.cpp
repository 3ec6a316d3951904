// SPDX-License-Identifier: MIT
#include "ui/list_mime_data.h"

#include <QTextCursor>
#include <QTextDocument>

#include <new>
#include <string>

#include "lists/render.h"
#include "richtext/rtf_writer.h"
#include "text/output.h"
#include "ui/rich_text_bridge.h"

namespace torvel::ui {

namespace {

const QString kRtf = QStringLiteral("text/rtf");
const QString kApplicationRtf = QStringLiteral("application/rtf");
const QString kHtml = QStringLiteral("text/html");
const QString kText = QStringLiteral("text/plain");
#ifdef Q_OS_WIN
// The clipboard format word processors on Windows look for.
const QString kWindowsRtf = QStringLiteral("application/x-qt-windows-mime;value=\"Rich Text Format\"");
#endif

std::optional<ListFormat> FormatOf(const QString& mimeType) {
  if (mimeType == kRtf || mimeType == kApplicationRtf) return ListFormat::Rtf;
#ifdef Q_OS_WIN
  if (mimeType == kWindowsRtf) return ListFormat::Rtf;
#endif
  if (mimeType == kHtml) return ListFormat::Html;
  if (mimeType == kText) return ListFormat::PlainText;
  return std::nullopt;
}

// Thrown out of the writing when it is to stop.
struct Stopped {};

// Appends to a QByteArray without a copy of the whole list on the way; stops when told.
class ByteArrayOutput final : public ByteOutput {
 public:
  ByteArrayOutput(QByteArray& bytes, const std::atomic<bool>& stop) : bytes_(bytes), stop_(stop) {}
  void Write(std::string_view bytes) override {
    if (stop_) throw Stopped{};
    bytes_.append(bytes.data(), static_cast<qsizetype>(bytes.size()));
  }

 private:
  QByteArray& bytes_;
  const std::atomic<bool>& stop_;
};

}  // namespace

ListRendering::ListRendering(std::shared_ptr<const EntryList> entries, const Today& today)
    : entries_(std::move(entries)), today_(today), thread_([this] { Run(); }) {}

ListRendering::~ListRendering() {
  stop_ = true;
  thread_.join();
}

void ListRendering::Run() {
  // RTF first: word processors ask for it.
  for (const ListFormat format : {ListFormat::Rtf, ListFormat::Html, ListFormat::PlainText}) {
    QByteArray bytes;
    try {
      ByteArrayOutput output(bytes, stop_);
      WriteReferenceList(*entries_, today_, format, output);
    } catch (const Stopped&) {
      return;
    } catch (const std::bad_alloc&) {
      bytes.clear();
    }
    const std::lock_guard lock(mutex_);
    bytes_[static_cast<std::size_t>(format)] = std::move(bytes);
    written_.notify_all();
  }
}

const QByteArray& ListRendering::Bytes(ListFormat format) {
  std::unique_lock lock(mutex_);
  std::optional<QByteArray>& slot = bytes_[static_cast<std::size_t>(format)];
  written_.wait(lock, [&slot] { return slot.has_value(); });
  return *slot;
}

ListMimeData::ListMimeData(std::shared_ptr<ListRendering> rendering) : rendering_(std::move(rendering)) {}

ListMimeData::ListMimeData(const QTextDocumentFragment& text, const QFont& base, Extent extent)
    : text_(text), base_(base), extent_(extent) {}

ListMimeData::~ListMimeData() = default;

QStringList ListMimeData::formats() const {
  QStringList names = {kRtf, kApplicationRtf};
#ifdef Q_OS_WIN
  names << kWindowsRtf;
#endif
  names << kHtml << kText;
  return names;
}

bool ListMimeData::hasFormat(const QString& mimeType) const { return FormatOf(mimeType).has_value(); }

QVariant ListMimeData::retrieveData(const QString& mimeType, QMetaType type) const {
  const std::optional<ListFormat> format = FormatOf(mimeType);
  if (!format) return QMimeData::retrieveData(mimeType, type);
  const QByteArray& bytes = Rendered(*format);
  if (*format == ListFormat::Rtf) return bytes;
  // Text is asked for as a QString, or as UTF-8 bytes.
  if (type.id() == QMetaType::QString) return QString::fromUtf8(bytes);
  return bytes;
}

const QByteArray& ListMimeData::Rendered(ListFormat format) const {
  if (rendering_ != nullptr) return rendering_->Bytes(format);
  std::optional<QByteArray>& slot = rendered_[static_cast<std::size_t>(format)];
  if (slot) return *slot;
  QByteArray& bytes = slot.emplace();
  if (!doc_) {
    // The copied text as a document of its own, with the view's font for unstyled text.
    QTextDocument text;
    text.setDefaultFont(base_);
    QTextCursor(&text).insertFragment(text_);
    doc_ = ToRichDocument(text, base_);
  }
  std::string out;
  switch (format) {
    case ListFormat::Rtf: out = WriteRtf(*doc_); break;
    case ListFormat::Html: out = RenderHtml(*doc_); break;
    case ListFormat::PlainText:
      out = RenderPlainText(*doc_);
      if (extent_ == Extent::Selection && out.ends_with('\n')) out.pop_back();
      break;
  }
  bytes = QByteArray::fromStdString(out);
  return bytes;
}

}  // namespace torvel::ui
