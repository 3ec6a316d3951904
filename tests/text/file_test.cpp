// SPDX-License-Identifier: MIT
#include "text/file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>

#include "support/test_support.h"
#include "text/error.h"

namespace torvel {
namespace {

namespace fs = std::filesystem;
using test::ReadWholeFile;
using test::WriteFileAtomically;

// Each test works in a folder named after the process id under the temporary directory. SetUp
// creates it and TearDown removes it with everything inside.
class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("torvel-file-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // MessageOf runs f and returns the what() of a thrown Error, or "no error" when nothing is
  // thrown. Other exception types pass through and fail the test.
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
  // The explicit length of 14 keeps the embedded NUL and the x after it, which the C-string
  // constructor would cut off.
  std::ofstream(path, std::ios::binary) << std::string("TY  - JOUR\r\n\0x", 14);
  EXPECT_EQ(ReadWholeFile(path), std::string("TY  - JOUR\r\n\0x", 14));
  // This creates an empty file; the temporary stream is closed at the end of the statement.
  std::ofstream(Path("empty.ris"), std::ios::binary);
  EXPECT_EQ(ReadWholeFile(Path("empty.ris")), "");
}

// Messages take the form Cannot open file "path". followed by the system's reason text, both for a
// missing file and for a directory.
TEST_F(FileTest, OpenFailuresNameThePathAndTheReason) {
  const std::string missing = Path("missing.ris");
  EXPECT_EQ(MessageOf([&] { ReadWholeFile(missing); }),
            "Cannot open file \"" + missing + "\". No such file or directory");
  EXPECT_EQ(MessageOf([&] { ReadWholeFile(dir_.string()); }),
            "Cannot open file \"" + dir_.string() + "\". Is a directory");
  // Apart from the message, FileError carries the raw errno and the path as given.
  try {
    ReadWholeFile(Path("nofolder/x.bib"));
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(e.Errno(), ENOENT);  // the readers word it by their kind
    EXPECT_EQ(e.Path(), Path("nofolder/x.bib"));
  }
}

// The path given is relative to the changed working directory, yet the message shows it absolute.
// The working directory is restored before the check, so a failure does not leave it changed.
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
  // The file is resized to one byte past kMaxFileSize. Reading must refuse it with EFBIG.
  fs::resize_file(path, kMaxFileSize + 1);  // sparse: no disk is used
  try {
    ReadWholeFile(path);
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(e.Errno(), EFBIG);
  }
}

TEST_F(FileTest, AtomicWriteReplacesWholeFilesAndReportsFailures) {
  // Replacing a longer file with a shorter text must leave exactly the new bytes, with no tail of
  // the old contents.
  const std::string path = Path("out.rtf");
  std::ofstream(path) << "old contents that are longer";
  WriteFileAtomically(path, "new");
  EXPECT_EQ(ReadWholeFile(path), "new");
  // A count of one entry shows that no temporary file stays beside the target.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);  // no temp left

  // A missing parent folder fails at creation and is reported as "Cannot create file".
  const std::string bad = Path("nofolder/out.rtf");
  EXPECT_EQ(MessageOf([&] { WriteFileAtomically(bad, "x"); }),
            "Cannot create file \"" + bad + "\". No such file or directory");
}

TEST_F(FileTest, FilesThatChangeSizeWhileReadFail) {
  // The file is two 64 KiB blocks. After the first block is read, the file is either extended by
  // four bytes or cut to 64 KiB plus 10. Either way the remaining reads must end in the
  // changed-size error.
  const std::string path = Path("moving.ris");
  const std::string block(65536, 'x');
  for (const bool grow : {false, true}) {
    SCOPED_TRACE(grow ? "grown" : "cut");
    { std::ofstream(path, std::ios::binary) << block << block; }
    InputFile file(path);
    std::string buffer(block.size(), '\0');
    // The first read fills the whole buffer while the file still has its original size.
    ASSERT_EQ(file.Read(buffer.data(), buffer.size()), block.size());
    if (grow) {
      std::ofstream(path, std::ios::binary | std::ios::app) << "more";
    } else {
      fs::resize_file(path, block.size() + 10);
    }
    const std::string message = MessageOf([&] {
      while (file.Read(buffer.data(), buffer.size()) > 0) {
      }
    });
    EXPECT_EQ(message, "Cannot read file \"" + path + "\". It changed size while it was read.");
  }
}

// A stream has no size to refuse it by: it is refused as it passes the limit, never read whole.
TEST_F(FileTest, StreamsAreRefusedAsTheyPassTheLimit) {
  // The writer thread sends 1 MiB blocks of zeros until it has passed the limit by a block. The
  // reader takes 256 KiB at a time. It must get EFBIG having counted at most the limit and more
  // than the limit less one buffer, so the refusal comes within the last buffer.
  const std::string fifo = Path("stream");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // SIGPIPE is ignored so that once the reader closes the FIFO, the writer's write returns an
  // error, ending its loop, instead of killing the process.
  const auto oldPipe = std::signal(SIGPIPE, SIG_IGN);
  auto writer = std::async(std::launch::async, [&] {
    // Opening a FIFO for writing blocks until the InputFile below opens the read end.
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    const std::string block(1 << 20, '\0');
    std::uint64_t sent = 0;
    while (sent <= kMaxFileSize + block.size()) {
      const ssize_t n = ::write(fd, block.data(), block.size());
      if (n <= 0) break;
      sent += static_cast<std::uint64_t>(n);
    }
    ::close(fd);
  });
  std::uint64_t got = 0;
  int err = 0;
  {
    InputFile file(fifo);
    // A FIFO has no size, so Size() gives no value.
    EXPECT_FALSE(file.Size());
    std::string buffer(1 << 18, '\0');
    try {
      for (std::size_t n; (n = file.Read(buffer.data(), buffer.size())) > 0;) got += n;
    } catch (const FileError& e) {
      err = e.Errno();
    }
  }
  // writer.get() comes after the block that destroys the InputFile. The writer only stops when its
  // writes fail on the closed read end or when it has sent everything.
  writer.get();
  std::signal(SIGPIPE, oldPipe);
  EXPECT_EQ(err, EFBIG);
  EXPECT_LE(got, kMaxFileSize);
  EXPECT_GT(got, kMaxFileSize - (1 << 18));
}

// Names in messages: nothing in them can end the message's line or pass for its own quote.
TEST_F(FileTest, NamesInMessagesAreQuotedWithEscapes) {
  const struct {
    std::string name, quoted, leading;  // QuotedName; MessageName
  } rows[] = {
      {"refs.ris", "\"refs.ris\"", "refs.ris"},
      {"caf\xC3\xA9 \xE6\x97\xA5.bib", "\"caf\xC3\xA9 \xE6\x97\xA5.bib\"", "caf\xC3\xA9 \xE6\x97\xA5.bib"},
      {"a\nb\tc\rd\x1B[2K", "\"a\\nb\\tc\\rd\\x1B[2K\"", "\"a\\nb\\tc\\rd\\x1B[2K\""},
      {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\"", "say \"hi\"\\"},
      {"\"quoted\"", "\"\\\"quoted\\\"\"", "\"\\\"quoted\\\"\""},
      {"c1 \xC2\x85 sep \xE2\x80\xA8\xE2\x80\xA9 del \x7F", "\"c1 \\u0085 sep \\u2028\\u2029 del \\x7F\"",
       "\"c1 \\u0085 sep \\u2028\\u2029 del \\x7F\""},
      {"latin1 \xE9 cut \xE6\x97 overlong \xC0\xAF", "\"latin1 \\xE9 cut \\xE6\\x97 overlong \\xC0\\xAF\"",
       "\"latin1 \\xE9 cut \\xE6\\x97 overlong \\xC0\\xAF\""},
      {"", "\"\"", "\"\""},
      {"-", "\"-\"", "standard input"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(QuotedName(row.name), row.quoted);
    EXPECT_EQ(MessageName(row.name), row.leading);
  }
  // OneLine escapes only what could break the line; quotes and backslashes stay as written.
  EXPECT_EQ(OneLine("a \"b\" \\ c\nd"), "a \"b\" \\ c\\nd");
}

TEST_F(FileTest, DetailNamesTheFileAndWhereInIt) {
  // FileDetail quotes the path and adds ", byte offset N" when an offset is given. For "-" it
  // starts the sentence with "Standard input".
  EXPECT_EQ(FileDetail(Path("a.bib")), "File \"" + Path("a.bib") + "\".");
  EXPECT_EQ(FileDetail(Path("a.bib"), 26), "File \"" + Path("a.bib") + "\", byte offset 26.");
  EXPECT_EQ(FileDetail("-", 0), "Standard input, byte offset 0.");
}

// ModeOf returns the permission bits with setuid, setgid and sticky as octal text, so 0644 gives
// "644". It uses lstat, so it reports a symlink's own mode, and returns "missing" when lstat
// fails.
std::string ModeOf(const fs::path& p) {
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0) return "missing";
  std::ostringstream s;
  s << std::oct << (st.st_mode & 07777);
  return s.str();
}

// Every kind of output target, each in its own folder: what a write of "new" gives, or the
// reason it is refused, and what must hold afterwards.
TEST_F(FileTest, OutputTargetsAreReplacedWrittenOrRefused) {
  // Each row builds its target inside its own folder d and returns the path to write. An empty
  // refusal means the write must succeed; otherwise it is the reason expected after the quoted
  // absolute path. check then verifies the folder's state.
  const struct Row {
    const char* label;
    std::function<std::string(const fs::path& d)> make;  // returns the path given
    std::string refusal;                                 // empty: written
    std::function<void(const fs::path& d)> check;
  } rows[] = {
      {"new file", [](const fs::path& d) { return (d / "out.rtf").string(); }, "",
       [](const fs::path& d) { EXPECT_EQ(ReadWholeFile((d / "out.rtf").string()), "new"); }},
      {"private file keeps 0600",
       [](const fs::path& d) {
         std::ofstream(d / "out.rtf") << "old";
         // The old file is narrowed to owner read and write only, and the replaced file must keep
         // that mode.
         fs::permissions(d / "out.rtf", fs::perms::owner_read | fs::perms::owner_write);
         return (d / "out.rtf").string();
       },
       "", [](const fs::path& d) { EXPECT_EQ(ModeOf(d / "out.rtf"), "600"); }},
      {"shared file keeps 0644",
       [](const fs::path& d) {
         std::ofstream(d / "out.rtf") << "old";
         ::chmod((d / "out.rtf").c_str(), 0644);
         return (d / "out.rtf").string();
       },
       "", [](const fs::path& d) { EXPECT_EQ(ModeOf(d / "out.rtf"), "644"); }},
      {"symlink to a file",
       [](const fs::path& d) {
         fs::create_directory(d / "real");
         std::ofstream(d / "real" / "refs.rtf") << "old";
         // The link target is relative. Writing through the link must change the real file and
         // leave the link a symlink.
         fs::create_symlink("real/refs.rtf", d / "link.rtf");
         return (d / "link.rtf").string();
       },
       "",
       [](const fs::path& d) {
         EXPECT_TRUE(fs::is_symlink(d / "link.rtf"));
         EXPECT_EQ(ReadWholeFile((d / "real" / "refs.rtf").string()), "new");
       }},
      {"dangling symlink",
       [](const fs::path& d) {
         // For a dangling link, the write creates the file the link names and keeps the link.
         fs::create_symlink("made.rtf", d / "link.rtf");
         return (d / "link.rtf").string();
       },
       "",
       [](const fs::path& d) {
         EXPECT_TRUE(fs::is_symlink(d / "link.rtf"));
         EXPECT_EQ(ReadWholeFile((d / "made.rtf").string()), "new");
       }},
      {"directory",
       [](const fs::path& d) {
         fs::create_directory(d / "folder");
         return (d / "folder").string();
       },
       "Is a directory", [](const fs::path& d) { EXPECT_TRUE(fs::is_empty(d / "folder")); }},
      {"symlink to a directory",
       [](const fs::path& d) {
         fs::create_directory(d / "folder");
         // A symlink that leads to a directory is refused like the directory itself, and nothing
         // is written into the folder.
         fs::create_directory_symlink("folder", d / "link");
         return (d / "link").string();
       },
       "Is a directory",
       [](const fs::path& d) {
         EXPECT_TRUE(fs::is_symlink(d / "link"));
         EXPECT_TRUE(fs::is_empty(d / "folder"));
       }},
      {"name ending in a slash", [](const fs::path& d) { return (d / "out.rtf").string() + "/"; }, "Is a directory",
       [](const fs::path& d) { EXPECT_FALSE(fs::exists(d / "out.rtf")); }},
      {"read-only file",
       [](const fs::path& d) {
         std::ofstream(d / "out.rtf") << "old";
         ::chmod((d / "out.rtf").c_str(), 0444);
         return (d / "out.rtf").string();
       },
       "Permission denied",
       [](const fs::path& d) {
         EXPECT_EQ(ReadWholeFile((d / "out.rtf").string()), "old");
         EXPECT_EQ(ModeOf(d / "out.rtf"), "444");
       }},
      {"250-character name", [](const fs::path& d) { return (d / (std::string(246, 'n') + ".rtf")).string(); }, "",
       [](const fs::path& d) { EXPECT_EQ(ReadWholeFile((d / (std::string(246, 'n') + ".rtf")).string()), "new"); }},
      {"254-byte name of two-byte letters",
       [](const fs::path& d) {
         // The loop appends the two-byte é until the name holds 250 bytes, which is 125 letters;
         // with ".rtf" it is 254 bytes. Only success is required.
         std::string name;
         while (name.size() < 250) name += "\xC3\xA9";
         return (d / (name + ".rtf")).string();
       },
       "", [](const fs::path&) {}},
      {"folder missing", [](const fs::path& d) { return (d / "no" / "out.rtf").string(); }, "No such file or directory",
       [](const fs::path&) {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // Each row's folder is named by the row's index, so rows cannot see each other's files.
    const fs::path d = dir_ / std::to_string(&row - rows);
    fs::create_directories(d);
    const std::string path = row.make(d);
    const std::string message = MessageOf([&] { WriteFileAtomically(path, "new"); });
    if (row.refusal.empty()) {
      EXPECT_EQ(message, "no error");
    } else {
      // The message names the absolute form of the path, even though the path given here is
      // already absolute.
      EXPECT_EQ(message, "Cannot create file \"" + AbsolutePath(path) + "\". " + row.refusal);
    }
    row.check(d);
    // After every row, success or refusal, no entry anywhere under d may have ".tmp" in its name.
    for (const auto& entry : fs::recursive_directory_iterator(d))
      EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << "left behind: " << entry.path();
  }
}

TEST_F(FileTest, ChannelsAreWrittenNotReplaced) {
  // A FIFO with a reader waiting: the reader gets the bytes and the FIFO stays.
  const std::string fifo = Path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The reader starts first on its own thread, because opening a FIFO blocks until both ends are
  // open.
  auto reader = std::async(std::launch::async, [&] { return ReadWholeFile(fifo); });
  WriteFileAtomically(fifo, "through the pipe");
  EXPECT_EQ(reader.get(), "through the pipe");
  struct stat st {};
  // lstat confirms the path is still a FIFO and was not replaced by a regular file.
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  // /dev/fd/N is the descriptor itself, as the shell takes it, not a file to open anew.
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  // The bytes must reach the pipe that was already open. The read end then returns them once the
  // write end is closed.
  WriteFileAtomically("/dev/fd/" + std::to_string(ends[1]), "to the descriptor");
  ::close(ends[1]);
  char buffer[64] = {};
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(::read(ends[0], buffer, sizeof buffer))), "to the descriptor");
  ::close(ends[0]);
}

TEST_F(FileTest, ReplacedFilesKeepTheirOwnerAndOnlyTheirOwnersSetUidBit) {
  // The file is given owner and group 12345 and mode 04755. After the replace, owner, group,
  // setuid bit and mode must all be unchanged. Only root can make a file of another owner, so
  // other users skip the test.
  if (::geteuid() != 0) GTEST_SKIP() << "only root can make files of another owner";
  const std::string path = Path("tool");
  std::ofstream(path) << "old";
  ASSERT_EQ(::chown(path.c_str(), 12345, 12345), 0);
  ASSERT_EQ(::chmod(path.c_str(), 04755), 0);
  WriteFileAtomically(path, "new");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 12345u);
  EXPECT_EQ(st.st_gid, 12345u);
  EXPECT_EQ(st.st_mode & 07777, 04755u);
  EXPECT_EQ(ReadWholeFile(path), "new");
}

TEST_F(FileTest, AnUncommittedWriteLeavesTheTargetAndNoTemporaryFile) {
  const std::string path = Path("out.rtf");
  std::ofstream(path) << "old";
  {
    // The writer is destroyed without being committed. The target keeps "old" and no temporary
    // file remains.
    AtomicFileWriter writer(path);
    writer.Write("half of it");
  }
  EXPECT_EQ(ReadWholeFile(path), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace torvel
