// SPDX-License-Identifier: MIT
// Reading generated RIS corpora: UTF-8 decoding plus the line rules, and each on its own.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>

#include "bench/corpus.h"
#include "readers/ris_reader.h"
#include "text/utf8.h"

namespace {

using torvel::bench::LineEnds;

// Generating 100,000 records takes longer than reading them: each corpus is made once.
const std::string& RisCorpus(int records, LineEnds lineEnds) {
  static std::map<std::pair<int, LineEnds>, std::string> corpora;
  auto& text = corpora[{records, lineEnds}];
  if (text.empty()) text = torvel::bench::MakeRisCorpus(records, lineEnds);
  return text;
}

void SetCounters(benchmark::State& state, std::size_t bytes, int records) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * records);
}

// What LoadRIS does once the file is in memory: decode, then build the entries.
void BM_ReadRis(benchmark::State& state, LineEnds lineEnds) {
  const int records = static_cast<int>(state.range(0));
  const std::string& bytes = RisCorpus(records, lineEnds);
  torvel::EntryList list;
  for (auto _ : state) benchmark::DoNotOptimize(torvel::ReadRIS(bytes, list));
  if (static_cast<int>(list.Count()) != records) state.SkipWithError("wrong number of entries");
  SetCounters(state, bytes.size(), records);
}
BENCHMARK_CAPTURE(BM_ReadRis, lf, LineEnds::Lf)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadRis, crlf, LineEnds::CrLf)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_DecodeUtf8Ris(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  const std::string& bytes = RisCorpus(records, LineEnds::Lf);
  torvel::Text text;
  for (auto _ : state) {
    benchmark::DoNotOptimize(torvel::DecodeUtf8(bytes, text));
    benchmark::ClobberMemory();
  }
  SetCounters(state, bytes.size(), records);
}
BENCHMARK(BM_DecodeUtf8Ris)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The line rules alone; copying the decoded text for each pass is left out of the timing.
void BM_ParseRis(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  const std::string& bytes = RisCorpus(records, LineEnds::Lf);
  const torvel::Text decoded = torvel::DecodeUtf8OrThrow(bytes);
  torvel::EntryList list;
  for (auto _ : state) {
    state.PauseTiming();
    list.Clear();
    torvel::Text text;
    text.reserve(decoded.size() + decoded.size() / 8 + 64);
    text = decoded;
    state.ResumeTiming();
    benchmark::DoNotOptimize(torvel::ParseRIS(std::move(text), list));
  }
  SetCounters(state, bytes.size(), records);
}
BENCHMARK(BM_ParseRis)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
