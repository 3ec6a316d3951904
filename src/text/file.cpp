// SPDX-License-Identifier: MIT
#include "text/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "text/error.h"

namespace torvel {

namespace {

std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  auto abs = std::filesystem::absolute(std::filesystem::path(path), ec);
  return ec ? path : abs.lexically_normal().string();
}

[[noreturn]] void ThrowCannot(const char* verb, const std::string& path, int err) {
  // Built with append: GCC 12 warns falsely (-Wrestrict) on operator+ chains.
  std::string message = "Cannot ";
  message.append(verb).append(" file \"").append(AbsolutePath(path)).append("\". ");
  message.append(std::strerror(err));
  throw Error(message);
}

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::string ReadWholeFile(const std::string& path, OpenMessages messages) {
  Fd f;
  f.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (f.fd < 0) {
    const int err = errno;
    if (messages == OpenMessages::Detailed && err == ENOENT) {
      // A missing folder and a missing file are told apart, as users expect.
      const auto parent = std::filesystem::path(AbsolutePath(path)).parent_path();
      std::error_code ec;
      if (!parent.empty() && !std::filesystem::is_directory(parent, ec))
        throw Error("The specified path was not found");
      throw Error("The specified file was not found");
    }
    ThrowCannot("open", path, err);
  }
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) ThrowCannot("open", path, errno);
  if (S_ISDIR(st.st_mode)) ThrowCannot("open", path, EISDIR);
  if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > kMaxFileSize)
    throw Error("The specified file is too long.");

  std::string bytes;
  // One byte more than the size, so the end of the file shows without growing the buffer.
  if (S_ISREG(st.st_mode)) bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) {
      if (bytes.size() > kMaxFileSize) throw Error("The specified file is too long.");
      bytes.resize(bytes.size() < 65536 ? 65536 : bytes.size() * 2);
    }
    const ssize_t n = ::read(f.fd, bytes.data() + used, bytes.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowCannot("open", path, errno);
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  bytes.resize(used);
  if (used > kMaxFileSize) throw Error("The specified file is too long.");
  return bytes;
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
  const std::filesystem::path target(path);
  const auto dir = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  std::random_device rd;
  std::string name = ".";
  name.append(target.filename().string()).append(".tmp").append(std::to_string(rd()));
  const std::string tmp = (dir / name).string();
  Fd f;
  f.fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (f.fd < 0) ThrowCannot("create", path, errno);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(f.fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::unlink(tmp.c_str());
      ThrowCannot("create", path, err);
    }
    done += static_cast<std::size_t>(n);
  }
  // Keep an existing file's permissions; a new file gets the umask's.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) ::fchmod(f.fd, st.st_mode & 07777);
  if (::fsync(f.fd) != 0 || ::close(f.fd) != 0) {
    const int err = errno;
    f.fd = -1;
    ::unlink(tmp.c_str());
    ThrowCannot("create", path, err);
  }
  f.fd = -1;
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    ThrowCannot("create", path, err);
  }
}

}  // namespace torvel
