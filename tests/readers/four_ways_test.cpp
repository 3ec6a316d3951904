// SPDX-License-Identifier: MIT
// One small set of references written by hand four ways (RIS, CSL-JSON, MEDLINE, EndNote XML):
// wherever the formats hold the same data, the references read the same.

#include <gtest/gtest.h>

#include <string>

#include "readers/bibliography.h"
#include "support/rtf_support.h"
#include "support/test_support.h"

namespace torvel {
namespace {

const std::string kInputs = std::string(TORVEL_TEST_DATA_DIR) + "/inputs/";
const Today kToday = EnglishToday(2025, 3, 7);

std::vector<std::string> References(const std::string& file, InputKind expectedKind) {
  EntryList list;
  const ReadResult read = LoadBibliography(kInputs + file, list);
  EXPECT_EQ(read.kind, expectedKind);
  EXPECT_TRUE(read.warnings.empty());
  std::vector<std::string> references;
  for (std::size_t i = 0; i < list.Count(); ++i)
    references.push_back(test::ParagraphRtf(list[i], static_cast<int>(i) + 1, kToday));
  return references;
}

TEST(FourWays, SameReferencesFromEachFormat) {
  const auto ris = References("four_ways.ris", InputKind::Ris);
  ASSERT_EQ(ris.size(), 8u);
  // Journal article, book and chapter: MEDLINE holds no other kinds.
  const std::pair<const char*, InputKind> others[] = {{"four_ways.json", InputKind::CslJson},
                                                      {"four_ways.xml", InputKind::EndNoteXml},
                                                      {"four_ways.nbib", InputKind::Medline}};
  for (const auto& [file, kind] : others) {
    SCOPED_TRACE(file);
    const auto refs = References(file, kind);
    ASSERT_EQ(refs.size(), kind == InputKind::Medline ? 3u : ris.size());
    for (std::size_t i = 0; i < refs.size(); ++i) {
      SCOPED_TRACE(i + 1);
      EXPECT_EQ(refs[i], ris[i]);
    }
  }
  // The references are whole, not equally empty.
  EXPECT_EQ(ris[0],
            "1. \\b SMITH\\b0  (J A) and \\b ROE\\b0  (R). Soil microbes and their hosts. \\i Journal of Soil "
            "Science\\i0 . 12, 3; 2020, May, p233-41.");
}

}  // namespace
}  // namespace torvel
