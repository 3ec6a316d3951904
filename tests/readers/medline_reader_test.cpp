// SPDX-License-Identifier: MIT
#include "readers/medline_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "reader_test_support.h"
#include "text/error.h"
#include "text/utf8.h"

namespace torvel {
namespace {

using test::Dump;

// Reads `text` into a fresh list and checks that the count ReadMedline returns equals the number
// of entries stored, so every case compares one Dump string; `warnings` is handed through as
// given.
std::string Read(const std::string& text, std::vector<ReadWarning>* warnings = nullptr) {
  EntryList list;
  const int n = ReadMedline(text, list, warnings);
  EXPECT_EQ(n, static_cast<int>(list.Count()));
  return Dump(list);
}

// One mapping case; the loop puts "PMID- 1\n" in front of `record`, which is why every expected
// line ends with AN=[1] from that PMID.
struct Row {
  const char* label;
  std::string record;  ///< the lines after "PMID- 1"
  std::string expected;
};

// The expected lines show the mapping: FAU is kept over AU when both name the same person, PG
// "233-41" splits into SP=[233] and EP=[41], and DP "2020 May 12" becomes Y1=[2020/05/12]. A range
// of months keeps only the first (Jan-Feb gives 2018/01), and a season keeps only the year. A lone
// AU such as "Smith JA" is spelled out as "Smith, J. A.", and a CN group name gets a trailing
// comma.
TEST(MedlineReader, MapsFieldsToRisTags) {
  const Row rows[] = {
      {"journal article",
       "OWN - NLM\nTI  - Soil microbes and\n      their hosts.\nPG  - 233-41\nDP  - 2020 May 12\n"
       "FAU - Smith, John A\nAU  - Smith JA\nFAU - Roe, Rita\nAU  - Roe R\nPT  - Journal Article\n"
       "TA  - J Soil\nJT  - Journal of soil\nVI  - 57\nIP  - 5\nAB  - Short.\n",
       "TY=[JOUR] AU=[Smith, John A] AU=[Roe, Rita] TI=[Soil microbes and their hosts.] JO=[Journal of soil] "
       "J2=[J Soil] VL=[57] IS=[5] SP=[233] EP=[41] Y1=[2020/05/12] AB=[Short.] AN=[1]\n"},
      {"short names without full ones",
       "AU  - Smith JA\nAU  - van der Berg H\nAU  - Doe J Jr\nAU  - Plato\nCN  - WHO Study Group\n",
       "TY=[GEN] AU=[Smith, J. A.] AU=[van der Berg, H.] AU=[Doe, J., Jr] AU=[Plato] AU=[WHO Study Group,] AN=[1]\n"},
      {"the abbreviation is the journal's short name", "TA  - J Soil\n", "TY=[JOUR] J2=[J Soil] AN=[1]\n"},
      {"a season", "DP  - 2019 Spring\n", "TY=[GEN] Y1=[2019] AN=[1]\n"},
      {"two months", "DP  - 2018 Jan-Feb\n", "TY=[GEN] Y1=[2018/01] AN=[1]\n"},
      {"a year", "DP  - 2017\n", "TY=[GEN] Y1=[2017] AN=[1]\n"},
      {"a date without a year stays as written", "DP  - undated\n", "TY=[GEN] Y1=[undated] AN=[1]\n"},
      {"the DOI among the article's identifiers",
       "PT  - Journal Article\nTI  - T\nLID - e1234 [pii]\nAID - S0001 [pii]\nAID - 10.1000/abc [doi]\n",
       "TY=[JOUR] TI=[T] AN=[1] DO=[10.1000/abc] UR=[https://doi.org/10.1000/abc]\n"},
      {"the location identifier's DOI when no AID has one", "TI  - T\nLID - 10.1000/def [doi]\n",
       "TY=[GEN] TI=[T] AN=[1] DO=[10.1000/def] UR=[https://doi.org/10.1000/def]\n"},
      {"a record of identifiers alone is the page its DOI names",
       "PT  - Journal Article\nAID - S0001 [pii]\nAID - 10.1000/abc [doi]\n",
       "TY=[ELEC] AN=[1] DO=[10.1000/abc] UR=[https://doi.org/10.1000/abc]\n"},
      {"a record of identifiers alone without a DOI is its PubMed page", "PT  - Journal Article\n",
       "TY=[ELEC] AN=[1] UR=[https://pubmed.ncbi.nlm.nih.gov/1/]\n"},
      {"book: its title from BTI, publisher and place",
       "BTI - Gene Reviews\nPB  - University Press\nPL  - Seattle (WA)\nDP  - 1993\nFED - Adam, Margaret P\n"
       "ED  - Adam MP\nEN  - 2nd\nISBN- 978-1\nPT  - Book\n",
       "TY=[BOOK] A2=[Adam, Margaret P] Y1=[1993] PB=[University Press] ET=[2nd] SN=[978-1] AN=[1] TI=[Gene Reviews] "
       "CY=[Seattle (WA)]\n"},
      {"chapter: a record with BTI and TI",
       "BTI - Gene Reviews\nTI  - Alport Syndrome\nAU  - Kashtan CE\nED  - Adam MP\nPL  - Seattle\n"
       "PT  - Review\n",
       "TY=[CHAP] AU=[Kashtan, C. E.] A2=[Adam, M. P.] TI=[Alport Syndrome] T2=[Gene Reviews] AN=[1] CY=[Seattle]\n"},
      {"chapter: its publication type without a book title", "PT  - Book Chapter\nTI  - C\n",
       "TY=[CHAP] TI=[C] AN=[1]\n"},
      {"the place of a journal is not printed", "PT  - Journal Article\nPL  - England\n", "TY=[JOUR] AN=[1]\n"},
      {"newspaper article", "PT  - Newspaper Article\nTI  - N\n", "TY=[NEWS] TI=[N] AN=[1]\n"},
      {"other types by their journal", "PT  - Comment\nJT  - Lancet\n", "TY=[JOUR] JO=[Lancet] AN=[1]\n"},
      {"other types without a journal", "PT  - Dataset\nTI  - D\n", "TY=[GEN] TI=[D] AN=[1]\n"},
      {"unknown tags and their continuations are passed over",
       "MH  - Soil/*microbiology\n      more\nTI  - T\nSO  - J Soil. 2020;57(5):233-41.\n", "TY=[GEN] TI=[T] AN=[1]\n"},
  };
  // Every row, including the ones with unknown tags such as MH and SO, must read without a single
  // warning.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    std::vector<ReadWarning> warnings;
    EXPECT_EQ(Read("PMID- 1\n" + row.record, &warnings), row.expected);
    EXPECT_TRUE(warnings.empty());
  }
}

// Line ends and the byte-order mark as the RIS reader takes them; records start at "PMID- ".
TEST(MedlineReader, LinesAndRecords) {
  // Each input shape below must give these same two entries; the indented "title" line joins the
  // title with one space.
  const std::string expected = "TY=[GEN] TI=[A long title] AN=[1]\nTY=[GEN] TI=[B] AN=[2]\n";
  // clang-format off
  const struct {
    const char* label;
    std::string text;
  } rows[] = {
      {"LF", "PMID- 1\nTI  - A long\n      title\n\nPMID- 2\nTI  - B\n"},
      {"CR LF", "PMID- 1\r\nTI  - A long\r\n      title\r\n\r\nPMID- 2\r\nTI  - B\r\n"},
      {"CR", "PMID- 1\rTI  - A long\r      title\r\rPMID- 2\rTI  - B"},
      {"byte-order mark", "\xEF\xBB\xBFPMID- 1\nTI  - A long\n      title\nPMID- 2\nTI  - B"},
      {"text before the first record", "Search results\nTI  - ignored\nPMID- 1\nTI  - A long\n      title\n"
                                       "PMID- 2\nTI  - B\n"},
      {"exports joined with their byte-order marks",
       "\xEF\xBB\xBFPMID- 1\nTI  - A long\n      title\n\n\xEF\xBB\xBFPMID- 2\nTI  - B\n"},
      {"an empty export (its mark alone) joined before others",
       "\xEF\xBB\xBF\xEF\xBB\xBFPMID- 1\nTI  - A long\n      title\n\n\xEF\xBB\xBF\xEF\xBB\xBFPMID- 2\nTI  - B\n"},
      {"no blank after the hyphen of a known tag", "PMID-1\nTI  -A long\n      title\nPMID-2\nTI  -B\n"},
  };
  // clang-format on
  for (const auto& row : rows) {
    // The label names the failing shape in the test output.
    SCOPED_TRACE(row.label);
    EXPECT_EQ(Read(row.text), expected);
  }
  // Empty input, a byte-order mark alone and a RIS record all give no entries, because none of
  // them holds a "PMID-" line to open a record.
  EXPECT_EQ(Read(""), "");
  EXPECT_EQ(Read("\xEF\xBB\xBF"), "");
  EXPECT_EQ(Read("TY  - JOUR\nER  - \n"), "");
}

// A line that is neither tagged nor indented is not lost: it joins the value before it, and one
// warning names its line.
TEST(MedlineReader, WarnsAboutLinesOfNoKnownShape) {
  std::vector<ReadWarning> warnings;
  EXPECT_EQ(Read("PMID- 1\nTI  - A title\nnot indented\nAB  - x\n", &warnings),
            "TY=[GEN] TI=[A title not indented] AB=[x] AN=[1]\n");
  ASSERT_EQ(warnings.size(), 1u);
  // Lines count from 1: "not indented" is the third line of the input.
  EXPECT_EQ(warnings[0].line, 3u);
  EXPECT_EQ(warnings[0].message,
            "a line that is neither \"TAG - value\" nor indented: read as more of the value before");
  // What stands before the first record is said once.
  warnings.clear();
  // Three lines stand before the record, yet the entries match a bare record and only one warning
  // is given.
  EXPECT_EQ(Read("\nSearch results\nTI  - lost\n\rPMID- 1\n", &warnings), Read("PMID- 1\n"));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], (ReadWarning{2, "text before the first \"PMID-\" line belongs to no record: left out"}));
}

// FailureOf seeds one entry and checks that the throw leaves the list empty; a lone \xE9 byte is
// not well-formed UTF-8.
TEST(MedlineReader, RefusesIllFormedUtf8) {
  EXPECT_EQ(test::FailureOf([](EntryList& list) { ReadMedline("PMID- 1\nTI  - caf\xE9\n", list); }),
            kDecodeErrorMessage);
}

}  // namespace
}  // namespace torvel
