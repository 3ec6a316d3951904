// SPDX-License-Identifier: MIT
#include "text/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

namespace torvel {

namespace {

std::string Describe(const char* verb, const std::string& absolutePath, int err) {
  // Built with append: GCC 12 warns falsely (-Wrestrict) on operator+ chains.
  std::string message = "Cannot ";
  message.append(verb).append(" file \"").append(absolutePath).append("\". ");
  message.append(std::strerror(err));
  return message;
}

}  // namespace

std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  auto abs = std::filesystem::absolute(std::filesystem::path(path), ec);
  return ec ? path : abs.lexically_normal().string();
}

FileError::FileError(int err, const std::string& path)
    : Error(Describe("open", AbsolutePath(path), err)), errno_(err), path_(AbsolutePath(path)) {}

InputFile::InputFile(const std::string& path) : path_(path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throw FileError(errno, path);
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    const int err = errno;
    ::close(fd_);
    throw FileError(err, path);
  }
  // On Linux a folder opens for reading; users are told what it is instead.
  if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > kMaxFileSize)) {
    ::close(fd_);
    throw FileError(S_ISDIR(st.st_mode) ? EISDIR : EFBIG, path);
  }
  if (S_ISREG(st.st_mode)) size_ = static_cast<std::uint64_t>(st.st_size);
}

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t InputFile::Read(char* buffer, std::size_t n) {
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, n);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw FileError(errno, path_);
    read_ += static_cast<std::uint64_t>(got);
    if (read_ > kMaxFileSize) throw FileError(EFBIG, path_);
    return static_cast<std::size_t>(got);
  }
}

std::string ReadWholeFile(const std::string& path) {
  InputFile file(path);
  std::string bytes;
  // One byte more than the size, so the end of the file shows without growing the buffer.
  bytes.resize(file.Size() ? static_cast<std::size_t>(*file.Size()) + 1 : 65536);
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) bytes.resize(bytes.size() * 2);
    const std::size_t n = file.Read(bytes.data() + used, bytes.size() - used);
    if (n == 0) break;
    used += n;
  }
  bytes.resize(used);
  return bytes;
}

AtomicFileWriter::AtomicFileWriter(const std::string& path) : path_(path) {
  const std::filesystem::path target(path);
  const auto dir = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  std::random_device rd;
  std::string name = ".";
  name.append(target.filename().string()).append(".tmp").append(std::to_string(rd()));
  temp_ = (dir / name).string();
  fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd_ < 0) throw Error(Describe("create", AbsolutePath(path_), errno));
}

AtomicFileWriter::~AtomicFileWriter() {
  if (fd_ >= 0) {
    ::close(fd_);
    ::unlink(temp_.c_str());
  }
}

void AtomicFileWriter::Fail(int err) {
  ::close(fd_);
  fd_ = -1;
  ::unlink(temp_.c_str());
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
  // Keep an existing file's permissions; a new file gets the umask's.
  struct stat st {};
  if (::stat(path_.c_str(), &st) == 0) ::fchmod(fd_, st.st_mode & 07777);
  if (::fsync(fd_) != 0) Fail(errno);
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0 || ::rename(temp_.c_str(), path_.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp_.c_str());
    throw Error(Describe("create", AbsolutePath(path_), err));
  }
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
  AtomicFileWriter writer(path);
  writer.Write(bytes);
  writer.Commit();
}

}  // namespace torvel
