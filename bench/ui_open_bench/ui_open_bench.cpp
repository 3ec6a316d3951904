// SPDX-License-Identifier: MIT
// Opening a generated RIS file in the window: from the click on "Open RIS..." to the list
// painted on screen, the stages on the way (read, the list into the view's document), and how
// long the window may stay frozen once the list is shown.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QPlainTextDocumentLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>

#include "bench/corpus.h"
#include "readers/ris_reader.h"
#include "ui/core_calls.h"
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

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs `step` and paints the window now, as the next pass of the event loop would (this lays
// out what is visible); returns how long that took in milliseconds.
double PaintedStep(ui::TfrmMain& window, const std::function<void()>& step) {
  const Clock::time_point start = Clock::now();
  step();
  window.richOut->viewport()->repaint();
  QApplication::processEvents();
  return MillisecondsSince(start);
}

void OpenAndPaint(ui::TfrmMain& window) {
  PaintedStep(window, [&window] { QTest::mouseClick(window.btnOpenRIS, Qt::LeftButton); });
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

void BM_ClickToListOnScreen(benchmark::State& state) {
  BenchWindow bench(state);
  for (auto _ : state) OpenAndPaint(bench.window);
  if (!bench.Opened()) state.SkipWithError("the file did not open");
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * bench.records);
}
BENCHMARK(BM_ClickToListOnScreen)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_ClickToListOnScreen)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Each iteration opens the list (not timed) and runs `steps` on the window right after it
// appears; the counter longest_ms is the longest time a step kept the window from answering.
void TimeStepsAfterList(benchmark::State& state,
                        const std::function<double(ui::TfrmMain& window)>& steps) {
  BenchWindow bench(state);
  double longest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    OpenAndPaint(bench.window);
    bench.window.richOut->setFocus();
    state.ResumeTiming();
    longest = std::max(longest, steps(bench.window));
  }
  if (!bench.Opened()) state.SkipWithError("the file did not open");
  state.counters["longest_ms"] = longest;
}

// Ctrl+End until the end of the list is painted.
void BM_CtrlEndAfterList(benchmark::State& state) {
  TimeStepsAfterList(state, [&state](ui::TfrmMain& window) {
    const double ms = PaintedStep(window, [&window] {
      QTest::keyClick(window.richOut, Qt::Key_End, Qt::ControlModifier);
    });
    if (window.richOut->textCursor().block().next().isValid()) {
      state.SkipWithError("the caret is not in the last reference");
    }
    return ms;
  });
}
BENCHMARK(BM_CtrlEndAfterList)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The scroll bar dragged to places all over the list, then ten pages down.
void BM_ScrollAfterList(benchmark::State& state) {
  TimeStepsAfterList(state, [](ui::TfrmMain& window) {
    QScrollBar* bar = window.richOut->verticalScrollBar();
    double longest = 0;
    for (const double at : {0.5, 0.95, 0.1, 1.0, 0.3, 0.7}) {
      longest = std::max(longest, PaintedStep(window, [bar, at] {
        bar->setValue(static_cast<int>(bar->maximum() * at));
      }));
    }
    for (int i = 0; i < 10; ++i) {
      longest = std::max(longest, PaintedStep(window, [&window] {
        QTest::keyClick(window.richOut, Qt::Key_PageDown);
      }));
    }
    return longest;
  });
}
BENCHMARK(BM_ScrollAfterList)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The window made wider, narrower and back.
void BM_ResizeAfterList(benchmark::State& state) {
  TimeStepsAfterList(state, [](ui::TfrmMain& window) {
    const QSize size = window.size();
    double longest = 0;
    for (const int wider : {200, -100, 0}) {
      longest = std::max(longest, PaintedStep(window, [&window, size, wider] {
        window.resize(size.width() + wider, size.height());
      }));
    }
    return longest;
  });
}
BENCHMARK(BM_ResizeAfterList)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The event loop for three seconds, a letter typed every 200 ms: the longest gap between
// the ticks of a 5 ms timer.
void BM_LongestStallAfterList(benchmark::State& state) {
  TimeStepsAfterList(state, [](ui::TfrmMain& window) {
    double longest = 0;
    QTimer tick;
    Clock::time_point last = Clock::now();
    int ticks = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] {
      longest = std::max(longest, MillisecondsSince(last));
      if (++ticks % 40 == 0) QTest::keyClick(window.richOut, Qt::Key_X);
      last = Clock::now();
    });
    tick.start(5);
    QEventLoop loop;
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    loop.exec();
    return longest;
  });
}
BENCHMARK(BM_LongestStallAfterList)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_LoadRis(benchmark::State& state) {
  const std::string path = CorpusFile(static_cast<int>(state.range(0))).toStdString();
  EntryList list;
  for (auto _ : state) benchmark::DoNotOptimize(LoadRIS(path, list));
}
BENCHMARK(BM_LoadRis)->Arg(10'000)->Unit(benchmark::kMillisecond);

// The list written into an empty document with the view's layout, as opening does.
void BM_BuildReferenceList(benchmark::State& state) {
  EntryList list;
  LoadRIS(CorpusFile(static_cast<int>(state.range(0))).toStdString(), list);
  for (auto _ : state) {
    QTextDocument target;
    target.setDocumentLayout(new QPlainTextDocumentLayout(&target));
    ui::BuildReferenceList(list, target);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_BuildReferenceList)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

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
