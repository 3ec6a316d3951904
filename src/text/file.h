// SPDX-License-Identifier: MIT
#pragma once
// Reading files whole or in blocks, and writing them so that a failure never leaves a
// half-written file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/error.h"
#include "text/output.h"

namespace torvel {

/// Files above this size are refused before any byte is read.
inline constexpr std::uint64_t kMaxFileSize = 2147483647;

/// A file that could not be opened or read. what() is `Cannot open file "<absolute path>".
/// <reason>`; callers that word such failures otherwise use the parts.
class FileError : public Error {
 public:
  /// `err` is the C library's error number; EFBIG means larger than kMaxFileSize.
  FileError(int err, const std::string& path);
  int Errno() const { return errno_; }
  /// The path made absolute.
  const std::string& Path() const { return path_; }

 private:
  int errno_;
  std::string path_;
};

/// The path made absolute and normal, as messages show it.
std::string AbsolutePath(const std::string& path);

/// A file opened for reading, read in blocks. A directory is refused (EISDIR), and so is a
/// regular file above kMaxFileSize (EFBIG), before any byte is read.
class InputFile {
 public:
  /// Throws FileError.
  explicit InputFile(const std::string& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  /// Reads up to `n` bytes into `buffer`; 0 at the end. Throws FileError, also when more than
  /// kMaxFileSize bytes come.
  std::size_t Read(char* buffer, std::size_t n);
  /// The size of a regular file; nothing for a pipe or device.
  std::optional<std::uint64_t> Size() const { return size_; }

 private:
  int fd_ = -1;
  std::string path_;
  std::optional<std::uint64_t> size_;
  std::uint64_t read_ = 0;
};

/// The whole file at `path`. Throws FileError.
std::string ReadWholeFile(const std::string& path);

/// Bytes that replace the file at `path` only when Commit() succeeds: they go to a temporary
/// file beside it, renamed over the target when complete; without Commit() the temporary file
/// is removed and the target stays as it was.
class AtomicFileWriter final : public ByteOutput {
 public:
  /// Throws Error `Cannot create file "<absolute path>". <reason>`.
  explicit AtomicFileWriter(const std::string& path);
  ~AtomicFileWriter() override;
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  void Write(std::string_view bytes) override;
  void Commit();

 private:
  [[noreturn]] void Fail(int err);
  std::string path_, temp_;
  int fd_ = -1;
};

/// Replaces the file at `path` with `bytes` through an AtomicFileWriter.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace torvel
