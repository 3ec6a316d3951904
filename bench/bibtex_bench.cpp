// SPDX-License-Identifier: MIT
// Reading generated BibTeX corpora: decoding, the scan, the field splitting and the mapping.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>

#include "bench/corpus.h"
#include "readers/bibtex_reader.h"

namespace {

using torvel::bench::LineEnds;

// Generating 100,000 records takes longer than reading them: each corpus is made once.
const std::string& BibTeXCorpus(int records, LineEnds lineEnds) {
  static std::map<std::pair<int, LineEnds>, std::string> corpora;
  auto& text = corpora[{records, lineEnds}];
  if (text.empty()) text = torvel::bench::MakeBibTeXCorpus(records, lineEnds);
  return text;
}

// What LoadBibTeX does once the file is in memory.
void BM_ReadBibTeX(benchmark::State& state, LineEnds lineEnds) {
  const int records = static_cast<int>(state.range(0));
  const std::string& bytes = BibTeXCorpus(records, lineEnds);
  torvel::EntryList list;
  for (auto _ : state) benchmark::DoNotOptimize(torvel::ReadBibTeX(bytes, list));
  if (static_cast<int>(list.Count()) != records) state.SkipWithError("wrong number of entries");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * records);
}
BENCHMARK_CAPTURE(BM_ReadBibTeX, lf, LineEnds::Lf)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadBibTeX, crlf, LineEnds::CrLf)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
