// SPDX-License-Identifier: MIT
#include "readers/bibtex_encoding.h"

#include <algorithm>

#include "text/error.h"
#include "text/memory.h"

namespace torvel {

namespace {

constexpr std::size_t kHeaderBytes = 4096;

// Bytes 0 to 32 (control characters and space) count as blank; bytes from 128 up do not.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string_view TrimBytes(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// True when the code page reads `line` (ASCII) as itself: UTF-16 and EBCDIC code pages do not.
bool ReadsAsWritten(const std::string& name, std::string_view line) {
  const auto c = CodePageDecoder::Open(name);
  Text text;
  // Flushing at the end decodes the whole line. Each byte must give exactly one code unit equal to
  // itself: a UTF-16 code page turns a 20-byte line into 10 units, so it fails here.
  if (!c || !c->Decode(line, true, text) || text.size() != line.size()) return false;
  for (std::size_t i = 0; i < line.size(); ++i)
    if (text[i] != static_cast<unsigned char>(line[i])) return false;
  return true;
}

}  // namespace

std::string DeclaredEncoding(std::string_view start) {
  if (start.starts_with("\xEF\xBB\xBF")) return {};
  // JabRef writes the header on the first lines; a bound keeps files read whole and files
  // read in blocks alike.
  start = start.substr(0, kHeaderBytes);
  constexpr std::string_view kKey = "encoding:";
  std::size_t i = 0;
  while (i < start.size()) {
    // A line without a break runs to the end of `start`. With CR LF, the LF starts an empty line
    // that is skipped.
    const std::size_t end = std::min(start.find_first_of("\r\n", i), start.size());
    const std::string_view line = TrimBytes(start.substr(i, end - i));
    i = end + 1;
    if (line.empty()) continue;
    if (line.front() != '%') break;  // the header is over
    const std::string_view comment = TrimBytes(line.substr(1));
    // The key matches in any ASCII case, so "% Encoding: windows-1252" and "% encoding:" both
    // count.
    if (comment.size() < kKey.size() || !SameTextAscii(FromUtf8(comment.substr(0, kKey.size())), FromUtf8(kKey)))
      continue;
    const std::string name(TrimBytes(comment.substr(kKey.size())));
    const auto c = CodePageDecoder::Open(name);
    // The first key line decides: once it fails, no later line is tried.
    if (!c || c->IsUtf8() || !ReadsAsWritten(name, line)) return {};
    return name;
  }
  return {};
}

bool IsKnownEncoding(const std::string& name) { return CodePageDecoder::Open(name) != nullptr; }

std::string EncodingFor(InputKind kind, const std::string& chosen, std::string_view start) {
  // Only BibTeX has a header to read; other kinds with no chosen encoding are read as UTF-8.
  if (chosen.empty()) return kind == InputKind::BibTeX ? DeclaredEncoding(start) : std::string();
  const auto c = CodePageDecoder::Open(chosen);
  // Naming UTF-8 explicitly still selects the strict UTF-8 decoder.
  return c && c->IsUtf8() ? std::string() : chosen;
}

TextDecoder::TextDecoder(Text& out, const std::string& encoding) : out_(out), utf8_(out) {
  // With no encoding, `converter_` stays null, and Feed, Finish and ErrorOffset all go to `utf8_`.
  if (encoding.empty()) return;
  converter_ = CodePageDecoder::Open(encoding);
  if (!converter_) throw Error("Unknown encoding \"" + encoding + "\"");
}

TextDecoder::~TextDecoder() = default;

bool TextDecoder::Feed(std::string_view bytes) {
  if (!converter_) return utf8_.Feed(bytes);
  std::size_t failedAt = 0;
  const bool ok = converter_->Decode(bytes, false, out_, &failedAt);
  // `failedAt` counts from this block's start; adding `fed_` makes it a file offset. A failure at
  // 10 in a block after 4096 bytes gives 4106.
  errorOffset_ = fed_ + failedAt;
  fed_ += bytes.size();
  return ok;
}

bool TextDecoder::Finish() {
  if (!converter_) return utf8_.Finish();
  // Input that ends inside a character is reported at the total byte count.
  errorOffset_ = fed_;
  return converter_->Decode({}, true, out_);
}

std::uint64_t TextDecoder::ErrorOffset() const { return converter_ ? errorOffset_ : utf8_.ErrorOffset(); }

Text DecodeText(std::string_view bytes, const std::string& encoding, std::size_t extraCapacity) {
  if (encoding.empty()) return DecodeUtf8OrThrow(bytes, extraCapacity);
  Text out;
  out.reserve(bytes.size() + extraCapacity);
  AdviseHugePages(out.data(), out.capacity() * sizeof(char16_t));
  TextDecoder decoder(out, encoding);
  if (!decoder.Feed(bytes) || !decoder.Finish())
    throw Error(std::string(kDecodeErrorMessage), "Byte offset " + std::to_string(decoder.ErrorOffset()) + ".");
  return out;
}

}  // namespace torvel
