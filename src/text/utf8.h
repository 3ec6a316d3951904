// SPDX-License-Identifier: MIT
#pragma once
// Strict UTF-8 decoding, of whole files or of files read in blocks.

#include <cstdint>
#include <string_view>

#include "text/text.h"

namespace torvel {

/// Message of the decoding failure, exactly as users see it.
inline constexpr std::string_view kDecodeErrorMessage =
    "No mapping for the Unicode character exists in the target multi-byte code page";

/// Decodes `bytes` strictly to UTF-16 after skipping one leading EF BB BF. Returns false,
/// leaving `out` unspecified, on any ill-formed sequence (overlong forms, encoded
/// surrogates, values above U+10FFFF, truncated or stray continuation bytes), and then sets
/// `errorOffset` to where in `bytes` that sequence starts.
bool DecodeUtf8(std::string_view bytes, Text& out, std::size_t* errorOffset = nullptr);

/// Appends `bytes` decoded strictly to `out`. Unlike DecodeUtf8 no byte-order mark is skipped:
/// for values taken from inside a file. False on an ill-formed sequence, `out` then unspecified.
bool AppendDecodedUtf8(std::string_view bytes, Text& out);

/// DecodeUtf8, throwing Error(kDecodeErrorMessage) with the detail "Byte offset N." on
/// ill-formed input. The result has room for `extraCapacity` more code units, so a reader
/// can append to it without a copy.
Text DecodeUtf8OrThrow(std::string_view bytes, std::size_t extraCapacity = 0);

/// DecodeUtf8 for bytes that arrive in blocks: a sequence may be split between two blocks.
/// Appends to `out`, which should have room reserved for the whole text.
class Utf8Decoder {
 public:
  explicit Utf8Decoder(Text& out) : out_(out), start_(out.size()) {}
  /// Decodes the next block; false on an ill-formed sequence.
  bool Feed(std::string_view bytes);
  /// Ends the input; false when it ends inside a sequence.
  bool Finish();
  /// After a failure: where the ill-formed sequence starts, counted in bytes fed from 0.
  std::uint64_t ErrorOffset() const { return errorOffset_; }

 private:
  bool DecodeComplete(std::string_view bytes, std::uint64_t offset);
  Text& out_;
  std::size_t start_;
  std::uint64_t fed_ = 0, carryOffset_ = 0, errorOffset_ = 0;
  bool bomChecked_ = false;
  unsigned char carry_[4] = {};
  std::size_t carried_ = 0;
};

}  // namespace torvel
