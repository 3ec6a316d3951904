// SPDX-License-Identifier: MIT
#include "readers/decoding.h"

#include <simdjson.h>

#include <algorithm>
#include <cstring>

#include "readers/reader_support.h"
#include "text/ascii.h"
#include "text/memory.h"
#include "text/scan.h"

namespace torvel {

namespace {

using Converter = std::unique_ptr<CodePageDecoder>;

Converter Open(const std::string& name) { return CodePageDecoder::Open(name); }

bool IsUtf8Name(const std::string& name) {
  const Converter c = Open(name);
  return c && c->IsUtf8();
}

// A converter's name as its aliases are matched: case, "-", "_" and blanks ignored.
std::string Folded(std::string_view name) {
  std::string folded;
  for (const char c : name)
    if (c != '-' && c != '_' && !IsBlankByte(c)) folded.push_back(c >= 'A' && c <= 'Z' ? char(c + 32) : c);
  return folded;
}

constexpr std::size_t kHeaderBytes = 4096;
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// True when the code page `name` reads `bytes` as the ASCII text `line`, a byte-order mark
// aside: UTF-16 and EBCDIC code pages do not read an ASCII line as written.
bool ReadsAs(const std::string& name, std::string_view bytes, std::string_view line) {
  const Converter c = Open(name);
  Text text;
  if (!c || !c->Decode(bytes, true, text)) return false;
  const TextView read = !text.empty() && text.front() == 0xFEFF ? TextView(text).substr(1) : TextView(text);
  return read.size() == line.size() && std::equal(line.begin(), line.end(), read.begin(), [](char b, char16_t u) {
           return u == static_cast<unsigned char>(b);
         });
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
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '.' || c == '_' || c == '-'; });
}

// The code page a declaration names, when ICU knows it, it is not UTF-8, and it reads the
// line that names it as it is written.
std::string Usable(const Named& named) {
  const std::string name(named.name);
  const Converter c = Open(name);
  return c && !c->IsUtf8() && ReadsAs(name, named.line, named.line) ? name : std::string();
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
  if (c) c->Decode(start.substr(0, std::min<std::size_t>(start.size(), 1024) & ~std::size_t{1}), false, text);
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
    const auto says = [&](const char* what) {
      return "its declaration names the encoding \"" + declared + "\", " + what;
    };
    const Converter c = Open(declared);
    if (!c) FailXml(name, says("which is not known"));
    // The declared encoding must read the file's first bytes as the declaration they hold.
    const std::size_t mark = utf8Mark ? 3 : start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF") ? 2 : 0;
    const std::size_t bytes = mark + decl->line.size() * (utf16.empty() ? 1 : 2);
    if (!ReadsAs(declared, start.substr(0, bytes), decl->line)) {
      FailXml(name, says(!utf16.empty() ? "but the file is UTF-16"
                         : utf8Mark     ? "but the file begins with UTF-8's byte-order mark"
                                        : "in which the declaration does not read as written"));
    }
    if (utf16.empty() && !c->IsUtf8()) encoding = declared;
  }
  if (chosen.empty()) return {encoding};
  const bool chosenUtf8 = IsUtf8Name(chosen);
  if (utf16.empty() && !utf8Mark && (!decl || decl->name.empty())) return {chosenUtf8 ? "" : chosen};
  // The file says what it is: a chosen code page must agree.
  if (encoding.empty() ? chosenUtf8 : Folded(chosen) == Folded(encoding)) return {encoding};
  const std::string says = decl && !decl->name.empty() ? std::string(decl->name) : utf16.empty() ? "UTF-8" : utf16;
  throw Error(detail::FileSubject(name) + " declares the encoding \"" + says +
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
  if (!chosen.empty()) return {IsUtf8Name(chosen) ? std::string() : chosen};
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
  converter_ = Open(encoding);
  if (!converter_) throw Error("Unknown encoding \"" + encoding + "\"");
}

TextDecoder::~TextDecoder() = default;

bool TextDecoder::Feed(std::string_view bytes) {
  if (!converter_) return utf8_.Feed(bytes);
  std::size_t failedAt = 0;
  const bool ok = converter_->Decode(bytes, false, out_, &failedAt);
  errorOffset_ = fed_ + failedAt;
  fed_ += bytes.size();
  return ok;
}

bool TextDecoder::Finish() {
  if (!converter_) return utf8_.Finish();
  errorOffset_ = fed_;
  return converter_->Decode({}, true, out_);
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
