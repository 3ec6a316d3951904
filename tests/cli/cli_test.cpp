// SPDX-License-Identifier: MIT
// The torvel command driven as a user runs it: arguments, streams, exit statuses.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/options.h"
#include "support/cases.h"
#include "support/test_support.h"

namespace torvel {
namespace {

namespace fs = std::filesystem;

struct Result {
  int status;
  std::string out, err;
};

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("torvel-cli-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Arguments are the tests' own, so single quotes are enough for the shell.
  Result Run(const std::string& args) {
    const auto out = dir_ / "stdout", err = dir_ / "stderr";
    const std::string cmd = std::string("'") + TORVEL_EXE + "' " + args + " >'" + out.string() +
                            "' 2>'" + err.string() + "' </dev/null";
    const int raw = std::system(cmd.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(out), Slurp(err)};
  }
  static std::string Fixture(const std::string& name) {
    return std::string(TORVEL_TEST_DATA_DIR) + "/files/" + name;
  }
  fs::path dir_;
};

TEST_F(CliTest, HelpAndVersionSucceedAndUsageErrorsExitTwo) {
  const auto help = Run("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--to"), std::string::npos);
  const auto version = Run("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("torvel ", 0), 0u) << version.out;
  EXPECT_EQ(Run("").status, 2);
  EXPECT_EQ(Run("--to pdf x.ris").status, 2);
  EXPECT_EQ(Run("--today 2024-13-01 x.ris").status, 2);
  EXPECT_EQ(Run("--bogus x.ris").status, 2);
}

TEST_F(CliTest, JsonDumpsTheRecordsAsStored) {
  const auto r = Run("--to json '" + Fixture("two_authors.ris") + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "[\n"
            "  {\"AU\": [\"Public, Jane\", \"Roe, Richard\"], \"ER\": [\"\"], "
            "\"TI\": [\"A \\\"quoted\\\" title that goes on\"], \"TY\": [\"JOUR\"]}\n"
            "]\n");
}

TEST_F(CliTest, FileErrorsGoToStandardErrorWithStatusOne) {
  const std::string missing = (dir_ / "missing.ris").string();
  const auto r = Run("'" + missing + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "torvel: Cannot open file \"" + missing + "\". No such file or directory\n");

  const auto bib = Run("'" + (dir_ / "missing.bib").string() + "'");
  EXPECT_EQ(bib.err, "torvel: The specified file was not found\n");

  std::ofstream(dir_ / "latin1.ris", std::ios::binary) << "TY  - JOUR\nTI  - Caf\xE9\nER  - \n";
  const auto bad = Run("'" + (dir_ / "latin1.ris").string() + "'");
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err, "torvel: No mapping for the Unicode character exists in the target multi-byte code page\n");
}

TEST_F(CliTest, EncodingOptionReadsALegacyCodePage) {
  const auto file = (dir_ / "latin1.ris").string();
  std::ofstream(file, std::ios::binary) << "TY  - JOUR\nTI  - Caf\xE9\nER  - \n";
  const auto r = Run("--encoding ISO-8859-1 --to text '" + file + "'");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "1. . Caf\xC3\xA9. . .\n");
  const auto unknown = Run("--encoding Klingon '" + file + "'");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.out, "");
  EXPECT_EQ(unknown.err, "torvel: --encoding: unknown code page \"Klingon\"\n");
}

TEST_F(CliTest, NoRecordsIsAnErrorButJsonStillPrintsTheEmptyArray) {
  const auto json = Run("--to json '" + Fixture("empty_records.ris") + "'");
  EXPECT_EQ(json.status, 1);
  EXPECT_EQ(json.out, "[]\n");
  EXPECT_EQ(json.err, "torvel: No RIS records were found.\n");
  const auto rtf = Run("'" + Fixture("empty_records.ris") + "'");
  EXPECT_EQ(rtf.status, 1);
  EXPECT_EQ(rtf.out, "");
  const auto bib = Run("--from bibtex '" + Fixture("empty_records.ris") + "'");
  EXPECT_EQ(bib.err, "torvel: No BibTeX records were found.\n");
}

TEST_F(CliTest, WarningsNameFileAndLineAndTheListIsStillWritten) {
  const auto file = (dir_ / "cut.ris").string();
  std::ofstream(file, std::ios::binary) << "TY  - JOUR\nTI  - One\nER  - \n\nTY  - JOUR\nTI  - Two\n";
  const auto r = Run("--to text '" + file + "'");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "1. . One. . .\n2. . Two. . .\n");
  EXPECT_EQ(r.err, "torvel: " + file + ":5: warning: the file ends inside this record: it has no \"ER\" line\n");
  const auto quiet = Run("--quiet --to text '" + file + "'");
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.out, r.out);
  EXPECT_EQ(quiet.err, "");
}

TEST_F(CliTest, OutputFileIsReplacedWhole) {
  const auto out = dir_ / "refs.rtf";
  std::ofstream(out) << "previous contents";
  const auto r = Run("--today 2025-03-07 -o '" + out.string() + "' '" + Fixture("two_authors.ris") + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(Slurp(out), Run("--today 2025-03-07 '" + Fixture("two_authors.ris") + "'").out);
  EXPECT_EQ(Slurp(out).rfind("{\\rtf1", 0), 0u);

  const auto failed = Run("-o '" + (dir_ / "no/such/dir.rtf").string() + "' '" + Fixture("two_authors.ris") + "'");
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.err.rfind("torvel: Cannot create file", 0), 0u) << failed.err;
}

TEST_F(CliTest, TextShowsEveryWorkedReferenceExactly) {
  for (const test::Case& c : test::ReadCases(std::string(TORVEL_TEST_DATA_DIR) + "/cases/shown_as.txt")) {
    testing::ScopedTrace trace(c.file.c_str(), c.line, c.heading);
    // Earlier records give the case its reference number.
    std::string ris;
    for (int i = 1; i < std::stoi(c.Attribute("number", "1")); ++i) ris += "TY  - JOUR\nTI  - filler\nER  - \n";
    ris += c.input;
    const auto file = dir_ / "case.ris";
    std::ofstream(file, std::ios::binary) << ris;
    const auto r = Run("--to text --today 2025-03-07 '" + file.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_FALSE(r.out.empty());
    const std::string body = r.out.substr(0, r.out.size() - 1);  // the last line's "\n"
    EXPECT_EQ(body.substr(body.rfind('\n') + 1), c.Expected());
  }
}

TEST_F(CliTest, HtmlIsAStandalonePageOfTheSameReferences) {
  const auto r = Run("--to html --today 2025-03-07 '" + std::string(TORVEL_EXAMPLES_DIR) + "/sample.ris'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("<meta charset=\"utf-8\">"), std::string::npos) << r.out.substr(0, 300);
  EXPECT_NE(r.out.find("<b>DVOŘÁK</b>"), std::string::npos);
  EXPECT_NE(r.out.find("<i>Journal of Soil Studies</i>"), std::string::npos);
}

TEST(CliOptions, TodayOptionTakesIsoDatesOnly) {
  const auto t = cli::ParseTodayOption("2025-03-07");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->year, 2025);
  EXPECT_EQ(t->month, 3);
  EXPECT_EQ(t->day, 7);
  EXPECT_EQ(t->monthAbbrev, u"Mar");
  for (const char* bad : {"2025-3-7", "2025-03-07x", "07-03-2025", "2025-00-10", "2025-02-32", ""})
    EXPECT_FALSE(cli::ParseTodayOption(bad)) << bad;
}

}  // namespace
}  // namespace torvel
