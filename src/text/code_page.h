// SPDX-License-Identifier: MIT
#pragma once
// Legacy code pages: the one place that converts them to text. Through ICU, or in a build
// without ICU (the page) through the converter its embedder supplies (the browser's).

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "text/text.h"

namespace torvel {

/// A converter from one code page that fails on bytes the code page does not map, never
/// substituting anything for them.
class CodePageDecoder {
 public:
  /// The converter called `name` (case, "-", "_" and blanks ignored); null when none is
  /// known by that name, and for the empty name.
  static std::unique_ptr<CodePageDecoder> Open(const std::string& name);
  virtual ~CodePageDecoder() = default;
  /// True when the name is one of UTF-8's.
  virtual bool IsUtf8() const = 0;
  /// Appends the code units of `bytes` to `out`, which may grow; `flush` ends the input.
  /// False when they do not decode; then `*failedAt`, when given, is where in `bytes` the
  /// bytes that do not map begin.
  virtual bool Decode(std::string_view bytes, bool flush, Text& out, std::size_t* failedAt = nullptr) = 0;
};

/// What converts code pages in a build without ICU; each call works on the converter that
/// `open` returned (non-zero).
struct ExternalCodePages {
  std::size_t (*open)(std::string_view name) = nullptr;  ///< 0 when the name is not known
  bool (*isUtf8)(std::size_t converter) = nullptr;
  /// As CodePageDecoder::Decode, `failedAt` always set on failure.
  bool (*decode)(std::size_t converter, std::string_view bytes, bool flush, Text& out, std::size_t& failedAt) = nullptr;
  void (*close)(std::size_t converter) = nullptr;
};

/// Hands the converters to the core; ignored in a build with ICU.
void SetExternalCodePages(const ExternalCodePages& pages);

}  // namespace torvel
