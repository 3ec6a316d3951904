// SPDX-License-Identifier: MIT
#pragma once
// Reading files whole or in blocks, and writing them so that a failure never leaves a
// half-written file.

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/error.h"
#include "text/output.h"

namespace torvel {

/// Files above this size are refused before any byte is read.
inline constexpr std::uint64_t kMaxFileSize = 2147483647;

/// The path that names standard input (for reading) and standard output (for writing).
inline constexpr std::string_view kStandardStream = "-";

/// A file that could not be opened or read. what() is `Cannot open file <QuotedName(absolute
/// path)>. <reason>` (`Cannot read standard input. <reason>` for "-"); callers that word such
/// failures otherwise use the parts.
class FileError : public Error {
 public:
  /// `err` is the C library's error number; EFBIG means larger than kMaxFileSize.
  FileError(int err, const std::string& path);
  /// A failure without an error number: `Cannot read file <quoted absolute path>. <reason>`.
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

/// `name` in double quotes, with backslashes, double quotes, control characters, line and
/// paragraph separators and bytes that are not UTF-8 written as escapes (\\, \", \n, \t,
/// \x1B, \u2028), so that no name can end a message's line or pass for part of the message.
std::string QuotedName(std::string_view name);

/// How a message that starts with a file's name (`torvel: NAME:LINE: warning: ...`) names
/// the file at `path`: "standard input" for "-", the path as it is when nothing in it needs an
/// escape, QuotedName otherwise.
std::string MessageName(std::string_view path);

/// `text` with control characters (tab included), line and paragraph separators and bytes
/// that are not UTF-8 written as escapes, and nothing else changed: a message that may hold
/// text from a file printed as one line.
std::string OneLine(std::string_view text);

/// The detail line naming a file: `File <quoted absolute path>.`, or with `byteOffset` (from
/// 0) `File <quoted absolute path>, byte offset N.`; "-" is named "Standard input".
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

/// Bytes for the file at `path`, which is left as it was unless Commit() succeeds. A file still
/// to be made gets a temporary file beside it, renamed into place when complete. So does a
/// regular file, when the temporary file can take its owner, group, extended attributes (its
/// ACL among them) and mode before the first byte; when it cannot (a file of another owner or
/// group, a folder that takes no new file or that is sticky), the file is written in place
/// once all the bytes are there, its earlier content put back if that fails. A symlink is
/// followed and the file it points to written, the link kept. A FIFO (given a reader within
/// kFifoWaitSeconds), device or socket (connected to) is written directly, and so are "-"
/// and /dev/stdout (standard output), /dev/stderr and /dev/fd/N (through the descriptor, as
/// the shell does). A
/// directory and a read-only file are refused. Every refusal comes from the constructor. While
/// the temporary file exists, each signal that would end the process removes it first; while
/// a file is written in place, such signals wait until it is whole.
class AtomicFileWriter final : public ByteOutput {
 public:
  /// How long a FIFO is given to find a reader before it is refused.
  static constexpr int kFifoWaitSeconds = 2;

  /// Throws Error `Cannot create file <quoted absolute path>. <reason>`.
  explicit AtomicFileWriter(const std::string& path);
  ~AtomicFileWriter() override;
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  void Write(std::string_view bytes) override;
  /// Makes the bytes the file's content: syncs, renames and syncs the folder. Throws Error.
  void Commit();

 private:
  bool OpenTemporary(const struct stat* existing);
  void OpenInPlace();
  void CommitInPlace(std::string_view bytes);
  [[noreturn]] void Fail(int err);
  [[noreturn]] void Fail(std::string_view reason);
  void Discard();
  std::string path_;    // as given, for messages
  std::string target_;  // what is written: the path with its symlinks followed
  std::string temp_;    // empty when writing directly or in place
  int fd_ = -1;
  bool inPlace_ = false;
  std::string held_;  // in place: the bytes, written over the file once all are there
};

}  // namespace torvel
