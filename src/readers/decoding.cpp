// SPDX-License-Identifier: MIT
#include "readers/decoding.h"

#include <simdjson.h>
#include <unicode/ucnv.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "readers/reader_support.h"
#include "text/ascii.h"
#include "text/memory.h"
#include "text/scan.h"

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

// ICU's own name of a converter, the same for every alias.
std::string_view CanonicalName(const UConverter* c) {
  UErrorCode err = U_ZERO_ERROR;
  return ucnv_getName(c, &err);
}

bool IsUtf8(const UConverter* c) { return CanonicalName(c) == "UTF-8"; }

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
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// True when `c` reads `line` (ASCII) as itself: UTF-16 and EBCDIC code pages do not.
bool ReadsAsWritten(UConverter* c, std::string_view line) {
  Text text;
  ucnv_reset(c);
  const bool ok = ConvertInto(c, line, true, text) && text.size() == line.size() &&
                  std::equal(line.begin(), line.end(), text.begin(),
                             [](char b, char16_t u) { return u == static_cast<unsigned char>(b); });
  ucnv_reset(c);
  return ok;
}

// A code page named in a file: its name and the line that names it.
struct Named {
  std::string_view name;
  std::string_view line;
};

// JabRef's header: "% Encoding: NAME" among the comment lines that open the file.
std::optional<Named> HeaderDeclaration(std::string_view start) {
  constexpr std::string_view kKey = "encoding:";
  std::size_t i = 0;
  while (i < start.size()) {
    const std::size_t end = std::min(start.find_first_of("\r\n", i), start.size());
    const std::string_view line = TrimBytes(start.substr(i, end - i));
    i = end + 1;
    if (line.empty()) continue;
    if (line.front() != '%') break;  // the header is over
    const std::string_view comment = TrimBytes(line.substr(1));
    if (SameAsciiIgnoringCase(comment.substr(0, kKey.size()), kKey))
      return Named{TrimBytes(comment.substr(kKey.size())), line};
  }
  return std::nullopt;
}

// The XML declaration at the start of `text`: its encoding (empty when it names none).
std::optional<Named> XmlDeclaration(std::string_view text) {
  if (!text.starts_with("<?xml")) return std::nullopt;
  const std::size_t close = text.find("?>");
  const std::string_view decl = text.substr(0, close == std::string_view::npos ? close : close + 2);
  std::size_t at = decl.find("encoding");
  if (at == std::string_view::npos) return Named{{}, decl};
  at += 8;
  while (at < decl.size() && (IsBlankByte(decl[at]) || decl[at] == '=')) ++at;
  if (at >= decl.size() || (decl[at] != '"' && decl[at] != '\'')) return Named{{}, decl};
  const std::size_t end = decl.find(decl[at], at + 1);
  return Named{end == std::string_view::npos ? std::string_view() : decl.substr(at + 1, end - at - 1), decl};
}

// XML's shape of an encoding name: a letter, then letters, digits, ".", "_" and "-".
bool IsEncodingName(std::string_view s) {
  if (s.empty() || s.size() > 64 || !IsAsciiLetter(s[0])) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '.' || c == '_' || c == '-';
  });
}

// The code page a declaration names, when ICU knows it, it is not UTF-8, and it reads the
// line that names it as it is written.
std::string Usable(const Named& named) {
  const std::string name(named.name);
  const Converter c = Open(name);
  return c && !IsUtf8(c.get()) && ReadsAsWritten(c.get(), named.line) ? name : std::string();
}

// The encoding a UTF-16 byte-order mark or the shape of "<?" in UTF-16 shows; empty for any
// other start.
std::string Utf16Of(std::string_view start) {
  if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF")) return "UTF-16";
  if (start.starts_with(std::string_view("<\0?\0", 4))) return "UTF-16LE";
  if (start.starts_with(std::string_view("\0<\0?", 4))) return "UTF-16BE";
  return {};
}

// The ASCII characters at the start of a UTF-16 file, enough for its declaration.
std::string AsciiOfUtf16(std::string_view start, const std::string& encoding) {
  const Converter c = Open(encoding);
  Text text;
  ConvertInto(c.get(), start.substr(0, std::min<std::size_t>(start.size(), 1024) & ~std::size_t{1}), false, text);
  std::string ascii;
  for (const char16_t u : text)
    if (u < 128) ascii.push_back(static_cast<char>(u));
  return ascii;
}

[[noreturn]] void FailXml(std::string_view name, const std::string& reason) {
  detail::ThrowSyntaxError("XML", name, reason, {});
}

// An XML file is read as its byte-order mark or declaration says; a chosen code page is for
// files that say nothing.
Decoding XmlDecoding(std::string_view start, const std::string& chosen, std::string_view name) {
  const std::string utf16 = Utf16Of(start);
  const bool utf8Mark = start.starts_with(kUtf8Mark);
  const std::string ascii = utf16.empty() ? std::string() : AsciiOfUtf16(start, utf16);
  const auto decl = XmlDeclaration(utf16.empty() ? start.substr(utf8Mark ? 3 : 0) : std::string_view(ascii));
  std::string encoding = utf16;
  if (decl && !decl->name.empty()) {
    const std::string declared(decl->name);
    if (!IsEncodingName(declared)) FailXml(name, "the declared encoding is malformed");
    const Converter c = Open(declared);
    const auto says = [&](const char* what) {
      return "its declaration names the encoding \"" + declared + "\", " + what;
    };
    if (!c) FailXml(name, says("which is not known"));
    if (!utf16.empty() && !CanonicalName(c.get()).starts_with("UTF-16")) FailXml(name, says("but the file is UTF-16"));
    if (utf8Mark && !IsUtf8(c.get())) FailXml(name, says("but the file begins with UTF-8's byte-order mark"));
    if (utf16.empty() && !IsUtf8(c.get())) {
      if (!ReadsAsWritten(c.get(), decl->line)) FailXml(name, says("in which the declaration does not read as written"));
      encoding = declared;
    }
  }
  if (chosen.empty()) return {encoding};
  const Converter mine = Open(chosen);
  if (utf16.empty() && !utf8Mark && (!decl || decl->name.empty())) return {mine && IsUtf8(mine.get()) ? "" : chosen};
  // The file says what it is: a chosen code page must agree.
  const Converter its = Open(encoding.empty() ? "UTF-8" : encoding);
  if (mine && its && CanonicalName(mine.get()) == CanonicalName(its.get())) return {encoding};
  const std::string says = decl && !decl->name.empty() ? std::string(decl->name) : utf16.empty() ? "UTF-8" : utf16;
  throw Error("\"" + std::string(name) + "\" declares the encoding \"" + says +
              "\" and cannot be read from the code page \"" + chosen + "\".");
}

}  // namespace

DecodeError::DecodeError(std::uint64_t offset)
    : Error(std::string(kDecodeErrorMessage), "Byte offset " + std::to_string(offset) + "."), offset_(offset) {}

std::string DeclaredEncoding(std::string_view start) {
  if (start.starts_with(kUtf8Mark)) return {};
  // The header is looked for in the first lines; a bound keeps files read whole and files
  // read in blocks alike.
  start = start.substr(0, kHeaderBytes);
  if (const auto header = HeaderDeclaration(start)) return Usable(*header);
  if (const auto decl = XmlDeclaration(start); decl && !decl->name.empty()) return Usable(*decl);
  return {};
}

bool IsKnownEncoding(const std::string& name) { return Open(name) != nullptr; }

Decoding DecodingFor(InputKind kind, const std::string& chosen, std::string_view start, std::string_view name) {
  if (kind == InputKind::EndNoteXml) return XmlDecoding(start, chosen, name);
  if (!chosen.empty()) {
    const Converter c = Open(chosen);
    return {c && IsUtf8(c.get()) ? std::string() : chosen};
  }
  if (kind != InputKind::BibTeX || start.starts_with(kUtf8Mark)) return {};
  start = start.substr(0, kHeaderBytes);
  const auto header = HeaderDeclaration(start);
  if (!header) return {};
  return {Usable(*header), true, static_cast<std::size_t>(header->line.data() - start.data())};
}

Decoding WholeFileDecoding(InputKind kind, const std::string& chosen, std::string_view bytes, std::string_view name) {
  Decoding decoding = DecodingFor(kind, chosen, bytes, name);
  const auto nonAscii = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
  if (decoding.yieldsToUtf8 && std::any_of(bytes.begin(), bytes.end(), nonAscii) && !BadUtf8At(bytes)) {
    // The header names the code page the file once had; it has been saved as UTF-8 since.
    decoding.overruled = std::move(decoding.encoding);
    decoding.encoding.clear();
  }
  if (decoding.encoding.empty() && decoding.overruled.empty() && IsIso2022Jp(bytes)) decoding.encoding = "ISO-2022-JP";
  return decoding;
}

std::optional<std::size_t> BadUtf8At(std::string_view bytes) {
  if (simdjson::validate_utf8(bytes.data(), bytes.size())) return std::nullopt;
  // Found again where it is, a block at a time: only a failing file pays for this.
  Text block;
  Utf8Decoder decoder(block);
  constexpr std::size_t kBlock = std::size_t{1} << 16;
  for (std::size_t at = 0; at < bytes.size(); at += kBlock) {
    if (!decoder.Feed(bytes.substr(at, kBlock))) return static_cast<std::size_t>(decoder.ErrorOffset());
    block.clear();
  }
  return decoder.Finish() ? std::nullopt : std::optional(static_cast<std::size_t>(decoder.ErrorOffset()));
}

namespace {

// ISO-2022-JP's escape sequences to JIS X 0208 (1978 and 1983).
template <class View>
bool HasJisEscape(View text) {
  using Char = typename View::value_type;
  for (std::size_t i = 0; i + 2 < text.size(); ++i)
    if (text[i] == Char(0x1B) && text[i + 1] == Char('$') && (text[i + 2] == Char('B') || text[i + 2] == Char('@')))
      return true;
  return false;
}

}  // namespace

bool IsIso2022Jp(std::string_view bytes) {
  if (std::memchr(bytes.data(), 0x1B, bytes.size()) == nullptr || !HasJisEscape(bytes)) return false;
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool RedecodeIso2022Jp(Text& text) {
  if (FindAny(text, 0, 0x1B) == text.size() || !HasJisEscape(TextView(text))) return false;
  if (!std::all_of(text.begin(), text.end(), [](char16_t u) { return u < 0x80; })) return false;
  std::string bytes(text.begin(), text.end());
  text = DecodeText(bytes, "ISO-2022-JP", text.capacity() - text.size());
  return true;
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
  Text out;
  out.reserve(bytes.size() + extraCapacity);
  AdviseHugePages(out.data(), out.capacity() * sizeof(char16_t));
  TextDecoder decoder(out, encoding);
  if (!decoder.Feed(bytes) || !decoder.Finish()) throw DecodeError(decoder.ErrorOffset());
  return out;
}

std::string_view Utf8Text(std::string_view bytes, const std::string& encoding, std::string& converted,
                          std::size_t padding) {
  if (encoding.empty()) {
    if (const auto bad = BadUtf8At(bytes)) throw DecodeError(*bad);
    return bytes.starts_with(kUtf8Mark) ? bytes.substr(3) : bytes;
  }
  // Converted a block at a time, so that the whole text is never held as UTF-16 too.
  converted.clear();
  converted.reserve(bytes.size() + padding);
  Text block;
  TextDecoder decoder(block, encoding);
  constexpr std::size_t kBlock = std::size_t{1} << 16;
  bool started = false;
  for (std::size_t at = 0;; at += kBlock) {
    const bool done = at >= bytes.size();
    if (!(done ? decoder.Finish() : decoder.Feed(bytes.substr(at, kBlock)))) throw DecodeError(decoder.ErrorOffset());
    // A byte-order mark the converter kept (UTF-16LE and UTF-16BE keep theirs) is no text.
    const bool mark = !started && !block.empty() && block.front() == 0xFEFF;
    started = started || !block.empty();
    AppendUtf8(converted, TextView(block).substr(mark ? 1 : 0));
    block.clear();
    if (done) break;
  }
  const std::size_t size = converted.size();
  converted.append(padding, '\0');
  return std::string_view(converted.data(), size);
}

}  // namespace torvel
