// SPDX-License-Identifier: MIT
#pragma once
// Reading a file and building its list on a thread of its own, so that the window keeps
// answering: the window gets the finished entries and document, or the error.

#include <QFont>
#include <QObject>
#include <QString>
#include <atomic>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

#include "format/today.h"
#include "readers/bibliography.h"
#include "records/entry.h"
#include "ui/core_calls.h"
#include "ui/pending_formats.h"

class QTextDocument;

namespace torvel::ui {

/// What a load ends with: the read's result and, when it found entries, their list as the
/// view shows it; or the error that stopped it.
struct LoadedList {
  QString path;  ///< absolute
  ReadRequest request;
  ReadResult read;
  std::shared_ptr<const EntryList> entries;
  Today today;
  std::unique_ptr<QTextDocument> document;  ///< null unless entries were found; no layout
  std::unique_ptr<PendingFormats> formats;  ///< the bold and italic the document still lacks
  std::exception_ptr error;
};

/// The stage a load is in and how far it has got in it, in thousandths.
struct LoadProgress {
  enum Stage { Reading, Formatting } stage = Reading;
  int permille = 0;
};

class ListLoader : public QObject {
  Q_OBJECT

 public:
  explicit ListLoader(QObject* parent = nullptr);
  /// Stops a running load and waits for its thread.
  ~ListLoader() override;

  /// Starts loading `path` (absolute) as `request` asks, its web pages retrieved `today`;
  /// stops the load running before. The list's document has `font` as its default and no
  /// layout yet.
  void Start(const QString& path, const ReadRequest& request, const Today& today, const QFont& font);
  /// Deletes a list the window no longer shows on a thread of its own: a long one takes a
  /// while to free.
  void Dispose(std::unique_ptr<QTextDocument> document, std::shared_ptr<const EntryList> entries);
  /// Stops the running load: it ends without Finished.
  void Cancel();
  bool Running() const { return job_ != nullptr; }
  LoadProgress Progress() const;

 signals:
  /// The running load ended; emitted on the thread the loader lives in.
  void Finished(std::shared_ptr<LoadedList> list);

 private:
  struct Job {
    std::atomic<bool> cancelled = false;
    std::atomic<bool> done = false;
    std::atomic<int> stage = LoadProgress::Reading;
    std::atomic<int> permille = 0;
  };
  static std::shared_ptr<LoadedList> Run(Job& job, const QString& path, const ReadRequest& request, const Today& today,
                                         const QFont& font, QThread* owner);
  /// Joins the threads of loads that have ended.
  void JoinEnded(bool all);

  std::shared_ptr<Job> job_;
  std::vector<std::pair<std::shared_ptr<Job>, std::thread>> threads_;
};

}  // namespace torvel::ui
