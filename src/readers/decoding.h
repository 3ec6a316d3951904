// SPDX-License-Identifier: MIT
#pragma once
// Every kind's bytes made text by one set of rules: strict UTF-8, or the code page that the
// user chooses or that the file declares (JabRef's BibTeX header, an XML declaration or
// byte-order mark), read through the code page converters (text/code_page.h).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "readers/read_result.h"
#include "text/code_page.h"
#include "text/error.h"
#include "text/utf8.h"

namespace torvel {

/// Bytes that do not decode: kDecodeErrorMessage with the detail "Byte offset N.", where the
/// first bytes that do not decode begin (from 0).
class DecodeError : public Error {
 public:
  explicit DecodeError(std::uint64_t offset);
  std::uint64_t Offset() const { return offset_; }

 private:
  std::uint64_t offset_;
};

/// The code page that the start of a file names for itself: JabRef's header line
/// "% Encoding: NAME" among the comment lines that open a BibTeX file, or the encoding of an
/// XML declaration. Its first 4 KiB count. Empty when there is none, when no converter knows the
/// name, when it is UTF-8, after a UTF-8 byte-order mark, and when the code page does not read
/// the line that names it as it is written.
std::string DeclaredEncoding(std::string_view start);

/// True when there is a converter called `name` (case, "-", "_" and blanks ignored).
bool IsKnownEncoding(const std::string& name);

/// How a file is decoded.
struct Decoding {
  std::string encoding = {};  ///< the code page; empty for strict UTF-8
  /// The code page is one a BibTeX header declares: a file that is UTF-8 with other
  /// characters than ASCII is read as UTF-8 all the same.
  bool yieldsToUtf8 = false;
  std::size_t declarationAt = 0;  ///< where the header line stands, when `yieldsToUtf8`
  std::string overruled = {};     ///< the header's code page, when the file is read as UTF-8 instead
};

/// How a file of `kind` whose bytes begin with `start` (4 KiB or all of it) is decoded:
/// from `chosen` unless it is empty or UTF-8's name, else from what the file declares. An
/// EndNote XML file may declare any encoding, also by a UTF-16 byte-order mark. Throws Error,
/// naming the file `name`, when an XML file declares an encoding that no converter knows, that
/// contradicts its bytes, or that is not `chosen`.
Decoding DecodingFor(InputKind kind, const std::string& chosen, std::string_view start, std::string_view name);

/// DecodingFor a whole file, `bytes`: a BibTeX file whose header names a code page but that
/// is UTF-8 text with other characters than ASCII is read as UTF-8, and 7-bit ISO-2022-JP text
/// that names no code page is read as that.
Decoding WholeFileDecoding(InputKind kind, const std::string& chosen, std::string_view bytes, std::string_view name);

/// Where the first ill-formed UTF-8 sequence of `bytes` begins; nothing when there is none. A
/// leading byte-order mark is well-formed.
std::optional<std::size_t> BadUtf8At(std::string_view bytes);

/// True when `bytes` are ISO-2022-JP's 7-bit text, which passes for UTF-8: ASCII only, with an
/// escape sequence that switches to JIS X 0208.
bool IsIso2022Jp(std::string_view bytes);

/// The same test for text decoded as UTF-8, whose code units are then its bytes; when it
/// holds, decodes those bytes again from ISO-2022-JP. Returns whether it did. Throws
/// DecodeError.
bool RedecodeIso2022Jp(Text& text);

/// Decodes a file block by block into `out` (appending): strictly as UTF-8 when `encoding` is
/// empty, else from that code page, which fails on bytes it does not map. Throws Error when
/// no converter knows `encoding`.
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
  std::unique_ptr<CodePageDecoder> converter_;
  std::uint64_t fed_ = 0, errorOffset_ = 0;
};

/// A whole file's bytes decoded as TextDecoder does, with room for `extraCapacity` more code
/// units. Throws DecodeError when they do not decode.
Text DecodeText(std::string_view bytes, const std::string& encoding, std::size_t extraCapacity = 0);

/// A whole file's bytes as UTF-8 text without a byte-order mark, for the readers of UTF-8
/// formats: a view of `bytes` when `encoding` is empty (checked), else the bytes converted
/// from that code page into `converted`, which `padding` zero bytes follow. Throws DecodeError.
std::string_view Utf8Text(std::string_view bytes, const std::string& encoding, std::string& converted,
                          std::size_t padding = 0);

}  // namespace torvel
