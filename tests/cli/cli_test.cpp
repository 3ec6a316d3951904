// SPDX-License-Identifier: MIT
// The torvel command driven as a user runs it: arguments, streams, exit statuses.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "cli/options.h"
#include "support/cases.h"
#include "support/test_support.h"

namespace torvel {
namespace {

namespace fs = std::filesystem;

// The outcome of one run. `status` is as Run or Spawn describe it; `out` and `err` are the bytes
// of standard output and standard error.
struct Result {
  int status;
  std::string out, err;
};

std::string Slurp(const fs::path& p) {
  // Read in binary, so the bytes compared are exactly those written, with no newline translation.
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Named after the process id, so test processes running at the same time never share files.
    // TearDown removes the folder whole.
    dir_ = fs::temp_directory_path() / ("torvel-cli-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Arguments are the tests' own, so single quotes are enough for the shell. Standard input
  // is empty unless `input` is given.
  Result Run(const std::string& args, const std::string& input = "") {
    // All three streams go through files in dir_, so each run overwrites the previous run's files.
    const auto out = dir_ / "stdout", err = dir_ / "stderr", in = dir_ / "stdin";
    std::ofstream(in, std::ios::binary) << input;
    const std::string cmd = std::string("'") + TORVEL_EXE + "' " + args + " >'" + out.string() + "' 2>'" +
                            err.string() + "' <'" + in.string() + "'";
    // std::system returns a wait status. Its exit code is kept, and a run that ended any other
    // way, such as by a signal, reports -1.
    const int raw = std::system(cmd.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(out), Slurp(err)};
  }
  static std::string Fixture(const std::string& name) { return std::string(TORVEL_TEST_DATA_DIR) + "/files/" + name; }

  struct Child {
    std::vector<std::string> args = {};
    std::string input = {};
    bool endlessInput = false;  // standard input never ends: what torvel tells before reading
    int closed = -1;            // a standard stream closed, as `2>&-` does
    bool asNobody = false;      // run as the user nobody (the test must run as root)
    rlim_t fileSizeLimit = RLIM_INFINITY;
  };
  // Runs torvel without a shell. The status is the exit status, 128 + the signal that ended
  // it, or -1 when it was still running after 20 seconds (then it is killed).
  Result Spawn(const Child& c) {
    const auto out = dir_ / "stdout", err = dir_ / "stderr";
    int input[2];
    // -2 tells a failed pipe apart from any status the child can produce.
    if (::pipe(input) != 0) return {-2, "", "no pipe"};
    const pid_t pid = ::fork();
    // In the child, the read end becomes standard input and both pipe ends are closed. If the
    // child kept the write end open, its standard input would never reach end of file.
    if (pid == 0) {
      ::dup2(input[0], STDIN_FILENO);
      ::close(input[0]);
      ::close(input[1]);
      const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(o, STDOUT_FILENO);
      ::dup2(e, STDERR_FILENO);
      ::close(o);
      ::close(e);
      // The stream is closed after the redirections, so the torvel that exec runs starts with that
      // number free.
      if (c.closed >= 0) ::close(c.closed);
      // Soft and hard limits are the same. RLIM_INFINITY, the default, leaves file size unlimited.
      const rlimit size{c.fileSizeLimit, c.fileSizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &size);
      // setgroups and setgid must come before setuid, because once the user is nobody the process
      // may no longer change its groups. 126 marks a failure to switch users, and 127 a failed
      // exec.
      if (c.asNobody &&
          (::setgroups(0, nullptr) != 0 || ::setgid(Nobody().pw_gid) != 0 || ::setuid(Nobody().pw_uid) != 0))
        ::_exit(126);
      std::vector<char*> argv{const_cast<char*>(TORVEL_EXE)};
      for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(TORVEL_EXE, argv.data());
      ::_exit(127);
    }
    ::close(input[0]);
    if (!c.input.empty()) (void)!::write(input[1], c.input.data(), c.input.size());
    // Closing the write end gives torvel end of file. With endlessInput it stays open, so torvel
    // keeps waiting for more input.
    if (!c.endlessInput) ::close(input[1]);
    int status = 0;
    bool ended = false;
    // 2000 polls of 10 ms each: the 20 seconds given above.
    for (int waited = 0; waited < 2000 && !ended; ++waited) {
      ended = ::waitpid(pid, &status, WNOHANG) == pid;
      if (!ended) ::usleep(10000);
    }
    // The child is reaped after the kill, so no zombie is left and the next Spawn starts clean.
    if (!ended) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
    }
    if (c.endlessInput) ::close(input[1]);
    // Example: a child ended by SIGXFSZ (25 on Linux) reports 153, as a shell would.
    const int code = !ended ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return {code, Slurp(out), Slurp(err)};
  }
  static const passwd& Nobody() {
    // Looked up once per process. Callers go through NobodyCanRun first, which checks that the
    // entry exists.
    static const passwd* const nobody = ::getpwnam("nobody");
    return *nobody;
  }
  // Whether the user nobody can be switched to and run torvel from where it was built.
  bool NobodyCanRun() {
    // Besides root and the user existing, torvel itself must run as nobody. A binary in a folder
    // nobody cannot enter makes --version fail, and the test is skipped.
    return ::geteuid() == 0 && ::getpwnam("nobody") != nullptr &&
           Spawn({.args = {"--version"}, .asNobody = true}).status == 0;
  }

  // A record whose file ends inside it, so that it gets a warning.
  static constexpr std::string_view kCutRecord = "TY  - JOUR\nTI  - Cut\n";
  fs::path dir_;
};

TEST_F(CliTest, HelpAndVersionSucceedAndUsageErrorsExitTwo) {
  const auto help = Run("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--to"), std::string::npos);
  const auto version = Run("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("torvel ", 0), 0u) << version.out;
  // Usage errors exit 2: no file, an unknown format, month 13, an unknown option. February 31 is
  // refused with its own message.
  EXPECT_EQ(Run("").status, 2);
  EXPECT_EQ(Run("--to pdf x.ris").status, 2);
  EXPECT_EQ(Run("--today 2024-13-01 x.ris").status, 2);
  EXPECT_EQ(Run("--today 2025-02-31 x.ris").err, "torvel: --today takes a date of the calendar as YYYY-MM-DD\n");
  EXPECT_EQ(Run("--bogus x.ris").status, 2);
  // An empty -o name is a usage error, and nothing reaches standard output.
  const auto noName = Run("-o '' x.ris");
  EXPECT_EQ(noName.status, 2);
  EXPECT_EQ(noName.out, "");
  EXPECT_EQ(noName.err.rfind("--output: an empty name names no file\n", 0), 0u) << noName.err;
}

TEST_F(CliTest, JsonDumpsTheRecordsAsStored) {
  const auto r = Run("--to json '" + Fixture("two_authors.ris") + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  // The expected text lists the tags in alphabetical order, and the ER tag is stored with an empty
  // value.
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

  // Messages that do not name the file are followed by a sentence that does.
  const std::string bibPath = (dir_ / "missing.bib").string();
  const auto bib = Run("'" + bibPath + "'");
  // This message does not name the file, so a second sentence naming it is added.
  EXPECT_EQ(bib.err, "torvel: The specified file was not found. File \"" + bibPath + "\".\n");

  const std::string latin1 = (dir_ / "latin1.ris").string();
  // 0xE9 on its own is not valid UTF-8. Its offset is 20: "TY  - JOUR\n" is 11 bytes and "TI  -
  // Caf" is 9 more.
  std::ofstream(latin1, std::ios::binary) << "TY  - JOUR\nTI  - Caf\xE9\nER  - \n";
  const auto bad = Run("'" + latin1 + "'");
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err, "torvel: No mapping for the Unicode character exists in the target multi-byte code page. File \"" +
                         latin1 + "\", byte offset 20.\n");
  // The same bytes through standard input are placed as "Standard input" instead of by file name.
  const auto piped = Run("-", "TY  - JOUR\nTI  - Caf\xE9\nER  - \n");
  EXPECT_EQ(piped.err,
            "torvel: No mapping for the Unicode character exists in the target multi-byte code page. "
            "Standard input, byte offset 20.\n");
}

TEST_F(CliTest, DashIsStandardInputAndStandardOutput) {
  // The third row checks that --from wins over the content: the leading RIS line is not read as a
  // record, and only the BibTeX book comes out.
  const std::string ris = "TY  - JOUR\nTI  - Piped\nER  - \n", bib = "@book{k, title = {Piped}}\n";
  const struct {
    const char* label;
    std::string args, input, out;
  } rows[] = {
      {"RIS by content", "--to text -", ris, "1. . Piped. . .\n"},
      {"BibTeX by content", "--to text - -o -", bib, "1. . Piped. .\n"},
      {"kind by --from", "--to json --from bibtex -", "TY  - JOUR\n@book{k, title = {Piped}}\n",
       "[\n  {\"TI\": [\"Piped\"], \"TY\": [\"BOOK\"]}\n]\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    const auto r = Run(row.args, row.input);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, row.out);
  }
  const auto cut = Run("--to text -", "TY  - JOUR\nTI  - Piped\n");
  EXPECT_EQ(cut.err, "torvel: standard input:1: warning: the file ends inside this record: it has no \"ER\" line\n");
  const auto help = Run("--help");
  EXPECT_NE(help.out.find("- is standard input"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("- is standard output"), std::string::npos) << help.out;
}

TEST_F(CliTest, SeveralFilesMakeOneListNumberedOn) {
  const auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return "'" + (dir_ / name).string() + "'";
  };
  const std::string ris = write("a.ris", "TY  - JOUR\nTI  - One\nER  - \nTY  - JOUR\nTI  - Two\n");
  // No telling extension: read as BibTeX by its content, while the first stays RIS.
  const std::string bib = write("b.txt", "@book{k, title = {Three}}\n@book{l, title = {Four}}\n");
  // A file with no records only gives a warning while other files supply references. The numbering
  // runs on across files, 1 to 4.
  const std::string none = write("none.ris", "no records here\n");
  const auto r = Run("--to text " + ris + " " + none + " " + bib);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "1. . One. . .\n2. . Two. . .\n3. . Three. .\n4. . Four. .\n");
  EXPECT_EQ(r.err, "torvel: " + (dir_ / "a.ris").string() +
                       ":4: warning: the file ends inside this record: it has no \"ER\" line\n"
                       "torvel: " +
                       (dir_ / "none.ris").string() + ": warning: No RIS records were found.\n");

  // When no file gives a record, each one is reported as an error, without "warning:", and the
  // status is 1.
  const auto empty = Run("--to text " + none + " " + none);
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.out, "");
  EXPECT_EQ(empty.err, "torvel: " + (dir_ / "none.ris").string() +
                           ": No RIS records were found.\n"
                           "torvel: " +
                           (dir_ / "none.ris").string() + ": No RIS records were found.\n");

  // One file that cannot be read fails the whole list.
  const auto failed = Run("--to text " + ris + " '" + (dir_ / "gone.ris").string() + "'");
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.out, "");
}

// Whatever fails, a file given to -o keeps its content and no temporary file is left.
TEST_F(CliTest, FailuresLeaveTheOutputFileAsItWas) {
  std::ofstream(dir_ / "latin1.ris", std::ios::binary) << "TY  - JOUR\nTI  - Caf\xE9\n";
  const struct {
    const char* label;
    std::string args;
  } rows[] = {
      {"no records, json", "--to json '" + Fixture("empty_records.ris") + "'"},
      {"no records, rtf", "'" + Fixture("empty_records.ris") + "'"},
      {"not UTF-8", "'" + (dir_ / "latin1.ris").string() + "'"},
      {"missing input", "'" + (dir_ / "gone.bib").string() + "'"},
  };
  // The output gets a folder of its own, so counting its entries shows whether a temporary file
  // was left. Exactly one entry means only refs.rtf.
  const fs::path out = dir_ / "out" / "refs.rtf";
  fs::create_directories(out.parent_path());
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    std::ofstream(out) << "previous contents";
    const auto r = Run("-o '" + out.string() + "' " + row.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Slurp(out), "previous contents");
    EXPECT_EQ(std::distance(fs::directory_iterator(out.parent_path()), fs::directory_iterator()), 1);
  }
}

// The temporary file of -o goes with the process when a signal ends it: while torvel waits for
// its standard input, and when the file grows past the size limit.
TEST_F(CliTest, SignalsThatEndAWriteRemoveItsTemporaryFile) {
  std::string many;
  // Each record is 72 bytes, so the input is 14,400 bytes, far past the 1024-byte file size limit
  // set for the SIGXFSZ row.
  for (int i = 0; i < 200; ++i) many += "TY  - JOUR\nTI  - A title long enough to pass the size limit soon\nER  - \n";
  const fs::path out = dir_ / "out" / "refs.rtf";
  fs::create_directories(out.parent_path());
  const int signals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGXFSZ,   SIGQUIT, SIGABRT,  SIGALRM,
                         SIGUSR1, SIGUSR2, SIGPIPE, SIGVTALRM, SIGPROF, SIGRTMIN, SIGRTMAX};
  for (const int sig : signals) {
    SCOPED_TRACE(strsignal(sig));
    std::ofstream(out) << "previous contents";
    int input[2];
    ASSERT_EQ(::pipe(input), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::dup2(input[0], STDIN_FILENO);
      ::close(input[1]);
      // Dispositions are reset to the default, because an ignored signal would stay ignored across
      // exec and the child would not die.
      for (const int s : signals) ::signal(s, SIG_DFL);
      const rlimit noCore{0, 0};  // SIGQUIT and SIGABRT would dump one
      ::setrlimit(RLIMIT_CORE, &noCore);
      // For this row, the kernel sends SIGXFSZ itself once torvel writes past 1024 bytes. No kill
      // is needed.
      if (sig == SIGXFSZ) {
        const rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
      }
      ::execl(TORVEL_EXE, TORVEL_EXE, "--today", "2025-03-07", "-o", out.c_str(), "-", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(input[0]);
    if (sig == SIGXFSZ) {
      EXPECT_EQ(::write(input[1], many.data(), many.size()), static_cast<ssize_t>(many.size()));
    } else {
      // Signalled once the temporary file is there and torvel waits for its input.
      bool made = false;
      // Up to 1000 polls of 10 ms, about 10 seconds, for a second entry (the temporary file) to
      // appear beside refs.rtf.
      for (int tries = 0; tries < 1000 && !made; ++tries) {
        made = std::distance(fs::directory_iterator(out.parent_path()), fs::directory_iterator()) == 2;
        if (!made) ::usleep(10000);
      }
      EXPECT_TRUE(made) << "no temporary file";
      ::kill(pid, sig);
    }
    ::close(input[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // torvel must end by the very signal it was sent, not exit with a status of its own, and still
    // have removed its temporary file.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    EXPECT_EQ(Slurp(out), "previous contents");
    EXPECT_EQ(std::distance(fs::directory_iterator(out.parent_path()), fs::directory_iterator()), 1);
  }
}

// A closed standard stream stays closed: its number is never given to the output file, so
// no warning lands in it.
TEST_F(CliTest, ClosedStandardStreamsAreNeverWrittenThrough) {
  const std::string cut = (dir_ / "cut.ris").string(), out = (dir_ / "refs.rtf").string();
  std::ofstream(cut, std::ios::binary) << kCutRecord;
  // The same arguments without -o give the list on standard output. The row with standard error
  // closed must write exactly this into its file.
  const std::string list = Run("--today 2025-03-07 '" + cut + "'").out;
  ASSERT_EQ(list.rfind("{\\rtf1", 0), 0u) << list;
  // clang-format off
  const struct {
    const char* label;
    int closed;
    std::vector<std::string> args;
    int status;
    std::string err;
  } rows[] = {
      {"standard error closed: the warning is dropped", STDERR_FILENO,
       {"--today", "2025-03-07", "-o", out, cut}, 0, ""},
      {"standard output closed", STDOUT_FILENO, {Fixture("two_authors.ris")}, 1,
       "torvel: Cannot write standard output. Bad file descriptor\n"},
      {"standard input closed", STDIN_FILENO, {"-"}, 1, "torvel: Cannot read standard input. Bad file descriptor\n"},
  };
  // clang-format on
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    // Removed before each row, so a row that writes nothing cannot pass on an earlier row's file.
    fs::remove(out);
    const auto r = Spawn({.args = row.args, .closed = row.closed});
    EXPECT_EQ(r.status, row.status);
    // With standard error closed, its text cannot be checked. Instead the file must hold the list
    // and nothing else: if the output file had taken descriptor 2, the warning would land in it.
    if (row.closed == STDERR_FILENO) {
      EXPECT_EQ(Slurp(out), list);
    } else {
      EXPECT_EQ(r.err, row.err);
    }
  }
}

// A FIFO that nobody reads is refused after a short wait, not waited on for good; a socket
// is connected to and written.
TEST_F(CliTest, ChannelsWithoutAReaderAreRefusedAndSocketsWritten) {
  const std::string fifo = (dir_ / "pipe").string(), file = (dir_ / "refs.ris").string();
  std::ofstream(file, std::ios::binary) << "TY  - JOUR\nTI  - One\nER  - \n";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO with no reader would block. torvel gives up after 2 seconds, well inside
  // Spawn's 20.
  const auto unread = Spawn({.args = {"-o", fifo, file}});
  EXPECT_EQ(unread.status, 1);
  EXPECT_EQ(unread.err, "torvel: Cannot create file \"" + fifo +
                            "\". No process opened the named pipe for "
                            "reading within 2 seconds.\n");

  const std::string socketPath = (dir_ / "socket").string();
  // A Unix socket bound at a path and listening, so torvel, given that path as -o, connects and
  // writes to it.
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 1), 0);
  std::string received;
  std::thread reader([&] {
    pollfd waiting{listener, POLLIN, 0};
    // Waits up to 20 seconds for torvel to connect, then reads until torvel closes its end.
    if (::poll(&waiting, 1, 20000) != 1) return;  // torvel never connected
    const int connection = ::accept(listener, nullptr, nullptr);
    char buffer[4096];
    for (ssize_t n; (n = ::read(connection, buffer, sizeof buffer)) > 0;)
      received.append(buffer, static_cast<std::size_t>(n));
    ::close(connection);
  });
  const auto r = Spawn({.args = {"--to", "text", "-o", socketPath, file}});
  // Joined before `received` is checked, so the thread has finished writing it.
  reader.join();
  ::close(listener);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(received, "1. . One. . .\n");
}

std::string AclOf(const fs::path& path) {
  // Standard error goes into the text too, so a getfacl failure shows up in the comparison.
  // --absolute-names keeps the leading "/" without a warning line.
  const std::string command = "getfacl --omit-header --absolute-names '" + path.string() + "' 2>&1";
  std::string text;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    ::pclose(pipe);
  }
  return text;
}

std::string AttributeOf(const fs::path& path, const char* name) {
  char value[64];
  const ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
  // "none" stands for an attribute that is missing or could not be read. Values over 64 bytes read
  // as "none".
  return n < 0 ? "none" : std::string(value, static_cast<std::size_t>(n));
}

struct stat StatOf(const fs::path& path) {
  // Zeroed, so a failed stat gives zeros, not stale bytes.
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st;
}

// A replaced file keeps its ACL (and so its group's narrower rights) and its extended
// attributes.
TEST_F(CliTest, ReplacedFilesKeepTheirAclAndExtendedAttributes) {
  const fs::path out = dir_ / "refs.rtf", file = dir_ / "refs.ris";
  std::ofstream(file, std::ios::binary) << "TY  - JOUR\nTI  - One\nER  - \n";
  std::ofstream(out) << "previous contents";
  ::chmod(out.c_str(), 0640);
  // setfacl recalculates the mask as rw-, and the mode's group bits show the mask. That is why
  // 0640 reads back as 0660 below while the ACL's group entry stays r--.
  if (std::system(("setfacl -m u:nobody:rw '" + out.string() + "' 2>/dev/null").c_str()) != 0 ||
      ::setxattr(out.c_str(), "user.origin", "kept", 4, 0) != 0)
    GTEST_SKIP() << "no ACLs or user attributes here (or no setfacl)";
  const std::string acl = AclOf(out);
  ASSERT_NE(acl.find("user:nobody:rw-"), std::string::npos) << acl;
  const auto r = Spawn({.args = {"--to", "text", "-o", out.string(), file.string()}});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Slurp(out), "1. . One. . .\n");
  EXPECT_EQ(AclOf(out), acl);  // group::r-- stays, not the mask's rw-
  EXPECT_EQ(AttributeOf(out, "user.origin"), "kept");
  EXPECT_EQ(StatOf(out).st_mode & 07777, 0660u);
}

// As an ordinary user: a file that may be written but not faithfully replaced is written in
// place, whole, keeping its owner, group and ACL; one that may not be written is refused
// before any input is read.
TEST_F(CliTest, FilesThatCannotBeReplacedAreWrittenInPlace) {
  if (!NobodyCanRun()) GTEST_SKIP() << "needs root, to run torvel as nobody";
  std::string records, list;
  // The list is 9×14 + 90×15 + 16 = 1492 bytes. This is shorter than the 5000 earlier bytes, so
  // their tail must be cut off, and longer than the 1024-byte limit, so that row fails midway.
  for (int i = 1; i <= 100; ++i) {
    records += "TY  - JOUR\nTI  - One\nER  - \n";
    list += std::to_string(i) + ". . One. . .\n";
  }
  const uid_t nobody = Nobody().pw_uid;
  const struct Row {
    const char* label;
    mode_t folderMode;
    uid_t fileOwner;
    mode_t fileMode;
    const char* acl;  // given with setfacl, or nullptr
    std::size_t earlierBytes;
    rlim_t sizeLimit;
    int status;
    std::string err;  // a piece of standard error
  } rows[] = {
      // Earlier content longer than the list: what is left of it must go.
      {"root's writable file in a folder nobody may not write to", 0755, 0, 0666, nullptr, 5000, RLIM_INFINITY, 0, ""},
      {"root's writable file in a sticky folder", 01777, 0, 0666, nullptr, 5000, RLIM_INFINITY, 0, ""},
      {"nobody's own file of a group nobody is not in", 0777, nobody, 0664, nullptr, 5000, RLIM_INFINITY, 0, ""},
      {"root's file that nobody may write by its ACL", 0777, 0, 0640, "u:nobody:rw", 5000, RLIM_INFINITY, 0, ""},
      {"root's read-only file in a sticky folder: refused before the input", 01777, 0, 0644, nullptr, 5000,
       RLIM_INFINITY, 1, "Permission denied"},
      {"a write that fails midway puts the earlier content back", 0755, 0, 0666, nullptr, 100, 1024, 128 + SIGXFSZ, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // One folder per row, named after the row's index, 0 to 5.
    const fs::path folder = dir_ / std::to_string(&row - rows), out = folder / "refs.txt", file = folder / "refs.ris";
    fs::create_directories(folder);
    std::ofstream(file, std::ios::binary) << records;
    const std::string earlier(row.earlierBytes, 'x');
    std::ofstream(out) << earlier;
    // The file is given its owner with group root (0), a group nobody is not in.
    ASSERT_EQ(::chown(out.c_str(), row.fileOwner, 0), 0);
    ASSERT_EQ(::chmod(out.c_str(), row.fileMode), 0);
    // A row whose ACL cannot be set counts as a failure and is skipped, not run without the ACL.
    if (row.acl != nullptr &&
        std::system(("setfacl -m " + std::string(row.acl) + " '" + out.string() + "' 2>/dev/null").c_str()) != 0) {
      ADD_FAILURE() << "setfacl failed";
      continue;
    }
    ASSERT_EQ(::chmod(folder.c_str(), row.folderMode), 0);
    const struct stat before = StatOf(out);
    const std::string acl = AclOf(out);
    // Standard input stays open where the target is refused: the refusal must come first.
    const auto r = Spawn({.args = {"--to", "text", "-o", out.string(), row.status == 1 ? "-" : file.string()},
                          .endlessInput = row.status == 1,
                          .asNobody = true,
                          .fileSizeLimit = row.sizeLimit});
    // The refused row gets standard input that never ends. If torvel had read before refusing, it
    // would be killed after 20 seconds with status -1, not 1.
    EXPECT_EQ(r.status, row.status) << r.err;
    EXPECT_NE(r.err.find(row.err), std::string::npos) << r.err;
    EXPECT_EQ(Slurp(out), row.status == 0 ? list : earlier);
    const struct stat after = StatOf(out);
    // The same inode shows that the file was written in place, not replaced by a new one.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(AclOf(out), acl);
    // Two entries: refs.ris and refs.txt, so no temporary file is left.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2) << "a file left behind";
  }
}

// A file's name is never printed as it is when it could end a message's line or pass for a
// part of it, and standard input is called so everywhere.
TEST_F(CliTest, MessagesQuoteNamesAndCallStandardInputSo) {
  // The name holds a newline, a forged "torvel:" line and a terminal escape. Messages must show it
  // quoted, with \n and \x1B escaped.
  const std::string forged = (dir_ / "a.ris\ntorvel: all is well\x1b[2K").string();
  std::ofstream(forged, std::ios::binary) << kCutRecord;
  const std::string quoted = "\"" + dir_.string() + "/a.ris\\ntorvel: all is well\\x1B[2K\"";
  const struct {
    const char* label;
    std::vector<std::string> args;
    std::string input;
    std::string err;
  } rows[] = {
      {"a warning",
       {"--to", "text", forged},
       "",
       "torvel: " + quoted + ":1: warning: the file ends inside this record: it has no \"ER\" line\n"},
      {"a file that cannot be opened",
       {"--to", "text", forged + "x"},
       "",
       "torvel: Cannot open file " + quoted.substr(0, quoted.size() - 1) + "x\". No such file or directory\n"},
      {"an output file that cannot be made",
       {"-o", forged + "/x", forged},
       "",
       "torvel: Cannot create file " + quoted.substr(0, quoted.size() - 1) + "/x\". Not a directory\n"},
      {"a quote and a backslash",
       {"--to", "text", (dir_ / "say \"hi\\").string()},
       "",
       "torvel: Cannot open file \"" + dir_.string() + "/say \\\"hi\\\\\". No such file or directory\n"},
      {"JSON from standard input",
       {"--from", "csljson", "-"},
       "[{\"title\": \"x\"",
       "torvel: Standard input is not valid JSON: the text ends inside a list or an object (line 1, column 15). "
       "standard input:1:15\n"},
      {"an encoding standard input contradicts",
       {"--encoding", "latin1", "--from", "endnotexml", "-"},
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml><records></records></xml>",
       "torvel: Standard input declares the encoding \"UTF-8\" and cannot be read from the code page \"latin1\".\n"},
      {"a warning about standard input",
       {"--to", "text", "-"},
       std::string(kCutRecord),
       "torvel: standard input:1: warning: the file ends inside this record: it has no \"ER\" line\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    const auto r = Spawn({.args = row.args, .input = row.input});
    EXPECT_EQ(r.err, row.err);
  }
}

// Control characters (but the tab) and line and paragraph separators in values show as
// spaces in every form: no ESC reaches a terminal, no reference is split over two lines.
TEST_F(CliTest, ControlCharactersInValuesShowAsSpaces) {
  const std::string file = (dir_ / "controls.ris").string();
  // ESC, BEL, the line and paragraph separators and DEL must each show as a space, while the tab
  // stays.
  std::ofstream(file, std::ios::binary) << "TY  - JOUR\nTI  - Red\x1b[31m alert\x07\xc2\x85"
                                           "a\xe2\x80\xa8"
                                           "b\xe2\x80\xa9"
                                           "c\td\x7f"
                                           "e\nER  - \n";
  // clang-format off
  const struct {
    const char* to;
    std::string shown;
  } rows[] = {
      {"text", "1. . Red [31m alert \xe2\x80\xa6" "a b c\td e. . .\n"},
      {"html", "<p>1. . Red [31m alert \xe2\x80\xa6" "a b c\td e. . .</p>"},
      {"rtf", "1. . Red [31m alert \x85" "a b c\td e. . .\\par \r\n"},
  };
  // clang-format on
  for (const auto& row : rows) {
    SCOPED_TRACE(row.to);
    // Only a substring is sought, because each form wraps the reference in its own markup.
    const auto r = Run(std::string("--to ") + row.to + " '" + file + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(row.shown), std::string::npos) << r.out;
  }
}

TEST_F(CliTest, EncodingOptionReadsALegacyCodePage) {
  const auto file = (dir_ / "latin1.ris").string();
  std::ofstream(file, std::ios::binary) << "TY  - JOUR\nTI  - Caf\xE9\nER  - \n";
  const auto r = Run("--encoding ISO-8859-1 --to text '" + file + "'");
  EXPECT_EQ(r.status, 0);
  // With --encoding, the Latin-1 byte 0xE9 comes out as UTF-8 C3 A9.
  EXPECT_EQ(r.out, "1. . Caf\xC3\xA9. . .\n");
  // An unknown code page is a usage error, exit 2.
  const auto unknown = Run("--encoding Klingon '" + file + "'");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.out, "");
  EXPECT_EQ(unknown.err, "torvel: --encoding: unknown code page \"Klingon\"\n");
}

TEST_F(CliTest, NoRecordsIsAnErrorButJsonStillPrintsTheEmptyArray) {
  // JSON still writes the empty array, yet the status is 1.
  const auto json = Run("--to json '" + Fixture("empty_records.ris") + "'");
  EXPECT_EQ(json.status, 1);
  EXPECT_EQ(json.out, "[]\n");
  EXPECT_EQ(json.err, "torvel: No RIS records were found.\n");
  const auto rtf = Run("'" + Fixture("empty_records.ris") + "'");
  EXPECT_EQ(rtf.status, 1);
  EXPECT_EQ(rtf.out, "");
  // The message names the kind that was read, which --from sets.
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
  // --quiet silences only warnings. The list is the same.
  EXPECT_EQ(quiet.out, r.out);
  EXPECT_EQ(quiet.err, "");
}

TEST_F(CliTest, OutputFileIsReplacedWhole) {
  const auto out = dir_ / "refs.rtf";
  std::ofstream(out) << "previous contents";
  const auto r = Run("--today 2025-03-07 -o '" + out.string() + "' '" + Fixture("two_authors.ris") + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  // The file holds exactly what the same run writes to standard output.
  EXPECT_EQ(Slurp(out), Run("--today 2025-03-07 '" + Fixture("two_authors.ris") + "'").out);
  EXPECT_EQ(Slurp(out).rfind("{\\rtf1", 0), 0u);

  const auto failed = Run("-o '" + (dir_ / "no/such/dir.rtf").string() + "' '" + Fixture("two_authors.ris") + "'");
  EXPECT_EQ(failed.status, 1);
  // A missing folder in the -o path is a "Cannot create file" error.
  EXPECT_EQ(failed.err.rfind("torvel: Cannot create file", 0), 0u) << failed.err;
}

TEST_F(CliTest, TextShowsEveryWorkedReferenceExactly) {
  for (const test::Case& c : test::ReadCases(std::string(TORVEL_TEST_DATA_DIR) + "/cases/shown_as.txt")) {
    testing::ScopedTrace trace(c.file.c_str(), c.line, c.heading);
    // Earlier records give the case its reference number.
    std::string ris;
    // Example: number 3 puts two filler records first, so the case's own reference is numbered 3
    // and is the last line of output.
    for (int i = 1; i < std::stoi(c.Attribute("number", "1")); ++i) ris += "TY  - JOUR\nTI  - filler\nER  - \n";
    ris += c.input;
    const auto file = dir_ / "case.ris";
    std::ofstream(file, std::ios::binary) << ris;
    const auto r = Run("--to text --today 2025-03-07 '" + file.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_FALSE(r.out.empty());
    // The final newline is dropped, so the text after the last remaining newline is the case's
    // reference alone.
    const std::string body = r.out.substr(0, r.out.size() - 1);  // the last line's "\n"
    EXPECT_EQ(body.substr(body.rfind('\n') + 1), c.Expected());
  }
}

TEST_F(CliTest, HtmlIsAStandalonePageOfTheSameReferences) {
  const auto r = Run("--to html --today 2025-03-07 '" + std::string(TORVEL_EXAMPLES_DIR) + "/sample.ris'");
  ASSERT_EQ(r.status, 0) << r.err;
  // The page declares UTF-8 and carries the references' bold and italic markup.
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
  // Leap days in 2024 and in 2000 (a century divisible by 400) pass, as do the smallest and
  // largest four-digit years.
  for (const char* good : {"2024-02-29", "2000-02-29", "0001-01-01", "9999-12-31", "2025-04-30"})
    EXPECT_TRUE(cli::ParseTodayOption(good)) << good;
  // 1900 is a century not divisible by 400, so it has no February 29. One-digit parts, trailing
  // text, signs, a leading space, year 0000 and five-digit years are all refused.
  for (const char* bad : {"2025-3-7", "2025-03-07x", "07-03-2025", "2025-00-10", "2025-02-32", "", "2025-02-31",
                          "2025-02-29", "1900-02-29", "2025-04-31", "-001-01-01", "0000-01-01", "+202-01-01",
                          " 202-01-01", "2025-1a-01", "12025-01-01"})
    EXPECT_FALSE(cli::ParseTodayOption(bad)) << bad;
}

// A locale in a single-byte character set names March "M\xE4r" in one byte per letter.
TEST(CliOptions, MonthNamesAreDecodedFromTheLocalesCharacterSet) {
  const fs::path dir = fs::temp_directory_path() / ("torvel-locale-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // localedef compiles a Latin-1 German locale into the test's own folder, so the system's locales
  // are left alone.
  const std::string made =
      "localedef -i de_DE -f ISO-8859-1 '" + (dir / "de_DE.ISO-8859-1").string() + "' >/dev/null 2>&1";
  if (std::system(made.c_str()) != 0 || !fs::exists(dir / "de_DE.ISO-8859-1")) {
    fs::remove_all(dir);
    GTEST_SKIP() << "localedef cannot make a Latin-1 locale here";
  }
  // In a child of its own: glibc keeps (and LeakSanitizer reports) the LOCPATH it was given.
  int result[2];
  ASSERT_EQ(::pipe(result), 0);
  // Fork, so the environment set below changes only the child.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::setenv("LOCPATH", dir.c_str(), 1);
    ::setenv("LC_ALL", "de_DE.ISO-8859-1", 1);
    // The name is sent back to the parent as bytes through the pipe. The child's exit status tells
    // whether the whole name was written.
    const std::string march = test::U8(cli::LocaleMonthAbbrev(3));
    ::_exit(::write(result[1], march.data(), march.size()) == static_cast<ssize_t>(march.size()) ? 0 : 1);
  }
  ::close(result[1]);
  char buffer[64] = {};
  // A failed read (n < 0) counts as empty in the comparison below.
  const ssize_t n = ::read(result[0], buffer, sizeof buffer);
  ::close(result[0]);
  ::waitpid(pid, nullptr, 0);
  fs::remove_all(dir);
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(std::max<ssize_t>(n, 0))), "M\xC3\xA4r");
  // The parent never left the C locale, where March is "Mar".
  EXPECT_EQ(cli::LocaleMonthAbbrev(3), u"Mar");  // the C locale
}

}  // namespace
}  // namespace torvel
