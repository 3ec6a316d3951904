// SPDX-License-Identifier: MIT
#include "ui/list_loader.h"

#include <QFileInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>
#include <algorithm>

namespace torvel::ui {

namespace {

// Thrown out of the core's callbacks when the load has been cancelled.
struct Stopped {};

int Permille(double done, double whole) { return static_cast<int>(std::clamp(done / whole, 0.0, 1.0) * 1000); }

}  // namespace

ListLoader::ListLoader(QObject* parent) : QObject(parent) {}

ListLoader::~ListLoader() {
  Cancel();
  for (auto& [job, thread] : threads_) job->cancelled = true;
  JoinEnded(true);
}

void ListLoader::Start(const QString& path, const ReadRequest& request, const Today& today, const QFont& font) {
  Cancel();
  JoinEnded(false);
  auto job = std::make_shared<Job>();
  job_ = job;
  QThread* owner = thread();
  threads_.emplace_back(job, std::thread([this, job, path, request, today, font, owner] {
                          std::shared_ptr<LoadedList> list = Run(*job, path, request, today, font, owner);
                          job->done = true;
                          if (list == nullptr) return;
                          // The loader outlives this thread (its destructor joins it), so the call can be posted.
                          QMetaObject::invokeMethod(
                              this,
                              [this, job, list] {
                                if (job != job_) return;  // cancelled while the result was on its way
                                job_.reset();
                                emit Finished(list);
                              },
                              Qt::QueuedConnection);
                        }));
}

void ListLoader::Dispose(std::unique_ptr<QTextDocument> document, std::shared_ptr<const EntryList> entries) {
  JoinEnded(false);
  if (document != nullptr) {
    // Of no thread, it may be deleted on any.
    document->setParent(nullptr);
    document->moveToThread(nullptr);
  }
  auto job = std::make_shared<Job>();
  threads_.emplace_back(job, std::thread([job, doc = std::move(document), list = std::move(entries)]() mutable {
                          doc.reset();
                          list.reset();
                          job->done = true;
                        }));
}

void ListLoader::Cancel() {
  if (job_ != nullptr) job_->cancelled = true;
  job_.reset();
}

LoadProgress ListLoader::Progress() const {
  if (job_ == nullptr) return {};
  return {static_cast<LoadProgress::Stage>(job_->stage.load()), job_->permille.load()};
}

void ListLoader::JoinEnded(bool all) {
  std::erase_if(threads_, [all](auto& running) {
    if (!all && !running.first->done) return false;
    running.second.join();
    return true;
  });
}

std::shared_ptr<LoadedList> ListLoader::Run(Job& job, const QString& path, const ReadRequest& request,
                                            const Today& today, const QFont& font, QThread* owner) {
  auto out = std::make_shared<LoadedList>();
  out->path = path;
  out->request = request;
  out->today = today;
  try {
    auto entries = std::make_shared<EntryList>();
    const auto size = static_cast<double>(std::max<qint64>(QFileInfo(path).size(), 1));
    out->read = ReadBibliographyFile(path, request, *entries, [&job, size](std::uint64_t read) {
      if (job.cancelled) throw Stopped{};
      job.permille = Permille(static_cast<double>(read), size);
    });
    if (out->read.count > 0) {
      job.permille = 0;
      job.stage = LoadProgress::Formatting;
      // Without a layout: one made here would lay text out with this thread's fonts, which
      // go with it.
      auto document = std::make_unique<QTextDocument>();
      document->setDefaultFont(font);
      const auto count = static_cast<double>(entries->Count());
      out->formats = BuildReferenceList(*entries, today, *document, [&job, count](std::size_t done) {
        if (job.cancelled) throw Stopped{};
        job.permille = Permille(static_cast<double>(done), count);
      });
      // The view gives every block a QTextLayout when it takes the document (to clear it):
      // made here, they cost the window's thread nothing. Made empty, they hold no fonts.
      for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) block.layout();
      // Handed over from here: a thread may only give its own objects away.
      document->moveToThread(owner);
      out->document = std::move(document);
    }
    out->entries = std::move(entries);
  } catch (const Stopped&) {
    return nullptr;
  } catch (...) {
    out->error = std::current_exception();
  }
  return out;
}

}  // namespace torvel::ui
