// SPDX-License-Identifier: MIT
// Opening a generated RIS file in the window: from the click on "Open RIS..." to the list
// painted on screen, and the stages on the way (read, document, RTF reader, Qt document).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>

#include "bench/corpus.h"
#include "format/document.h"
#include "readers/ris_reader.h"
#include "richtext/rtf_reader.h"
#include "ui/rich_text_bridge.h"
#include "ui/u_main.h"
#include "ui/user_dialogs.h"

namespace {

using namespace torvel;

class AnsweredDialogs : public ui::UserDialogs {
 public:
  QString path;
  int messages = 0;
  QString ChooseFile(QFileDialog&) override { return path; }
  // Edits typed by a benchmark are dropped when the next open asks about them; any other
  // message means the open went wrong.
  QMessageBox::StandardButton ShowMessage(QWidget*, const ui::Message& message) override {
    if (message.buttons.testFlag(QMessageBox::Discard)) return QMessageBox::Discard;
    ++messages;
    return QMessageBox::Cancel;
  }
};

// Each corpus is generated and written once per size.
QString CorpusFile(int records) {
  static QTemporaryDir dir;
  static std::map<int, QString> files;
  QString& path = files[records];
  if (path.isEmpty()) {
    path = dir.filePath(QStringLiteral("corpus-%1.ris").arg(records));
    QFile file(path);
    const std::string bytes = bench::MakeRisCorpus(records);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size())) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    }
  }
  return path;
}

// Clicks "Open RIS..." and returns once the list is painted, as the next pass of the event
// loop would paint it: this lays out what is visible.
void OpenAndPaint(ui::TfrmMain& window) {
  QTest::mouseClick(window.btnOpenRIS, Qt::LeftButton);
  window.richOut->viewport()->repaint();
  QApplication::processEvents();
}

// A shown window with a dialog that answers with the corpus of `records`.
struct BenchWindow {
  explicit BenchWindow(benchmark::State& state)
      : records(static_cast<int>(state.range(0))), window(dialogs) {
    dialogs.path = CorpusFile(records);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) state.SkipWithError("window not shown");
  }
  // The file opened without a message and the list holds every record.
  bool Opened() const {
    return dialogs.messages == 0 && static_cast<int>(window.Entries().Count()) == records;
  }
  int records;
  AnsweredDialogs dialogs;
  ui::TfrmMain window;
};

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void BM_ClickToListOnScreen(benchmark::State& state) {
  BenchWindow bench(state);
  for (auto _ : state) OpenAndPaint(bench.window);
  if (!bench.Opened()) state.SkipWithError("the file did not open");
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * bench.records);
}
BENCHMARK(BM_ClickToListOnScreen)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_ClickToListOnScreen)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Ctrl+End pressed right after the list appears, until the end of the list is painted.
void BM_CtrlEndAfterList(benchmark::State& state) {
  BenchWindow bench(state);
  bench.window.richOut->setFocus();
  for (auto _ : state) {
    state.PauseTiming();
    OpenAndPaint(bench.window);
    state.ResumeTiming();
    QTest::keyClick(bench.window.richOut, Qt::Key_End, Qt::ControlModifier);
    bench.window.richOut->viewport()->repaint();
    QApplication::processEvents();
  }
  if (!bench.Opened() || bench.window.richOut->textCursor().block().next().isValid()) {
    state.SkipWithError("the caret is not in the last reference");
  }
}
BENCHMARK(BM_CtrlEndAfterList)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Right after the list appears: the scroll bar dragged to places all over the list, then
// pages down, each painted; longest_ms is the longest single step.
void BM_ScrollAfterList(benchmark::State& state) {
  BenchWindow bench(state);
  double longest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    OpenAndPaint(bench.window);
    state.ResumeTiming();
    QScrollBar* bar = bench.window.richOut->verticalScrollBar();
    for (const double at : {0.5, 0.95, 0.1, 1.0, 0.3, 0.7}) {
      const Clock::time_point start = Clock::now();
      bar->setValue(static_cast<int>(bar->maximum() * at));
      bench.window.richOut->viewport()->repaint();
      QApplication::processEvents();
      longest = std::max(longest, MillisecondsSince(start));
    }
    for (int i = 0; i < 10; ++i) {
      const Clock::time_point start = Clock::now();
      QTest::keyClick(bench.window.richOut, Qt::Key_PageDown);
      bench.window.richOut->viewport()->repaint();
      QApplication::processEvents();
      longest = std::max(longest, MillisecondsSince(start));
    }
  }
  if (!bench.Opened()) state.SkipWithError("the file did not open");
  state.counters["longest_ms"] = longest;
}
BENCHMARK(BM_ScrollAfterList)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The event loop for three seconds after the list appears, typing a letter every 200 ms:
// longest_ms is the longest time the window did not answer (a 5 ms timer's longest gap).
void BM_LongestStallAfterList(benchmark::State& state) {
  BenchWindow bench(state);
  double longest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    OpenAndPaint(bench.window);
    bench.window.richOut->setFocus();
    state.ResumeTiming();
    QTimer tick;
    Clock::time_point last = Clock::now();
    int ticks = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] {
      longest = std::max(longest, MillisecondsSince(last));
      if (++ticks % 40 == 0) QTest::keyClick(bench.window.richOut, Qt::Key_X);
      last = Clock::now();
    });
    tick.start(5);
    QDeadlineTimer deadline(3000);
    while (!deadline.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 5);
    tick.stop();
  }
  if (!bench.Opened()) state.SkipWithError("the file did not open");
  state.counters["longest_ms"] = longest;
}
BENCHMARK(BM_LongestStallAfterList)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_LoadRis(benchmark::State& state) {
  const std::string path = CorpusFile(static_cast<int>(state.range(0))).toStdString();
  EntryList list;
  for (auto _ : state) benchmark::DoNotOptimize(LoadRIS(path, list));
}
BENCHMARK(BM_LoadRis)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_DocumentBytes(benchmark::State& state) {
  EntryList list;
  LoadRIS(CorpusFile(static_cast<int>(state.range(0))).toStdString(), list);
  const Today today = EnglishToday(2024, 1, 9);
  for (auto _ : state) benchmark::DoNotOptimize(BuildDocumentBytes(list, today));
}
BENCHMARK(BM_DocumentBytes)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_ReadRtf(benchmark::State& state) {
  EntryList list;
  LoadRIS(CorpusFile(static_cast<int>(state.range(0))).toStdString(), list);
  const std::string bytes = BuildDocumentBytes(list, EnglishToday(2024, 1, 9));
  for (auto _ : state) benchmark::DoNotOptimize(ReadRtf(bytes));
}
BENCHMARK(BM_ReadRtf)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_FillTextDocument(benchmark::State& state) {
  EntryList list;
  LoadRIS(CorpusFile(static_cast<int>(state.range(0))).toStdString(), list);
  const std::optional<RichDocument> doc = ReadRtf(BuildDocumentBytes(list, EnglishToday(2024, 1, 9)));
  QTextDocument target;
  for (auto _ : state) ui::FillTextDocument(*doc, target);
}
BENCHMARK(BM_FillTextDocument)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The recent files of every run go to a scratch folder, not the user's settings.
  QTemporaryDir settings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
