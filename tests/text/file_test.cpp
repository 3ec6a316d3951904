// SPDX-License-Identifier: MIT
#include "text/file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "support/test_support.h"
#include "text/error.h"

namespace torvel {
namespace {

namespace fs = std::filesystem;

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("torvel-file-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  static std::string MessageOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const Error& e) {
      return e.what();
    }
    return "no error";
  }
  fs::path dir_;
};

TEST_F(FileTest, ReadsWholeFilesWithBlanksAndNonAsciiInTheirNames) {
  const std::string path = Path("my refs é.ris");
  std::ofstream(path, std::ios::binary) << std::string("TY  - JOUR\r\n\0x", 14);
  EXPECT_EQ(ReadWholeFile(path), std::string("TY  - JOUR\r\n\0x", 14));
  std::ofstream(Path("empty.ris"), std::ios::binary);
  EXPECT_EQ(ReadWholeFile(Path("empty.ris")), "");
}

TEST_F(FileTest, OpenFailuresNameThePathAndTheReason) {
  const std::string missing = Path("missing.ris");
  EXPECT_EQ(MessageOf([&] { ReadWholeFile(missing); }),
            "Cannot open file \"" + missing + "\". No such file or directory");
  EXPECT_EQ(MessageOf([&] { ReadWholeFile(dir_.string()); }),
            "Cannot open file \"" + dir_.string() + "\". Is a directory");
  try {
    ReadWholeFile(Path("nofolder/x.bib"));
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(e.Errno(), ENOENT);  // the readers word it by their kind
    EXPECT_EQ(e.Path(), Path("nofolder/x.bib"));
  }
}

TEST_F(FileTest, RelativePathsAreReportedInFull) {
  const auto cwd = fs::current_path();
  fs::current_path(dir_);
  const std::string message = MessageOf([] { ReadWholeFile("gone.ris"); });
  fs::current_path(cwd);
  EXPECT_EQ(message, "Cannot open file \"" + Path("gone.ris") + "\". No such file or directory");
}

TEST_F(FileTest, RefusesFilesAboveTwoGigabytesWithoutReadingThem) {
  const std::string path = Path("huge.bib");
  { std::ofstream(path, std::ios::binary); }
  fs::resize_file(path, kMaxFileSize + 1);  // sparse: no disk is used
  try {
    ReadWholeFile(path);
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(e.Errno(), EFBIG);
  }
}

TEST_F(FileTest, AtomicWriteReplacesWholeFilesAndReportsFailures) {
  const std::string path = Path("out.rtf");
  std::ofstream(path) << "old contents that are longer";
  WriteFileAtomically(path, "new");
  EXPECT_EQ(ReadWholeFile(path), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);  // no temp left

  const std::string bad = Path("nofolder/out.rtf");
  EXPECT_EQ(MessageOf([&] { WriteFileAtomically(bad, "x"); }),
            "Cannot create file \"" + bad + "\". No such file or directory");
}

}  // namespace
}  // namespace torvel
