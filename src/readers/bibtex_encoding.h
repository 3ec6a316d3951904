// SPDX-License-Identifier: MIT
#pragma once
// Files in a legacy code page: the encoding a BibTeX file declares in its header, and decoding
// from a code page through ICU's converters.

#include <cstdint>
#include <string>
#include <string_view>

#include "readers/read_result.h"
#include "text/utf8.h"

struct UConverter;

namespace torvel {

/// The code page that JabRef's header line "% Encoding: NAME" names among the comment lines
/// that open `start` (the beginning of a BibTeX file; its first 4 KiB count). Empty when there
/// is none, when ICU does
/// not know the name, when it is UTF-8, after a UTF-8 byte-order mark, and when the code page
/// does not read the header line as it is written.
std::string DeclaredEncoding(std::string_view start);

/// True when ICU has a converter called `name` (case, "-", "_" and blanks ignored).
bool IsKnownEncoding(const std::string& name);

/// The code page a file of `kind` is read from: `chosen` unless empty, else the one a BibTeX
/// file declares; empty for strict UTF-8 (also when the name is UTF-8's).
std::string EncodingFor(InputKind kind, const std::string& chosen, std::string_view start);

/// Decodes a file block by block into `out` (appending): strictly as UTF-8 when `encoding` is
/// empty, else from that code page, which fails on bytes it does not map. Throws Error when
/// ICU does not know `encoding`.
class TextDecoder {
 public:
  TextDecoder(Text& out, const std::string& encoding);
  ~TextDecoder();
  TextDecoder(const TextDecoder&) = delete;
  TextDecoder& operator=(const TextDecoder&) = delete;
  /// Decodes the next block; false when it does not decode.
  bool Feed(std::string_view bytes);
  /// Ends the input; false when it ends inside a character.
  bool Finish();
  /// After a failure: where in the input the bytes that do not decode begin.
  std::uint64_t ErrorOffset() const;

 private:
  Text& out_;
  Utf8Decoder utf8_;
  UConverter* converter_ = nullptr;
  std::uint64_t fed_ = 0, errorOffset_ = 0;
};

/// A whole file's bytes decoded as TextDecoder does, with room for `extraCapacity` more code
/// units. Throws Error(kDecodeErrorMessage) when they do not decode.
Text DecodeText(std::string_view bytes, const std::string& encoding, std::size_t extraCapacity = 0);

}  // namespace torvel
