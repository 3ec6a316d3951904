// SPDX-License-Identifier: MIT
// The whole pipeline in memory, RIS bytes to document bytes, the formatting stage alone, and
// the list in each form torvel writes.

#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "bench/corpus.h"
#include "lists/reference_list.h"
#include "readers/ris_reader.h"
#include "support/document_bytes.h"

namespace {

const torvel::Today kToday = torvel::EnglishToday(2025, 3, 7);

// Generating a corpus takes longer than formatting it: each size is made once.
const std::string& Corpus(int records) {
  static std::map<int, std::string> corpora;
  auto& text = corpora[records];
  if (text.empty()) text = torvel::bench::MakeRisCorpus(records);
  return text;
}

void SetCounters(benchmark::State& state, std::size_t inputBytes, int records) {
  const auto iterations = static_cast<std::int64_t>(state.iterations());
  state.SetBytesProcessed(iterations * static_cast<std::int64_t>(inputBytes));
  state.SetItemsProcessed(iterations * records);
}

// What `torvel FILE` does between reading the file and writing the output.
void BM_RisToDocumentBytes(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  const std::string& bytes = Corpus(records);
  torvel::EntryList list;
  std::size_t documentSize = 0;
  for (auto _ : state) {
    torvel::ReadRIS(bytes, list);
    const std::string document = torvel::test::DocumentBytes(list, kToday);
    documentSize = document.size();
    benchmark::DoNotOptimize(document.data());
  }
  if (static_cast<int>(list.Count()) != records) state.SkipWithError("wrong number of entries");
  SetCounters(state, bytes.size(), records);
  state.counters["document_bytes"] = static_cast<double>(documentSize);
}
BENCHMARK(BM_RisToDocumentBytes)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Formatting and conversion alone, over entries read once; still counted by input size.
void BM_DocumentBytes(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  const std::string& bytes = Corpus(records);
  torvel::EntryList list;
  torvel::ReadRIS(bytes, list);
  for (auto _ : state) {
    const std::string document = torvel::test::DocumentBytes(list, kToday);
    benchmark::DoNotOptimize(document.data());
  }
  SetCounters(state, bytes.size(), records);
}
BENCHMARK(BM_DocumentBytes)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Entries read once, the list written in blocks as `torvel --to rtf|text|html` writes it; the
// three are meant to cost about the same. Counted by input size.
class CountingOutput final : public torvel::ByteOutput {
 public:
  void Write(std::string_view bytes) override { written += bytes.size(); }
  std::size_t written = 0;
};

void BM_ReferenceList(benchmark::State& state, torvel::ListFormat format) {
  const int records = static_cast<int>(state.range(0));
  const std::string& bytes = Corpus(records);
  torvel::EntryList list;
  torvel::ReadRIS(bytes, list);
  for (auto _ : state) {
    CountingOutput out;
    torvel::WriteReferenceList(list, kToday, format, out);
    benchmark::DoNotOptimize(out.written);
  }
  SetCounters(state, bytes.size(), records);
}
BENCHMARK_CAPTURE(BM_ReferenceList, rtf, torvel::ListFormat::Rtf)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReferenceList, text, torvel::ListFormat::PlainText)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReferenceList, html, torvel::ListFormat::Html)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
