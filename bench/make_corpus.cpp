// SPDX-License-Identifier: MIT
// torvel_make_corpus: writes a generated corpus to stdout for whole-process runs.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bench/corpus.h"

// Checks a format name, a record count and an optional third argument "--crlf", then writes that
// generated corpus to stdout. It exits with 2 and a usage line on any bad argument, and with 1 if
// writing or flushing fails.
int main(int argc, char** argv) {
  using namespace torvel::bench;
  const std::string_view format = argc > 1 ? argv[1] : "";
  const bool crlf = argc > 3 && std::string_view(argv[3]) == "--crlf";
  char* end = nullptr;
  const long records = argc > 2 ? std::strtol(argv[2], &end, 10) : -1;
  const bool known =
      format == "ris" || format == "bibtex" || format == "csljson" || format == "medline" || format == "endnotexml";
  // The strtol end pointer rejects a count with no digits or with trailing characters such as
  // "10x". The argc limit allows a fourth argument only when it is "--crlf".
  if (!known || end == argv[2] || *end != '\0' || records < 0 || records > 10'000'000 || argc > (crlf ? 4 : 3)) {
    std::fputs("usage: torvel_make_corpus ris|bibtex|csljson|medline|endnotexml RECORDS [--crlf] > FILE\n", stderr);
    return 2;
  }
  const auto lineEnds = crlf ? LineEnds::CrLf : LineEnds::Lf;
  // Safe to narrow, since the count was limited to 0..10,000,000 above.
  const int n = static_cast<int>(records);
  const std::string text = format == "ris"       ? MakeRisCorpus(n, lineEnds)
                           : format == "bibtex"  ? MakeBibTeXCorpus(n, lineEnds)
                           : format == "csljson" ? MakeCslJsonCorpus(n)
                           : format == "medline" ? MakeMedlineCorpus(n, lineEnds)
                                                 : MakeEndNoteXmlCorpus(n);
  // The flush is checked because buffered write errors may only appear there.
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    std::perror("torvel_make_corpus");
    return 1;
  }
  return 0;
}
