// SPDX-License-Identifier: MIT
// One set of references written by hand in every input format (RIS, BibTeX, CSL-JSON, MEDLINE,
// EndNote XML), a reference of every kind each format can hold: wherever the formats hold the
// same data, the references read the same.

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "readers/bibliography.h"
#include "support/rtf_support.h"
#include "support/test_support.h"

namespace torvel {
namespace {

const std::string kInputs = std::string(TORVEL_TEST_DATA_DIR) + "/inputs/";
const Today kToday = EnglishToday(2025, 3, 7);

// The references of `file`, each numbered by its position in the RIS file (`held`, from 1).
std::vector<std::string> References(const std::string& file, InputKind expectedKind,
                                    const std::vector<std::size_t>& held) {
  EntryList list;
  const ReadResult read = LoadBibliography(kInputs + file, list);
  EXPECT_EQ(read.kind, expectedKind);
  EXPECT_TRUE(read.warnings.empty());
  EXPECT_EQ(list.Count(), held.size());
  std::vector<std::string> references;
  for (std::size_t i = 0; i < list.Count() && i < held.size(); ++i)
    references.push_back(test::ParagraphRtf(list[i], static_cast<int>(held[i]), kToday));
  return references;
}

TEST(FourWays, SameReferencesFromEachFormat) {
  std::vector<std::size_t> all(13);
  std::iota(all.begin(), all.end(), 1);
  const auto ris = References("four_ways.ris", InputKind::Ris, all);
  ASSERT_EQ(ris.size(), all.size());
  // Each file holds, in the same order, the references of the RIS file that its format can
  // hold: a journal article, a book, a chapter, a conference paper, a thesis, a report, a
  // newspaper article, a web page, a magazine article, an edited book, an encyclopedia's entry, a
  // dictionary's entry and a government document. BibTeX and CSL-JSON write the last as a
  // report, BibTeX the dictionary's entry as an encyclopedia's; MEDLINE holds only journal
  // articles, books and chapters.
  const struct {
    const char* file;
    InputKind kind;
    std::vector<std::size_t> held;
  } others[] = {
      {"four_ways.bib", InputKind::BibTeX, all},
      {"four_ways.json", InputKind::CslJson, all},
      {"four_ways.xml", InputKind::EndNoteXml, all},
      {"four_ways.nbib", InputKind::Medline, {1, 2, 3, 10}},
  };
  for (const auto& other : others) {
    SCOPED_TRACE(other.file);
    const auto refs = References(other.file, other.kind, other.held);
    for (std::size_t i = 0; i < refs.size(); ++i) {
      SCOPED_TRACE(other.held[i]);
      EXPECT_EQ(refs[i], ris[other.held[i] - 1]);
    }
  }
  // The references are whole, not equally empty.
  EXPECT_EQ(ris[0],
            "1. \\b SMITH\\b0  (J A) and \\b ROE\\b0  (R). Soil microbes and their hosts. \\i Journal of Soil "
            "Science\\i0 . 12, 3; 2020, May, p233-41.");
}

}  // namespace
}  // namespace torvel
