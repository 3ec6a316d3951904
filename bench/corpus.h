// SPDX-License-Identifier: MIT
#pragma once
// Realistic bibliography corpora, generated deterministically for benchmarks and whole-process runs.

#include <string>

namespace torvel::bench {

/// Line ends of a generated corpus.
enum class LineEnds { Lf, CrLf };

/// `records` RIS records as UTF-8, about 470 bytes each: types JOUR BOOK CHAP CONF THES RPRT
/// NEWS ELEC, 1-8 authors (some non-ASCII and CJK), editors of chapters, keywords, abstracts,
/// titles and abstracts sometimes continued on indented untagged lines. Same text on every call.
std::string MakeRisCorpus(int records, LineEnds lineEnds = LineEnds::Lf);

/// The same records as BibTeX, about 510 bytes each: @article ... @misc, "and"-joined names,
/// TeX accents in some, {protected} capitals, quoted values, month macros, pages with "--".
std::string MakeBibTeXCorpus(int records, LineEnds lineEnds = LineEnds::Lf);

/// The same records as a CSL-JSON array, about 900 bytes each, laid out as Zotero exports
/// them: one field per line, names as family/given objects, dates as "date-parts".
std::string MakeCslJsonCorpus(int records);

/// The same records as PubMed's MEDLINE text, about 1,100 bytes each: journal articles with
/// the administrative fields PubMed writes, books and chapters with BTI; long values wrapped.
std::string MakeMedlineCorpus(int records, LineEnds lineEnds = LineEnds::Lf);

/// The same records as EndNote XML, about 2,300 bytes each: every value in EndNote's <style>
/// runs, one record per line.
std::string MakeEndNoteXmlCorpus(int records);

}  // namespace torvel::bench
