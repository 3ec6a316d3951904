// SPDX-License-Identifier: MIT
#pragma once
// Reading files whole or in blocks, and writing them so that a failure never leaves a
// half-written file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

#include "text/error.h"
#include "text/output.h"

namespace torvel {

/// Files above this size are refused before any byte is read.
inline constexpr std::uint64_t kMaxFileSize = 2147483647;

/// The path that names standard input (for reading) and standard output (for writing).
inline constexpr std::string_view kStandardStream = "-";

/// A file that could not be opened or read. what() is `Cannot open file "<absolute path>".
/// <reason>` (`Cannot read standard input. <reason>` for "-"); callers that word such
/// failures otherwise use the parts.
class FileError : public Error {
 public:
  /// `err` is the C library's error number; EFBIG means larger than kMaxFileSize.
  FileError(int err, const std::string& path);
  /// A failure without an error number: `Cannot read file "<absolute path>". <reason>`.
  FileError(const std::string& path, std::string_view reason);
  int Errno() const { return errno_; }
  /// The path made absolute ("-" for standard input).
  const std::string& Path() const { return path_; }

 private:
  int errno_;
  std::string path_;
};

/// The path made absolute and normal, as messages show it; "-" stays as it is.
std::string AbsolutePath(const std::string& path);

/// The detail line naming a file: `File "<absolute path>".`, or with `byteOffset` (from 0)
/// `File "<absolute path>", byte offset N.`; "-" is named "Standard input".
std::string FileDetail(const std::string& path, std::optional<std::uint64_t> byteOffset = std::nullopt);

/// A file opened for reading, read in blocks; "-" is standard input. A directory is refused
/// (EISDIR), and so is a regular file above kMaxFileSize (EFBIG), before any byte is read.
class InputFile {
 public:
  /// Throws FileError.
  explicit InputFile(const std::string& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  /// Reads up to `n` bytes into `buffer`; 0 at the end. Throws FileError as soon as more than
  /// kMaxFileSize bytes have come, and when a regular file turns out longer or shorter than
  /// it was when opened (it changed while it was read).
  std::size_t Read(char* buffer, std::size_t n);
  /// The size of a regular file; nothing for a pipe or device.
  std::optional<std::uint64_t> Size() const { return size_; }

 private:
  int fd_ = -1;
  bool owned_ = true;
  std::string path_;
  std::optional<std::uint64_t> size_;
  std::uint64_t read_ = 0;
};

/// Bytes for the file at `path`, which is left as it was unless Commit() succeeds. A regular
/// file, or one still to be made, gets a temporary file beside it (mode 0600 until it takes
/// the target's mode, owner and group, before the first byte), renamed over it when complete;
/// a symlink is followed and the file it points to replaced, the link kept. A FIFO, device or
/// socket is written directly, and so are /dev/stdout, /dev/stderr and /dev/fd/N (through the
/// descriptor, as the shell does). A directory and a read-only file are refused. While the
/// temporary file exists, SIGINT, SIGTERM, SIGHUP and SIGXFSZ remove it before they end the
/// process.
class AtomicFileWriter final : public ByteOutput {
 public:
  /// Throws Error `Cannot create file "<absolute path>". <reason>`.
  explicit AtomicFileWriter(const std::string& path);
  ~AtomicFileWriter() override;
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  void Write(std::string_view bytes) override;
  /// Makes the bytes the file's content: syncs, renames and syncs the folder. Throws Error.
  void Commit();

 private:
  void OpenTemporary(const std::string& target, const struct stat* existing);
  [[noreturn]] void Fail(int err);
  void Discard();
  std::string path_;     // as given, for messages
  std::string target_;   // what is replaced: the path with its symlinks followed
  std::string temp_;     // empty when writing directly
  int fd_ = -1;
};

}  // namespace torvel
