// SPDX-License-Identifier: MIT
#include "text/file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <random>

namespace torvel {

namespace {

namespace fs = std::filesystem;

std::string Describe(const char* verb, const std::string& absolutePath, std::string_view reason) {
  // Built with append: GCC 12 warns falsely (-Wrestrict) on operator+ chains.
  std::string message = "Cannot ";
  if (absolutePath == kStandardStream) {
    message.append(std::string_view(verb) == "create" ? "write standard output" : "read standard input");
    message.append(". ");
  } else {
    message.append(verb).append(" file \"").append(absolutePath).append("\". ");
  }
  message.append(reason);
  return message;
}

std::string Describe(const char* verb, const std::string& absolutePath, int err) {
  return Describe(verb, absolutePath, std::strerror(err));
}

// --- Removing the temporary file when a signal ends the process --------------------------

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ};
constexpr std::size_t kSignalCount = std::size(kCleanupSignals);
char gTemporary[PATH_MAX];
volatile std::sig_atomic_t gHaveTemporary = 0;
struct sigaction gPrevious[kSignalCount];
bool gHandled[kSignalCount];

extern "C" void RemoveTemporaryAndRedeliver(int sig) {
  if (gHaveTemporary) ::unlink(gTemporary);
  gHaveTemporary = 0;
  // The signal then does what it did before: usually it ends the process once this returns.
  for (std::size_t i = 0; i < kSignalCount; ++i)
    if (kCleanupSignals[i] == sig) ::sigaction(sig, &gPrevious[i], nullptr);
  ::raise(sig);
}

// Keeps the cleanup signals away while the temporary file's name and existence change.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (const int sig : kCleanupSignals) sigaddset(&set, sig);
    ::sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t old_;
};

// Called with the signals held. One temporary file at a time: the writer's own.
void RememberTemporary(const std::string& path) {
  if (path.size() >= sizeof gTemporary) return;
  std::memcpy(gTemporary, path.c_str(), path.size() + 1);
  gHaveTemporary = 1;
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    struct sigaction current {};
    ::sigaction(kCleanupSignals[i], nullptr, &current);
    // A signal that is ignored (nohup's SIGHUP) stays ignored and removes nothing.
    gHandled[i] = current.sa_handler != SIG_IGN;
    if (!gHandled[i]) continue;
    struct sigaction ours {};
    ours.sa_handler = RemoveTemporaryAndRedeliver;
    sigemptyset(&ours.sa_mask);
    ::sigaction(kCleanupSignals[i], &ours, &gPrevious[i]);
  }
}

void ForgetTemporary() {
  if (!gHaveTemporary) return;
  gHaveTemporary = 0;
  for (std::size_t i = 0; i < kSignalCount; ++i)
    if (gHandled[i]) ::sigaction(kCleanupSignals[i], &gPrevious[i], nullptr);
}

// --- Output targets ------------------------------------------------------------------------

// The descriptor that /dev/stdout, /dev/stderr and /dev/fd/N name, written through as the
// shell does: opening them anew would truncate a file open for appending, or fail on a socket.
std::optional<int> NamedDescriptor(std::string_view path) {
  if (path == "/dev/stdout") return STDOUT_FILENO;
  if (path == "/dev/stderr") return STDERR_FILENO;
  for (const std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    if (!path.starts_with(prefix) || path.size() == prefix.size() || path.size() > prefix.size() + 6) continue;
    int fd = 0;
    for (const char c : path.substr(prefix.size())) {
      if (c < '0' || c > '9') return std::nullopt;
      fd = fd * 10 + (c - '0');
    }
    return fd;
  }
  return std::nullopt;
}

std::string ParentOf(const std::string& path) {
  const fs::path p(path);
  return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

// Follows `path` through its symlinks to the file they end at, which need not exist yet (a
// dangling link is followed to the file it names). Returns 0 or an error number.
int FollowLinks(std::string path, std::string& end) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) return errno;
      end = path;  // a file to be made; a missing folder shows when the temporary file is
      return 0;
    }
    if (!S_ISLNK(st.st_mode)) {
      end = path;
      return 0;
    }
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n < 0) return errno;
    link.resize(static_cast<std::size_t>(n));
    path = link.starts_with('/') ? link : (fs::path(ParentOf(path)) / link).string();
  }
  return ELOOP;
}

// A name for the temporary file beside `name` that fits the folder's limit on names, however
// long `name` is: ".<name cut at a character's start>.tmp<six random letters>".
std::string TemporaryName(const std::string& dir, std::string_view name) {
  constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
  constexpr std::size_t kRandom = 6;
  const long limit = ::pathconf(dir.c_str(), _PC_NAME_MAX);
  const std::size_t nameMax = limit > 0 ? static_cast<std::size_t>(limit) : 255;
  std::size_t keep = std::min(name.size(), nameMax - 1 - 4 - kRandom);
  while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  std::string temp = ".";
  temp.append(name.substr(0, keep)).append(".tmp");
  std::random_device random;
  for (std::size_t i = 0; i < kRandom; ++i) temp.push_back(kLetters[random() % kLetters.size()]);
  return temp;
}

mode_t NewFileMode() {
  // Read by setting it: there is no other portable way. The CLI writes from one thread.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return 0666 & ~mask;
}

// Whether the shell's `>` would refuse to write `path`: no write permission, and for root,
// who may write anything, a file that no one may write.
int WriteRefusal(const std::string& path, const struct stat& st) {
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return errno;
  return (st.st_mode & 0222) == 0 ? EACCES : 0;
}

}  // namespace

std::string AbsolutePath(const std::string& path) {
  if (path == kStandardStream) return path;
  std::error_code ec;
  auto abs = fs::absolute(fs::path(path), ec);
  return ec ? path : abs.lexically_normal().string();
}

std::string FileDetail(const std::string& path, std::optional<std::uint64_t> byteOffset) {
  std::string detail = path == kStandardStream ? "Standard input" : "File \"" + AbsolutePath(path) + "\"";
  if (byteOffset) detail.append(", byte offset ").append(std::to_string(*byteOffset));
  detail.push_back('.');
  return detail;
}

FileError::FileError(int err, const std::string& path)
    : Error(Describe("open", AbsolutePath(path), err)), errno_(err), path_(AbsolutePath(path)) {}

FileError::FileError(const std::string& path, std::string_view reason)
    : Error(Describe("read", AbsolutePath(path), reason)), errno_(0), path_(AbsolutePath(path)) {}

InputFile::InputFile(const std::string& path) : path_(path) {
  if (path == kStandardStream) {
    fd_ = STDIN_FILENO;
    owned_ = false;
  } else {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throw FileError(errno, path);
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    const int err = errno;
    if (owned_) ::close(fd_);
    throw FileError(err, path);
  }
  // On Linux a folder opens for reading; users are told what it is instead.
  if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > kMaxFileSize)) {
    if (owned_) ::close(fd_);
    throw FileError(S_ISDIR(st.st_mode) ? EISDIR : EFBIG, path);
  }
  // A size of 0 is what files of /proc show whatever they hold: no size is known then.
  if (S_ISREG(st.st_mode) && st.st_size > 0) size_ = static_cast<std::uint64_t>(st.st_size);
}

InputFile::~InputFile() {
  if (fd_ >= 0 && owned_) ::close(fd_);
}

std::size_t InputFile::Read(char* buffer, std::size_t n) {
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, n);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw FileError(errno, path_);
    read_ += static_cast<std::uint64_t>(got);
    if (read_ > kMaxFileSize) throw FileError(EFBIG, path_);
    // A file cut or grown while it is read would give a partial or mixed last record.
    if (size_ && (read_ > *size_ || (got == 0 && read_ != *size_)))
      throw FileError(path_, "It changed size while it was read.");
    return static_cast<std::size_t>(got);
  }
}

AtomicFileWriter::AtomicFileWriter(const std::string& path) : path_(path) {
  if (const auto fd = NamedDescriptor(path)) {
    fd_ = ::fcntl(*fd, F_DUPFD_CLOEXEC, 3);
    if (fd_ < 0) Fail(errno);
    return;
  }
  // A name that ends in a slash names a folder.
  if (path.empty() || path.ends_with('/')) Fail(path.empty() ? ENOENT : EISDIR);
  if (const int err = FollowLinks(path, target_)) Fail(err);
  struct stat st {};
  if (::stat(target_.c_str(), &st) != 0) {
    if (errno != ENOENT) Fail(errno);
    OpenTemporary(target_, nullptr);
    return;
  }
  if (S_ISDIR(st.st_mode)) Fail(EISDIR);
  if (const int err = WriteRefusal(target_, st)) Fail(err);
  if (S_ISREG(st.st_mode)) {
    OpenTemporary(target_, &st);
    return;
  }
  // A FIFO, device or socket is a channel, not content to replace: it is written as it is.
  fd_ = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) Fail(errno);
}

void AtomicFileWriter::OpenTemporary(const std::string& target, const struct stat* existing) {
  const std::string dir = ParentOf(target);
  const std::string name = fs::path(target).filename().string();
  {
    SignalsHeld held;
    for (int attempt = 0; fd_ < 0; ++attempt) {
      temp_ = (fs::path(dir) / TemporaryName(dir, name)).string();
      fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd_ < 0 && (errno != EEXIST || attempt == 100)) {
        temp_.clear();
        Fail(errno);
      }
    }
    RememberTemporary(temp_);
  }
  // Owner, group and mode before the first byte, so the content is never more open than the
  // target was. Only root may give a file away; a group of one's own may be set.
  mode_t mode = existing != nullptr ? existing->st_mode & 07777 : NewFileMode();
  if (existing != nullptr) {
    if (::fchown(fd_, existing->st_uid, existing->st_gid) != 0) (void)::fchown(fd_, static_cast<uid_t>(-1), existing->st_gid);
    struct stat now {};
    if (::fstat(fd_, &now) != 0) Fail(errno);
    // Set-uid and set-gid belong to the owner that set them, never to another one.
    if (now.st_uid != existing->st_uid) mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
    if (now.st_gid != existing->st_gid) mode &= ~static_cast<mode_t>(S_ISGID);
  }
  if (::fchmod(fd_, mode) != 0) Fail(errno);
}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

void AtomicFileWriter::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (temp_.empty()) return;
  SignalsHeld held;
  ::unlink(temp_.c_str());
  ForgetTemporary();
  temp_.clear();
}

void AtomicFileWriter::Fail(int err) {
  Discard();
  throw Error(Describe("create", AbsolutePath(path_), err));
}

void AtomicFileWriter::Write(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(errno);
    done += static_cast<std::size_t>(n);
  }
}

void AtomicFileWriter::Commit() {
  if (temp_.empty()) {
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) Fail(errno);
    return;
  }
  if (::fsync(fd_) != 0) Fail(errno);
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) Fail(errno);
  {
    SignalsHeld held;
    if (::rename(temp_.c_str(), target_.c_str()) != 0) Fail(errno);
    ForgetTemporary();
    temp_.clear();
  }
  // The new name lasts through a crash only once the folder is on disk too. A file system
  // that cannot sync folders (EINVAL) has nothing to do.
  const int dir = ::open(ParentOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  const int synced = ::fsync(dir);
  const int err = errno;
  ::close(dir);
  if (synced != 0 && err != EINVAL) throw Error(Describe("create", AbsolutePath(path_), err));
}

}  // namespace torvel
