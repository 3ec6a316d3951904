// SPDX-License-Identifier: MIT
// torvel_make_corpus: writes a generated corpus to stdout for whole-process runs.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bench/corpus.h"

int main(int argc, char** argv) {
  using namespace torvel::bench;
  const std::string_view format = argc > 1 ? argv[1] : "";
  const bool crlf = argc > 3 && std::string_view(argv[3]) == "--crlf";
  char* end = nullptr;
  const long records = argc > 2 ? std::strtol(argv[2], &end, 10) : -1;
  if ((format != "ris" && format != "bibtex") || end == argv[2] || *end != '\0' || records < 0 ||
      records > 10'000'000 || argc > (crlf ? 4 : 3)) {
    std::fputs("usage: torvel_make_corpus ris|bibtex RECORDS [--crlf] > FILE\n", stderr);
    return 2;
  }
  const auto lineEnds = crlf ? LineEnds::CrLf : LineEnds::Lf;
  const int n = static_cast<int>(records);
  const std::string text = format == "ris" ? MakeRisCorpus(n, lineEnds) : MakeBibTeXCorpus(n, lineEnds);
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    std::perror("torvel_make_corpus");
    return 1;
  }
  return 0;
}
