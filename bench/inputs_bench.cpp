// SPDX-License-Identifier: MIT
// Reading generated CSL-JSON, MEDLINE and EndNote XML corpora: the same records as the RIS
// corpus, each read from bytes in memory into entries.

#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "bench/corpus.h"
#include "readers/csl_json_reader.h"
#include "readers/endnote_xml_reader.h"
#include "readers/medline_reader.h"

namespace {

enum class Kind { CslJson, Medline, EndNoteXml };

// Generating 100,000 records takes longer than reading them: each corpus is made once.
const std::string& Corpus(Kind kind, int records) {
  static std::map<std::pair<Kind, int>, std::string> corpora;
  auto& text = corpora[{kind, records}];
  if (text.empty()) {
    text = kind == Kind::CslJson   ? torvel::bench::MakeCslJsonCorpus(records)
           : kind == Kind::Medline ? torvel::bench::MakeMedlineCorpus(records)
                                   : torvel::bench::MakeEndNoteXmlCorpus(records);
  }
  return text;
}

template <class Read>
void Measure(benchmark::State& state, Kind kind, Read read) {
  const int records = static_cast<int>(state.range(0));
  const std::string& bytes = Corpus(kind, records);
  torvel::EntryList list;
  for (auto _ : state) benchmark::DoNotOptimize(read(bytes, list));
  if (static_cast<int>(list.Count()) != records) state.SkipWithError("wrong number of entries");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * records);
}

// As a file read whole is parsed: the bytes come with the padding the JSON parser wants, so
// they are not copied (the copy is made once, outside the timing).
void BM_ReadCslJson(benchmark::State& state) {
  const std::string& corpus = Corpus(Kind::CslJson, static_cast<int>(state.range(0)));
  std::string padded = corpus;
  padded.resize(corpus.size() + torvel::kCslJsonPadding);
  Measure(state, Kind::CslJson, [&](const std::string&, torvel::EntryList& list) {
    return torvel::ParseCslJson(std::string_view(padded.data(), corpus.size()), "bench.json", list);
  });
}
BENCHMARK(BM_ReadCslJson)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_ReadMedline(benchmark::State& state) {
  Measure(state, Kind::Medline,
          [](const std::string& bytes, torvel::EntryList& list) { return torvel::ReadMedline(bytes, list); });
}
BENCHMARK(BM_ReadMedline)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_ReadEndNoteXml(benchmark::State& state) {
  Measure(state, Kind::EndNoteXml, [](const std::string& bytes, torvel::EntryList& list) {
    return torvel::ReadEndNoteXml(bytes, "bench.xml", list);
  });
}
BENCHMARK(BM_ReadEndNoteXml)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
