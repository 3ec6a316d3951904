// SPDX-License-Identifier: MIT
// The rich-text layer on the document of a generated RIS corpus: reading it, writing it back
// and rendering it as plain text and HTML.

#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "bench/corpus.h"
#include "format/today.h"
#include "lists/render.h"
#include "readers/ris_reader.h"
#include "richtext/rtf_reader.h"
#include "richtext/rtf_writer.h"
#include "support/document_bytes.h"

namespace {

// Building the document of 100,000 records costs more than reading it: each is made once.
const std::string& DocumentBytes(int records) {
  static std::map<int, std::string> documents;
  auto& bytes = documents[records];
  if (bytes.empty()) {
    torvel::EntryList entries;
    torvel::ReadRIS(torvel::bench::MakeRisCorpus(records), entries);
    bytes = torvel::test::DocumentBytes(entries, torvel::EnglishToday(2025, 3, 7));
  }
  return bytes;
}

void SetCounters(benchmark::State& state, std::size_t bytes, int records) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * records);
}

void BM_ReadRtf(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  const std::string& bytes = DocumentBytes(records);
  std::size_t paragraphs = 0;
  for (auto _ : state) {
    auto doc = torvel::ReadRtf(bytes);
    paragraphs = doc ? doc->paragraphs.size() : 0;
    benchmark::DoNotOptimize(doc);
  }
  if (static_cast<int>(paragraphs) != records) state.SkipWithError("wrong number of paragraphs");
  SetCounters(state, bytes.size(), records);
}
BENCHMARK(BM_ReadRtf)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Throughput counts the bytes written.
void BM_WriteRtf(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  const auto doc = torvel::ReadRtf(DocumentBytes(records));
  std::size_t size = 0;
  for (auto _ : state) {
    const std::string out = torvel::WriteRtf(*doc);
    size = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  SetCounters(state, size, records);
}
BENCHMARK(BM_WriteRtf)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Throughput counts the RTF bytes the rendering stands for, as `torvel --to text|html` reads them.
template <std::string (*Render)(const torvel::RichDocument&)>
void BM_Render(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  const std::string& bytes = DocumentBytes(records);
  const auto doc = torvel::ReadRtf(bytes);
  for (auto _ : state) {
    const std::string out = Render(*doc);
    benchmark::DoNotOptimize(out.data());
  }
  SetCounters(state, bytes.size(), records);
}
BENCHMARK_TEMPLATE(BM_Render, torvel::RenderPlainText)
    ->Name("BM_RenderPlainText")
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Render, torvel::RenderHtml)->Name("BM_RenderHtml")->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
