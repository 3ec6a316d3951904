// SPDX-License-Identifier: MIT
#include "text/file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/xattr.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>
#include <vector>

namespace torvel {

namespace {

namespace fs = std::filesystem;

std::string Describe(const char* verb, const std::string& absolutePath, std::string_view reason) {
  // Built with append: GCC 12 warns falsely (-Wrestrict) on operator+ chains.
  std::string message = "Cannot ";
  if (absolutePath == kStandardStream) {
    message.append(std::string_view(verb) == "create" ? "write standard output" : "read standard input");
  } else {
    message.append(verb).append(" file ").append(QuotedName(absolutePath));
  }
  message.append(". ").append(reason);
  return message;
}

std::string Describe(const char* verb, const std::string& absolutePath, int err) {
  return Describe(verb, absolutePath, std::strerror(err));
}

// --- Names in messages ---------------------------------------------------------------------

// The length of the well-formed UTF-8 sequence at the start of `s`, or 0.
std::size_t Utf8SequenceLength(std::string_view s) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
  if (length == 0 || s.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i)
    if ((byte(i) & 0xC0) != 0x80) return 0;
  // Overlong forms, encoded surrogates and values above U+10FFFF.
  if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) > 0x9F) || (lead == 0xF0 && byte(1) < 0x90) ||
      (lead == 0xF4 && byte(1) > 0x8F))
    return 0;
  return length;
}

// Appends `text` with what could end or hide a line escaped; with `quoted`, also "\" and '"'.
void AppendEscaped(std::string& out, std::string_view text, bool quoted) {
  constexpr char kHex[] = "0123456789ABCDEF";
  const auto hex = [&](std::string_view prefix, unsigned code, int digits) {
    out.append(prefix);
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out.push_back(kHex[(code >> shift) & 15]);
  };
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = Utf8SequenceLength(text.substr(i));
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const unsigned char c = byte(0);
    if (length == 0) {
      hex("\\x", c, 2);
      ++i;
      continue;
    }
    if (length == 2 && c == 0xC2 && byte(1) < 0xA0) {
      hex("\\u", byte(1), 4);  // U+0080 to U+009F
    } else if (length == 3 && c == 0xE2 && byte(1) == 0x80 && (byte(2) == 0xA8 || byte(2) == 0xA9)) {
      hex("\\u", 0x2000u + byte(2) - 0x80u, 4);  // U+2028, U+2029
    } else if (c == '\n') {
      out.append("\\n");
    } else if (c == '\r') {
      out.append("\\r");
    } else if (c == '\t') {
      out.append("\\t");
    } else if (c < 0x20 || c == 0x7F) {
      hex("\\x", c, 2);
    } else if (quoted && (c == '\\' || c == '"')) {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else {
      out.append(text.substr(i, length));
    }
    i += length;
  }
}

// --- Removing the temporary file when a signal ends the process --------------------------

#ifndef NSIG
#define NSIG 65
#endif

// Whether `sig` ends the process by default and may be caught: SIGKILL and SIGSTOP may not,
// SIGCHLD, SIGWINCH and the like do not end it, SIGTSTP and its kind stop it.
bool EndsProcess(int sig) {
  // clang-format off
  switch (sig) {
    case SIGHUP: case SIGINT: case SIGQUIT: case SIGILL: case SIGTRAP: case SIGABRT: case SIGBUS: case SIGFPE:
    case SIGUSR1: case SIGSEGV: case SIGUSR2: case SIGPIPE: case SIGALRM: case SIGTERM: case SIGXCPU:
    case SIGXFSZ: case SIGVTALRM: case SIGPROF: case SIGSYS:
#ifdef SIGIO
    case SIGIO:
#endif
#ifdef SIGPWR
    case SIGPWR:
#endif
#ifdef SIGSTKFLT
    case SIGSTKFLT:
#endif
      return true;
    default:
#ifdef SIGRTMIN
      return sig >= SIGRTMIN && sig <= SIGRTMAX;
#else
      return false;
#endif
  }
  // clang-format on
}

char gTemporary[PATH_MAX];
volatile std::sig_atomic_t gHaveTemporary = 0;
struct sigaction gPrevious[NSIG];
bool gHandled[NSIG];

extern "C" void RemoveTemporaryAndRedeliver(int sig) {
  if (gHaveTemporary) ::unlink(gTemporary);
  gHaveTemporary = 0;
  // The signal then does what it did before, its default: it ends the process once this
  // returns.
  ::sigaction(sig, &gPrevious[sig], nullptr);
  ::raise(sig);
}

// Keeps the signals that end the process away while the temporary file's name and existence
// change, and while a file is written in place.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig = 1; sig < NSIG; ++sig)
      if (EndsProcess(sig)) sigaddset(&set, sig);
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
  for (int sig = 1; sig < NSIG; ++sig) {
    gHandled[sig] = false;
    if (!EndsProcess(sig)) continue;
    struct sigaction current {};
    // Only a signal left to its default ends the process: one that is ignored (nohup's
    // SIGHUP) or handled (a sanitizer's SIGSEGV) is left as it is and removes nothing.
    if (::sigaction(sig, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction ours {};
    ours.sa_handler = RemoveTemporaryAndRedeliver;
    sigemptyset(&ours.sa_mask);
    gHandled[sig] = ::sigaction(sig, &ours, &gPrevious[sig]) == 0;
  }
}

void ForgetTemporary() {
  if (!gHaveTemporary) return;
  gHaveTemporary = 0;
  for (int sig = 1; sig < NSIG; ++sig)
    if (gHandled[sig]) ::sigaction(sig, &gPrevious[sig], nullptr);
}

// --- Output targets ------------------------------------------------------------------------

// The descriptor that /dev/stdout, /dev/stderr and /dev/fd/N name, written through as the
// shell does: opening them anew would truncate a file open for appending, or fail on a socket.
std::optional<int> NamedDescriptor(std::string_view path) {
  if (path == kStandardStream || path == "/dev/stdout") return STDOUT_FILENO;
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

// Whether the shell's `>` would refuse to write `path`: no write permission, and for root,
// who may write anything, a file that no one may write.
int WriteRefusal(const std::string& path, const struct stat& st) {
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return errno;
  return (st.st_mode & 0222) == 0 ? EACCES : 0;
}

// Whether a sticky folder (/tmp) keeps the user from renaming over `existing`: only the
// file's owner, the folder's owner and root may.
bool StickyRefusal(const std::string& dir, const struct stat& existing) {
  struct stat folder {};
  if (::stat(dir.c_str(), &folder) != 0 || (folder.st_mode & S_ISVTX) == 0) return false;
  const uid_t me = ::geteuid();
  return me != 0 && existing.st_uid != me && folder.st_uid != me;
}

// Writes all of `bytes` from the descriptor's offset. Returns 0 or an error number.
int WriteFully(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

#ifdef __linux__
// What a call that fills a buffer of a size it cannot tell beforehand gives (the names or a
// value of extended attributes), or nothing with errno set.
std::optional<std::string> Fetched(const std::function<ssize_t(char*, std::size_t)>& call) {
  for (;;) {
    const ssize_t size = call(nullptr, 0);
    if (size <= 0) return size < 0 ? std::nullopt : std::optional(std::string());
    std::string bytes(static_cast<std::size_t>(size), '\0');
    const ssize_t got = call(bytes.data(), bytes.size());
    if (got < 0 && errno == ERANGE) continue;  // it grew in between
    if (got < 0) return std::nullopt;
    bytes.resize(static_cast<std::size_t>(got));
    return bytes;
  }
}

// The names of a file's extended attributes; none where the file system keeps none.
std::optional<std::vector<std::string>> AttributeNames(const std::function<ssize_t(char*, std::size_t)>& list) {
  const std::optional<std::string> names = Fetched(list);
  if (!names) return errno == ENOTSUP ? std::optional(std::vector<std::string>()) : std::nullopt;
  std::vector<std::string> split;
  for (std::size_t at = 0; at < names->size();) {
    const std::size_t end = names->find('\0', at);
    split.emplace_back(*names, at, end - at);
    at = end == std::string::npos ? names->size() : end + 1;
  }
  return split;
}

// Makes the extended attributes of `to` those of the file at `from`: its ACL (they hold it),
// labels, user attributes. False when one cannot be read or given.
bool CopyExtendedAttributes(const std::string& from, int to) {
  const auto wanted = AttributeNames([&](char* b, std::size_t n) { return ::llistxattr(from.c_str(), b, n); });
  const auto present = AttributeNames([&](char* b, std::size_t n) { return ::flistxattr(to, b, n); });
  if (!wanted || !present) return false;
  for (const std::string& name : *wanted) {
    const auto value = Fetched([&](char* b, std::size_t n) { return ::lgetxattr(from.c_str(), name.c_str(), b, n); });
    if (!value) return false;
    // One the new file has already (a security label it was made with) need not be set.
    const auto own = Fetched([&](char* b, std::size_t n) { return ::fgetxattr(to, name.c_str(), b, n); });
    if (own != value && ::fsetxattr(to, name.c_str(), value->data(), value->size(), 0) != 0) return false;
  }
  // One the new file took from its folder (a default ACL) and the old file lacks goes.
  for (const std::string& name : *present)
    if (std::find(wanted->begin(), wanted->end(), name) == wanted->end() && ::fremovexattr(to, name.c_str()) != 0)
      return false;
  return true;
}
#else
bool CopyExtendedAttributes(const std::string&, int) { return true; }
#endif

// Gives the file `fd` the owner, group, extended attributes and mode of `existing` at `path`.
// False when one of them cannot be given: only root may give a file away, a group must be
// one's own, and some attributes only root may set.
bool CarryAttributes(int fd, const std::string& path, const struct stat& existing) {
  return ::fchown(fd, existing.st_uid, existing.st_gid) == 0 && CopyExtendedAttributes(path, fd) &&
         ::fchmod(fd, existing.st_mode & 07777) == 0;
}

// The content of the regular file at `path`, or nothing when it cannot be read.
std::optional<std::string> ContentOf(const std::string& path) {
  try {
    InputFile file(path);
    std::string bytes(static_cast<std::size_t>(file.Size().value_or(0)), '\0');
    std::size_t used = 0;
    for (;;) {
      if (used == bytes.size()) bytes.resize(bytes.size() + 65536);
      const std::size_t n = file.Read(bytes.data() + used, bytes.size() - used);
      if (n == 0) break;
      used += n;
    }
    bytes.resize(used);
    return bytes;
  } catch (const FileError&) {
    return std::nullopt;
  }
}

// Opens a FIFO for writing once a process reads it: the open would otherwise wait for one for
// good. Returns the descriptor, or -1 with errno set (ENXIO: no reader came).
int OpenFifo(const std::string& path) {
  constexpr auto kStep = std::chrono::milliseconds(20);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(AtomicFileWriter::kFifoWaitSeconds);
  for (;;) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
      // Written as any pipe: each write waits for room.
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      return fd;
    }
    if (errno != ENXIO || std::chrono::steady_clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(kStep);
  }
}

// Connects to the Unix socket at `path` as a stream. Returns the descriptor, or -1 with errno.
int ConnectSocket(const std::string& path) {
#ifdef __linux__
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
  const int err = errno;
  ::close(fd);
  errno = err;
  return -1;
#else
  return ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
#endif
}

}  // namespace

std::string AbsolutePath(const std::string& path) {
  if (path == kStandardStream) return path;
  std::error_code ec;
  auto abs = fs::absolute(fs::path(path), ec);
  return ec ? path : abs.lexically_normal().string();
}

std::string QuotedName(std::string_view name) {
  std::string quoted = "\"";
  AppendEscaped(quoted, name, true);
  quoted.push_back('"');
  return quoted;
}

std::string MessageName(std::string_view path) {
  if (path == kStandardStream) return "standard input";
  std::string shown;
  AppendEscaped(shown, path, false);
  return !path.empty() && shown == path && !path.starts_with('"') ? shown : QuotedName(path);
}

std::string OneLine(std::string_view text) {
  std::string line;
  AppendEscaped(line, text, false);
  return line;
}

std::string FileDetail(const std::string& path, std::optional<std::uint64_t> byteOffset) {
  std::string detail = path == kStandardStream ? "Standard input" : "File " + QuotedName(AbsolutePath(path));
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
    OpenTemporary(nullptr);
    return;
  }
  if (S_ISDIR(st.st_mode)) Fail(EISDIR);
  if (const int err = WriteRefusal(target_, st)) Fail(err);
  if (S_ISREG(st.st_mode)) {
    if (!OpenTemporary(&st)) OpenInPlace();
    return;
  }
  // A FIFO, device or socket is a channel, not content to replace: it is written as it is.
  fd_ = S_ISFIFO(st.st_mode)   ? OpenFifo(target_)
        : S_ISSOCK(st.st_mode) ? ConnectSocket(target_)
                               : ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd_ >= 0) return;
  if (S_ISFIFO(st.st_mode) && errno == ENXIO)
    Fail("No process opened the named pipe for reading within " + std::to_string(kFifoWaitSeconds) + " seconds.");
  Fail(errno);
}

// False when the file is better written in place: a replacement would differ from it, or
// could not be renamed over it.
bool AtomicFileWriter::OpenTemporary(const struct stat* existing) {
  const std::string dir = ParentOf(target_);
  if (existing != nullptr && StickyRefusal(dir, *existing)) return false;
  const std::string name = fs::path(target_).filename().string();
  {
    SignalsHeld held;
    for (int attempt = 0; fd_ < 0; ++attempt) {
      temp_ = (fs::path(dir) / TemporaryName(dir, name)).string();
      // A new file gets the mode the shell's `>` gives (0666 less the umask, or as the
      // folder's default ACL says); a replacement is private until it takes the file's.
      fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, existing ? 0600 : 0666);
      if (fd_ < 0 && (errno != EEXIST || attempt == 100)) {
        const int err = errno;
        temp_.clear();
        // A folder that the user may not write to, holding a file that they may.
        if (existing != nullptr && (err == EACCES || err == EPERM)) return false;
        Fail(err);
      }
    }
    RememberTemporary(temp_);
  }
  if (existing == nullptr || CarryAttributes(fd_, target_, *existing)) return true;
  Discard();
  return false;
}

void AtomicFileWriter::OpenInPlace() {
  // Opened now, so a refusal comes before any input is read; nothing is written before Commit.
  fd_ = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) Fail(errno);
  inPlace_ = true;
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

void AtomicFileWriter::Fail(int err) { Fail(std::string(std::strerror(err))); }

void AtomicFileWriter::Fail(std::string_view reason) {
  Discard();
  throw Error(Describe("create", AbsolutePath(path_), reason));
}

void AtomicFileWriter::Write(std::string_view bytes) {
  if (inPlace_) {
    held_.append(bytes);
    return;
  }
  if (const int err = WriteFully(fd_, bytes)) Fail(err);
}

void AtomicFileWriter::CommitInPlace(std::string_view bytes) {
  const std::optional<std::string> earlier = ContentOf(target_);
  int err = 0;
  {
    // A signal that would end the process waits until the file is whole again.
    SignalsHeld held;
    const auto put = [&](std::string_view content) {
      if (::lseek(fd_, 0, SEEK_SET) != 0) return errno;
      if (const int e = WriteFully(fd_, content)) return e;
      return ::ftruncate(fd_, static_cast<off_t>(content.size())) == 0 && ::fsync(fd_) == 0 ? 0 : errno;
    };
    err = put(bytes);
    if (err != 0 && earlier) (void)put(*earlier);
  }
  if (err != 0) Fail(err);
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) Fail(errno);
}

void AtomicFileWriter::Commit() {
  if (inPlace_) {
    CommitInPlace(held_);
    std::string().swap(held_);
    return;
  }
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
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
      const int err = errno;
      // A file that may be written but not replaced (a mount point, say) is written in place
      // from the finished temporary file.
      std::optional<std::string> bytes;
      if (err == EPERM || err == EACCES || err == EBUSY || err == EXDEV) bytes = ContentOf(temp_);
      if (!bytes) Fail(err);
      Discard();
      OpenInPlace();
      CommitInPlace(*bytes);
      return;
    }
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
  if (synced != 0 && err != EINVAL) Fail(err);
}

}  // namespace torvel
