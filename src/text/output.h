// SPDX-License-Identifier: MIT
#pragma once
// Where finished bytes go (a file, standard output), and a buffer that hands them on in blocks.

#include <cstddef>
#include <string>
#include <string_view>

namespace torvel {

/// A destination of bytes written in order. Write throws Error when the bytes cannot go.
class ByteOutput {
 public:
  virtual ~ByteOutput() = default;
  virtual void Write(std::string_view bytes) = 0;
};

/// Bytes gathered in a buffer and handed to a ByteOutput in large blocks, so a long list never
/// has to be held whole; without an output everything stays in the buffer.
class ByteBuffer {
 public:
  /// Blocks of about this size go out at once.
  static constexpr std::size_t kBlockBytes = std::size_t{1} << 18;

  explicit ByteBuffer(std::string& bytes, ByteOutput* output = nullptr) : bytes_(bytes), output_(output) {}
  std::string& Bytes() { return bytes_; }
  /// Hands the buffer on when it holds a block or more.
  void FlushIfFull() {
    if (output_ != nullptr && bytes_.size() >= kBlockBytes) Flush();
  }
  /// Hands on whatever the buffer holds.
  void Flush() {
    if (output_ == nullptr || bytes_.empty()) return;
    output_->Write(bytes_);
    bytes_.clear();
  }

 private:
  std::string& bytes_;
  ByteOutput* output_;
};

}  // namespace torvel
