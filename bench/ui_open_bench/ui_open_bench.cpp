// SPDX-License-Identifier: MIT
// Opening a generated RIS file in the window: from the click on "Open RIS..." to the list
// painted on screen, and the stages on the way (read, document, RTF reader, Qt document).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>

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
  QMessageBox::StandardButton ShowMessage(QWidget*, const ui::Message&) override {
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

void BM_ClickToListOnScreen(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  AnsweredDialogs dialogs;
  dialogs.path = CorpusFile(records);
  ui::TfrmMain window(dialogs);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) state.SkipWithError("window not shown");
  for (auto _ : state) {
    QTest::mouseClick(window.btnOpenRIS, Qt::LeftButton);
    // Paint now, as the next pass of the event loop would: this lays out what is visible.
    window.richOut->viewport()->repaint();
    QApplication::processEvents();
  }
  if (dialogs.messages != 0 || static_cast<int>(window.Entries().Count()) != records) {
    state.SkipWithError("the file did not open");
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * records);
}
BENCHMARK(BM_ClickToListOnScreen)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond)
    ->Iterations(5);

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
