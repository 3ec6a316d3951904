// SPDX-License-Identifier: MIT
#include "ui/list_mime_data.h"

#include <zstd.h>

#include <QTextCursor>
#include <QTextDocument>
#include <chrono>
#include <new>
#include <string>
#include <utility>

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

// Packs what is written into zstd's frames as it comes; stops when told, and waits while a
// paste waits for another format.
class PackingOutput final : public ByteOutput {
 public:
  PackingOutput(const std::atomic<bool>& stop, const std::atomic<int>& awaited, ListFormat format)
      : stop_(stop), awaited_(awaited), format_(static_cast<int>(format)), context_(ZSTD_createCCtx()) {
    if (context_ == nullptr) throw std::bad_alloc();
    // The fastest level: a list packs to about a fifth either way.
    ZSTD_CCtx_setParameter(context_.get(), ZSTD_c_compressionLevel, 1);
  }
  void Write(std::string_view bytes) override {
    while (!stop_ && awaited_ >= 0 && awaited_ != format_) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (stop_) throw Stopped{};
    size_ += static_cast<qsizetype>(bytes.size());
    Pack(bytes, ZSTD_e_continue);
  }
  /// Ends the frame: what was written, packed, and its size unpacked.
  std::pair<QByteArray, qsizetype> Finish() {
    Pack({}, ZSTD_e_end);
    packed_.squeeze();
    return {std::move(packed_), size_};
  }

 private:
  void Pack(std::string_view bytes, ZSTD_EndDirective mode) {
    ZSTD_inBuffer in{bytes.data(), bytes.size(), 0};
    std::size_t left = 0;
    do {
      const qsizetype at = packed_.size();
      packed_.resize(at + static_cast<qsizetype>(ZSTD_CStreamOutSize()));
      ZSTD_outBuffer out{packed_.data() + at, ZSTD_CStreamOutSize(), 0};
      left = ZSTD_compressStream2(context_.get(), &out, &in, mode);
      if (ZSTD_isError(left) != 0) throw std::bad_alloc();
      packed_.resize(at + static_cast<qsizetype>(out.pos));
    } while (mode == ZSTD_e_end ? left != 0 : in.pos < in.size);
  }

  struct FreeContext {
    void operator()(ZSTD_CCtx* context) const { ZSTD_freeCCtx(context); }
  };
  const std::atomic<bool>& stop_;
  const std::atomic<int>& awaited_;
  int format_;
  std::unique_ptr<ZSTD_CCtx, FreeContext> context_;
  QByteArray packed_;
  qsizetype size_ = 0;
};

}  // namespace

ListRendering::ListRendering(std::shared_ptr<const EntryList> entries, const Today& today)
    : entries_(std::move(entries)), today_(today) {
  // A thread each: the three are ready in the time of one where there are cores for them.
  for (const ListFormat format : {ListFormat::Rtf, ListFormat::Html, ListFormat::PlainText}) {
    threads_.emplace_back([this, format] { Run(format); });
  }
}

ListRendering::~ListRendering() {
  stop_ = true;
  for (std::thread& thread : threads_) thread.join();
}

ListRendering::Packed ListRendering::Write(ListFormat format) const {
  try {
    PackingOutput output(stop_, awaited_, format);
    WriteReferenceList(*entries_, today_, format, output);
    auto [bytes, size] = output.Finish();
    return {std::move(bytes), size};
  } catch (const std::bad_alloc&) {
    return {};  // nothing to paste rather than a list cut short
  }
}

void ListRendering::Run(ListFormat format) {
  Packed packed;
  try {
    packed = Write(format);
  } catch (const Stopped&) {
    return;
  }
  const std::lock_guard lock(mutex_);
  packed_[static_cast<std::size_t>(format)] = std::move(packed);
  written_.notify_all();
}

QByteArray ListRendering::Bytes(ListFormat format) {
  std::unique_lock lock(mutex_);
  const std::optional<Packed>& slot = packed_[static_cast<std::size_t>(format)];
  // The others pause meanwhile: the one asked for has the cores.
  awaited_ = static_cast<int>(format);
  written_.wait(lock, [&slot] { return slot.has_value(); });
  awaited_ = -1;
  const Packed packed = *slot;
  lock.unlock();
  if (packed.size == 0) return {};
  QByteArray bytes(packed.size, Qt::Uninitialized);
  const std::size_t size = ZSTD_decompress(bytes.data(), static_cast<std::size_t>(bytes.size()), packed.bytes.data(),
                                           static_cast<std::size_t>(packed.bytes.size()));
  if (ZSTD_isError(size) != 0 || size != static_cast<std::size_t>(packed.size)) return {};
  return bytes;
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
  const QByteArray bytes = Rendered(*format);
  if (*format == ListFormat::Rtf) return bytes;
  // Text is asked for as a QString, or as UTF-8 bytes.
  if (type.id() == QMetaType::QString) return QString::fromUtf8(bytes);
  return bytes;
}

QByteArray ListMimeData::Rendered(ListFormat format) const {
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
