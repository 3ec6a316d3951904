// SPDX-License-Identifier: MIT
#include "ui/save_file.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/test_support.h"
#include "text/error.h"

namespace torvel::ui {
namespace {

// The tests run as root, who may write anywhere; the save runs in a child process as the
// unprivileged "nobody", with writes past `fileSizeLimit` bytes failing (0: no limit).
[[noreturn]] void SaveAsOrdinaryUser(const QString& path, const std::string& bytes, rlim_t fileSizeLimit) {
  // Groups are dropped first and the group id is set before the user id, because once the process
  // is no longer root it may not change the others. Exit code 2 keeps this failure apart from a
  // failed save, which exits with 3.
  if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
    std::fputs("cannot become nobody\n", stderr);
    // _Exit ends the child at once, without running any exit handlers it inherited from the test
    // process.
    std::_Exit(2);
  }
  if (fileSizeLimit > 0) {
    std::signal(SIGXFSZ, SIG_IGN);  // fail the write instead of the process
    // The soft and hard limits are both set, so the child cannot raise its limit again.
    const rlimit limit{fileSizeLimit, fileSizeLimit};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  try {
    SaveFileBytes(path, bytes);
  } catch (const Error& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    std::_Exit(3);
  }
  std::_Exit(0);
}

// The folder is made read-only for everyone, so no temporary file can be created beside refs.rtf.
// The save must then write an existing file in place, and fails when there is no file to write
// into.
TEST(SaveFile, WritesInPlaceOnlyWhenNoTemporaryFileFitsBesideTheTarget) {
  struct Row {
    const char* label;
    bool earlierFile;
    rlim_t fileSizeLimit;
    int exitCode;
    const char* error;      // what the child reports
    const char* afterward;  // the file's content then; null: no file
  };
  // In the second row the 64-byte limit makes the 200-byte write fail part way, and the file must
  // end up holding its earlier bytes again. The third row has no file, so the child must fail with
  // the create error.
  static const Row rows[] = {
      {"own file in a locked folder is written in place", true, 0, 0, "", "the new list"},
      {"a failure in place puts the earlier content back", true, 64, 3, "error: Failed to Save Stream", "earlier list"},
      {"no file to write in place", false, 0, 3, "error: Cannot create file \"", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("refs.rtf"));
    if (row.earlierFile) {
      QFile earlier(path);
      ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
      earlier.write("earlier list");
      earlier.close();
      // Write permission for others lets the unprivileged child open the file for writing.
      ASSERT_TRUE(earlier.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                                         QFileDevice::WriteOther));
    }
    const QFileDevice::Permissions readOnly =
        QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), readOnly));
    const std::string bytes = row.fileSizeLimit > 0 ? std::string(200, 'x') : "the new list";
    // EXPECT_EXIT runs the save in a child process and matches what the child writes to stderr
    // against row.error as a regular expression.
    EXPECT_EXIT(SaveAsOrdinaryUser(path, bytes, row.fileSizeLimit), testing::ExitedWithCode(row.exitCode), row.error);
    // Owner write is given back so the folder can be listed and the temporary folder removed.
    QFile::setPermissions(dir.path(), readOnly | QFileDevice::WriteOwner);
    if (row.afterward != nullptr) {
      EXPECT_EQ(torvel::test::ReadFixture(path.toStdString()), row.afterward);
      // Only refs.rtf is there, hidden files included, so the save left nothing else behind.
      EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"refs.rtf"});
    } else {
      EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
  }
}

}  // namespace
}  // namespace torvel::ui
