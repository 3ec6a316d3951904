// SPDX-License-Identifier: MIT
// Opening a generated RIS file in the window: from the click on "Open RIS..." to the list
// painted on screen, the stages on the way (read, the list into the view's document), and how
// long the window stays frozen while it reads and once the list is shown: the longest gap
// between the ticks of a 5 ms timer during a load, Copy All, a paste into another program,
// Ctrl+A, Ctrl+C, Find and zoom.
// Counters: longest_gap_ms (that gap), peak_rss_mb (the process's peak so far: run one
// benchmark per process, with --benchmark_filter, to read it for that one).
//
// The window of an older commit can be measured with the same file: what it lacks (reading
// on a thread of its own, the find bar, zoom) is left out by the `requires` checks below.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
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

class QPrintDialog;

namespace {

using namespace torvel;

class AnsweredDialogs : public ui::UserDialogs {
 public:
  QString path;
  int messages = 0;
  QString ChooseFile(QFileDialog&) override { return path; }
  // Edits typed by a benchmark are dropped when the next open asks about them; the message
  // after Copy All is expected; any other message means the open went wrong.
  QMessageBox::StandardButton ShowMessage(QWidget*, const ui::Message& message) override {
    if (message.buttons.testFlag(QMessageBox::Discard)) return QMessageBox::Discard;
    if (!message.text.startsWith(QStringLiteral("Formatted references copied"))) ++messages;
    return QMessageBox::Ok;
  }
  // Overrides where the seam has these, plain members where it has not.
  QString ChooseEncoding(QWidget* parent, const ui::Message& message, const QStringList&) {
    ShowMessage(parent, message);
    return {};
  }
  bool ChoosePrinter(QPrintDialog&) { return false; }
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
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    }
  }
  return path;
}

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double PeakRssMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

template <typename Window>
bool Loading(Window& window) {
  if constexpr (requires { window.Loading(); }) {
    return window.Loading();
  } else {
    return false;
  }
}

// Whether the list shown still lacks some of its bold and italic (applied in the background
// once it is shown).
template <typename Window>
bool FormatsPending(Window& window) {
  if constexpr (requires { window.richOut->FormatsPending(); }) {
    return window.richOut->FormatsPending();
  } else {
    return false;
  }
}

// The longest time the event loop went without a turn while it was watched: a 5 ms timer
// notes each tick, and the gaps between them are the window's freezes.
class StallWatch {
 public:
  StallWatch() {
    tick_.setInterval(5);
    QObject::connect(&tick_, &QTimer::timeout, [this] { Mark(); });
  }
  void Start() {
    longest_ = 0;
    last_ = Clock::now();
    tick_.start();
  }
  double Stop() {
    Mark();
    tick_.stop();
    return longest_;
  }

 private:
  void Mark() {
    longest_ = std::max(longest_, MillisecondsSince(last_));
    last_ = Clock::now();
  }
  QTimer tick_;
  Clock::time_point last_;
  double longest_ = 0;
};

// Runs the event loop until `done` holds (30 s at most), asleep between events.
void RunUntil(const std::function<bool()>& done) {
  if (done()) return;
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (done()) loop.quit();
  });
  poll.start(2);
  QTimer::singleShot(30000, &loop, &QEventLoop::quit);
  loop.exec();
}

// Paints the window now, as the next pass of the event loop would (this lays out what is
// visible).
void Paint(ui::TfrmMain& window) {
  window.richOut->viewport()->repaint();
  QApplication::processEvents();
}

// A shown window with a dialog that answers with the corpus of `records`.
struct BenchWindow {
  explicit BenchWindow(benchmark::State& state) : records(static_cast<int>(state.range(0))), window(dialogs) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) state.SkipWithError("window not shown");
    // A first small list loads the fonts lists use, once a process: what is measured is the
    // list's own cost.
    dialogs.path = CorpusFile(100);
    OpenAndPaint();
    dialogs.path = CorpusFile(records);
  }
  // Clicks "Open RIS..." and waits until the list is painted; returns the longest freeze on
  // the way in `longestGap`, and the milliseconds from the click to the painted list. Unless
  // `formatted` is null, then waits until every reference has its formats: the milliseconds
  // from the click are added to it, and the freezes on the way count too.
  double OpenAndPaint(double* longestGap = nullptr, double* formatted = nullptr) {
    return OpenAndPaint(window, longestGap, formatted);
  }
  static double OpenAndPaint(ui::TfrmMain& window, double* longestGap, double* formatted) {
    StallWatch watch;
    watch.Start();
    const Clock::time_point start = Clock::now();
    QTest::mouseClick(window.btnOpenRIS, Qt::LeftButton);
    RunUntil([&window] { return !Loading(window); });
    Paint(window);
    const double ms = MillisecondsSince(start);
    if (formatted != nullptr) {
      RunUntil([&window] { return !FormatsPending(window); });
      *formatted += MillisecondsSince(start);
    }
    const double gap = watch.Stop();
    if (longestGap != nullptr) *longestGap = std::max(*longestGap, gap);
    return ms;
  }
  // The file opened without a message and the list holds every record.
  bool Opened() const { return dialogs.messages == 0 && static_cast<int>(window.Entries().Count()) == records; }
  int records;
  AnsweredDialogs dialogs;
  ui::TfrmMain window;
};

// The time is from the click to the list painted; formatted_ms from the click until every
// reference has its bold and italic, longest_gap_ms the longest freeze in all that.
void BM_ClickToListOnScreen(benchmark::State& state) {
  BenchWindow bench(state);
  double longestGap = 0;
  double formatted = 0;
  for (auto _ : state) {
    state.SetIterationTime(bench.OpenAndPaint(&longestGap, &formatted) / 1000);
  }
  if (!bench.Opened()) state.SkipWithError("the file did not open");
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * bench.records);
  state.counters["formatted_ms"] = formatted / static_cast<double>(state.iterations());
  state.counters["longest_gap_ms"] = longestGap;
  state.counters["peak_rss_mb"] = PeakRssMegabytes();
}
BENCHMARK(BM_ClickToListOnScreen)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK(BM_ClickToListOnScreen)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The same file opened again over its shown list, in a fresh window each iteration: the time
// is the reopening, first_ms the first open, longest_gap_ms the reopening's longest freeze
// (until every reference has its formats). Run alone, peak_rss_mb is the peak of replacing a
// shown list.
void BM_ReopenOverShownList(benchmark::State& state) {
  AnsweredDialogs dialogs;
  dialogs.path = CorpusFile(static_cast<int>(state.range(0)));
  double first = 0;
  double longestGap = 0;
  for (auto _ : state) {
    ui::TfrmMain window(dialogs);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) state.SkipWithError("window not shown");
    double ignored = 0;
    first += BenchWindow::OpenAndPaint(window, &ignored, &ignored);
    state.SetIterationTime(BenchWindow::OpenAndPaint(window, &longestGap, &ignored) / 1000);
  }
  if (dialogs.messages != 0) state.SkipWithError("the file did not open");
  state.counters["first_ms"] = first / static_cast<double>(state.iterations());
  state.counters["longest_gap_ms"] = longestGap;
  state.counters["peak_rss_mb"] = PeakRssMegabytes();
}
BENCHMARK(BM_ReopenOverShownList)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Each iteration opens the list (not timed) and runs `steps` on the window right after it
// appears, while the formats of most references are still being applied; longest_gap_ms is
// the longest the window went without a turn of its event loop.
void TimeStepsAfterList(benchmark::State& state, const std::function<void(ui::TfrmMain& window)>& steps) {
  BenchWindow bench(state);
  double longest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    RunUntil([&bench] { return !FormatsPending(bench.window); });
    bench.OpenAndPaint();
    bench.window.richOut->setFocus();
    state.ResumeTiming();
    StallWatch watch;
    watch.Start();
    steps(bench.window);
    longest = std::max(longest, watch.Stop());
  }
  if (!bench.Opened()) state.SkipWithError("the file did not open");
  state.counters["longest_gap_ms"] = longest;
  state.counters["peak_rss_mb"] = PeakRssMegabytes();
}

// A key on the list, then the window painted.
void Key(ui::TfrmMain& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(window.richOut, key, modifiers);
  Paint(window);
  QApplication::processEvents();
}

// Ctrl+End until the end of the list is painted.
void BM_CtrlEndAfterList(benchmark::State& state) {
  TimeStepsAfterList(state, [&state](ui::TfrmMain& window) {
    Key(window, Qt::Key_End, Qt::ControlModifier);
    if (window.richOut->textCursor().block().next().isValid()) {
      state.SkipWithError("the caret is not in the last reference");
    }
  });
}
BENCHMARK(BM_CtrlEndAfterList)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The scroll bar dragged to places all over the list, then ten pages down.
void BM_ScrollAfterList(benchmark::State& state) {
  TimeStepsAfterList(state, [](ui::TfrmMain& window) {
    QScrollBar* bar = window.richOut->verticalScrollBar();
    for (const double at : {0.5, 0.95, 0.1, 1.0, 0.3, 0.7}) {
      bar->setValue(static_cast<int>(bar->maximum() * at));
      Paint(window);
    }
    for (int i = 0; i < 10; ++i) Key(window, Qt::Key_PageDown);
  });
}
BENCHMARK(BM_ScrollAfterList)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The window made wider, narrower and back.
void BM_ResizeAfterList(benchmark::State& state) {
  TimeStepsAfterList(state, [](ui::TfrmMain& window) {
    const QSize size = window.size();
    for (const int wider : {200, -100, 0}) {
      window.resize(size.width() + wider, size.height());
      Paint(window);
    }
  });
}
BENCHMARK(BM_ResizeAfterList)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The event loop for three seconds, a letter typed every 200 ms.
void BM_TypingAfterList(benchmark::State& state) {
  TimeStepsAfterList(state, [](ui::TfrmMain& window) {
    QTimer typist;
    QObject::connect(&typist, &QTimer::timeout, [&window] { QTest::keyClick(window.richOut, Qt::Key_X); });
    typist.start(200);
    QEventLoop loop;
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    loop.exec();
  });
}
BENCHMARK(BM_TypingAfterList)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(2);

// Copy All, then the event loop for a second.
void BM_CopyAllAfterList(benchmark::State& state) {
  TimeStepsAfterList(state, [](ui::TfrmMain& window) {
    QTest::mouseClick(window.btnCopy, Qt::LeftButton);
    QTest::qWait(1000);
  });
}
BENCHMARK(BM_CopyAllAfterList)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// One list opened, copied with Copy All and pasted in every format, in a window of its own:
// run alone, peak_rss_mb is the peak of showing and copying a list.
void BM_ShownListMemory(benchmark::State& state) {
  TimeStepsAfterList(state, [&state](ui::TfrmMain& window) {
    QTest::mouseClick(window.btnCopy, Qt::LeftButton);
    QTest::qWait(1000);
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    for (const char* type : {"text/rtf", "text/html", "text/plain"}) {
      if (mime->data(QLatin1String(type)).isEmpty()) state.SkipWithError("nothing to paste");
    }
    RunUntil([&window] { return !FormatsPending(window); });
  });
}
BENCHMARK(BM_ShownListMemory)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1);

// What a program pasting Copy All's list gets, as RTF, at once: the time until the window
// has it.
void BM_PasteRtfOfCopyAll(benchmark::State& state) {
  TimeStepsAfterList(state, [&state](ui::TfrmMain& window) {
    QTest::mouseClick(window.btnCopy, Qt::LeftButton);
    const QByteArray rtf = QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/rtf"));
    if (rtf.isEmpty()) state.SkipWithError("no RTF on the clipboard");
  });
}
BENCHMARK(BM_PasteRtfOfCopyAll)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Copy All, the second argument's milliseconds for the user to go to another program, then
// that program pasting the list as RTF, HTML and text: on X11 each is asked of the window's
// thread, and longest_gap_ms is how long the window froze for it.
void BM_PasteAfterCopyAll(benchmark::State& state) {
  TimeStepsAfterList(state, [&state](ui::TfrmMain& window) {
    QTest::mouseClick(window.btnCopy, Qt::LeftButton);
    QTest::qWait(static_cast<int>(state.range(1)));
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    for (const char* type : {"text/rtf", "text/html", "text/plain"}) {
      if (mime->data(QLatin1String(type)).isEmpty()) state.SkipWithError("nothing to paste");
      QApplication::processEvents();
    }
  });
}
BENCHMARK(BM_PasteAfterCopyAll)
    ->Args({100'000, 1000})
    ->Args({100'000, 3000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Ctrl+A, then Ctrl+C, then the event loop for a second (on X11 the selection is offered
// to other programs at Ctrl+A).
void BM_SelectAllAndCopyAfterList(benchmark::State& state) {
  TimeStepsAfterList(state, [](ui::TfrmMain& window) {
    Key(window, Qt::Key_A, Qt::ControlModifier);
    Key(window, Qt::Key_C, Qt::ControlModifier);
    QTest::qWait(1000);
  });
}
BENCHMARK(BM_SelectAllAndCopyAfterList)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Ctrl+F, a word that is nowhere in the list typed (the search goes through all of it), then
// one that is only near its end.
void BM_FindAfterList(benchmark::State& state) {
  TimeStepsAfterList(state, [&state](auto& window) {
    if constexpr (requires { window.findBar->Searching(); }) {
      Key(window, Qt::Key_F, Qt::ControlModifier);
      for (const char* word : {"qqqzz", "99999"}) {
        window.findBar->field->clear();
        QTest::keyClicks(window.findBar->field, QLatin1String(word));
        RunUntil([&window] { return !window.findBar->Searching(); });
      }
      if (window.richOut->textCursor().selectedText() != QStringLiteral("99999")) {
        state.SkipWithError("the word near the end was not found");
      }
      Key(window, Qt::Key_Escape);
    } else {
      state.SkipWithError("this window has no find bar");
    }
  });
}
BENCHMARK(BM_FindAfterList)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Ctrl++ three times, Ctrl+-, Ctrl+0, each painted.
void BM_ZoomAfterList(benchmark::State& state) {
  TimeStepsAfterList(state, [&state](auto& window) {
    if constexpr (requires { window.richOut->Zoom(); }) {
      for (int i = 0; i < 3; ++i) Key(window, Qt::Key_Plus, Qt::ControlModifier);
      Key(window, Qt::Key_Minus, Qt::ControlModifier);
      Key(window, Qt::Key_0, Qt::ControlModifier);
    } else {
      state.SkipWithError("this window has no zoom");
    }
  });
}
BENCHMARK(BM_ZoomAfterList)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadRis(benchmark::State& state) {
  const std::string path = CorpusFile(static_cast<int>(state.range(0))).toStdString();
  EntryList list;
  for (auto _ : state) benchmark::DoNotOptimize(LoadRIS(path, list));
}
BENCHMARK(BM_LoadRis)->Arg(10'000)->Unit(benchmark::kMillisecond);

template <typename List>
void BuildList(const List& list, QTextDocument& target) {
  if constexpr (requires { ui::BuildReferenceList(list, ui::TodayFromClock(), target); }) {
    ui::BuildReferenceList(list, ui::TodayFromClock(), target);
  } else {
    ui::BuildReferenceList(list, target);
  }
}

// The list written into an empty document with the view's layout, as opening does.
void BM_BuildReferenceList(benchmark::State& state) {
  EntryList list;
  LoadRIS(CorpusFile(static_cast<int>(state.range(0))).toStdString(), list);
  for (auto _ : state) {
    QTextDocument target;
    target.setDocumentLayout(new QPlainTextDocumentLayout(&target));
    BuildList(list, target);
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
