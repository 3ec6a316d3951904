// SPDX-License-Identifier: MIT
#include "readers/bibtex_encoding.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "text/error.h"
#include "text/memory.h"

namespace torvel {

namespace {

struct CloseConverter {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, CloseConverter>;

// ICU's converter for `name`, failing (not substituting) on bytes the code page does not map;
// null when ICU does not know the name.
Converter Open(const std::string& name) {
  // An empty name would open ICU's default converter.
  if (name.empty()) return nullptr;
  UErrorCode err = U_ZERO_ERROR;
  Converter c(ucnv_open(name.c_str(), &err));
  if (U_FAILURE(err)) return nullptr;
  ucnv_setToUCallBack(c.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
  return U_SUCCESS(err) ? std::move(c) : nullptr;
}

bool IsUtf8(const UConverter* c) {
  UErrorCode err = U_ZERO_ERROR;
  return std::strcmp(ucnv_getName(c, &err), "UTF-8") == 0;
}

// Appends the code units of `bytes` read by `c`, growing `out` as needed; false when they do
// not decode.
// On failure `*failedAt`, when given, is where in `bytes` the bytes that do not map begin.
bool ConvertInto(UConverter* c, std::string_view bytes, bool flush, Text& out, std::size_t* failedAt = nullptr) {
  const char* source = bytes.data();
  const char* const end = source + bytes.size();
  for (;;) {
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(end - source) + 16);
    char16_t* target = out.data() + at;
    UErrorCode err = U_ZERO_ERROR;
    ucnv_toUnicode(c, &target, out.data() + out.size(), &source, end, nullptr, flush, &err);
    out.resize(static_cast<std::size_t>(target - out.data()));
    if (err == U_BUFFER_OVERFLOW_ERROR) continue;
    if (U_FAILURE(err) && failedAt != nullptr) {
      // The converter stops after the bytes it could not map.
      char invalid[32];
      int8_t length = sizeof invalid;
      UErrorCode ignored = U_ZERO_ERROR;
      ucnv_getInvalidChars(c, invalid, &length, &ignored);
      const auto consumed = static_cast<std::size_t>(source - bytes.data());
      *failedAt = consumed >= static_cast<std::size_t>(length) ? consumed - static_cast<std::size_t>(length) : 0;
    }
    return U_SUCCESS(err);
  }
}

constexpr std::size_t kHeaderBytes = 4096;

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string_view TrimBytes(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// True when `c` reads `line` (ASCII) as itself: UTF-16 and EBCDIC code pages do not.
bool ReadsAsWritten(const std::string& name, std::string_view line) {
  const Converter c = Open(name);
  Text text;
  if (!c || !ConvertInto(c.get(), line, true, text) || text.size() != line.size()) return false;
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
    const std::size_t end = std::min(start.find_first_of("\r\n", i), start.size());
    const std::string_view line = TrimBytes(start.substr(i, end - i));
    i = end + 1;
    if (line.empty()) continue;
    if (line.front() != '%') break;  // the header is over
    const std::string_view comment = TrimBytes(line.substr(1));
    if (comment.size() < kKey.size() || !SameTextAscii(FromUtf8(comment.substr(0, kKey.size())), FromUtf8(kKey)))
      continue;
    const std::string name(TrimBytes(comment.substr(kKey.size())));
    const Converter c = Open(name);
    if (!c || IsUtf8(c.get()) || !ReadsAsWritten(name, line)) return {};
    return name;
  }
  return {};
}

bool IsKnownEncoding(const std::string& name) { return Open(name) != nullptr; }

std::string EncodingFor(InputKind kind, const std::string& chosen, std::string_view start) {
  if (chosen.empty()) return kind == InputKind::BibTeX ? DeclaredEncoding(start) : std::string();
  const Converter c = Open(chosen);
  return c && IsUtf8(c.get()) ? std::string() : chosen;
}

TextDecoder::TextDecoder(Text& out, const std::string& encoding) : out_(out), utf8_(out) {
  if (encoding.empty()) return;
  converter_ = Open(encoding).release();
  if (!converter_) throw Error("Unknown encoding \"" + encoding + "\"");
}

TextDecoder::~TextDecoder() {
  if (converter_) ucnv_close(converter_);
}

bool TextDecoder::Feed(std::string_view bytes) {
  if (!converter_) return utf8_.Feed(bytes);
  std::size_t failedAt = 0;
  const bool ok = ConvertInto(converter_, bytes, false, out_, &failedAt);
  errorOffset_ = fed_ + failedAt;
  fed_ += bytes.size();
  return ok;
}

bool TextDecoder::Finish() {
  if (!converter_) return utf8_.Finish();
  errorOffset_ = fed_;
  return ConvertInto(converter_, {}, true, out_);
}

std::uint64_t TextDecoder::ErrorOffset() const { return converter_ ? errorOffset_ : utf8_.ErrorOffset(); }

Text DecodeText(std::string_view bytes, const std::string& encoding, std::size_t extraCapacity) {
  if (encoding.empty()) return DecodeUtf8OrThrow(bytes, extraCapacity);
  Text out;
  out.reserve(bytes.size() + extraCapacity);
  AdviseHugePages(out.data(), out.capacity() * sizeof(char16_t));
  TextDecoder decoder(out, encoding);
  if (!decoder.Feed(bytes) || !decoder.Finish()) throw Error(std::string(kDecodeErrorMessage));
  return out;
}

}  // namespace torvel
