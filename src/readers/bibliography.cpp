// SPDX-License-Identifier: MIT
#include "readers/bibliography.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "readers/bibtex_reader.h"
#include "readers/csl_json_reader.h"
#include "readers/decoding.h"
#include "readers/endnote_xml_reader.h"
#include "readers/medline_reader.h"
#include "readers/ris_reader.h"
#include "text/file.h"
#include "text/memory.h"
#include "text/utf8.h"

namespace torvel {

namespace {

// Enough of the start of a file to tell its kind; files are read in blocks of this size.
constexpr std::size_t kBlockBytes = std::size_t{1} << 18;

// clang-format off
std::optional<InputKind> KindByExtension(std::string_view name) {
  const Text ext = FromUtf8(std::filesystem::path(name).extension().string());
  for (const auto& [extension, kind] : {std::pair{u".ris", InputKind::Ris}, {u".bib", InputKind::BibTeX},
                                        {u".json", InputKind::CslJson}, {u".nbib", InputKind::Medline},
                                        {u".medline", InputKind::Medline}, {u".xml", InputKind::EndNoteXml}})
    if (SameTextAscii(ext, extension)) return kind;
  return std::nullopt;
}
// clang-format on

std::string_view SkipBlanks(std::string_view bytes) {
  while (!bytes.empty() && static_cast<unsigned char>(bytes.front()) <= 32) bytes.remove_prefix(1);
  return bytes;
}

// Where a file's content starts: after a byte-order mark and blanks.
std::string_view ContentStart(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return SkipBlanks(bytes);
}

// A kind that the start of a file shows beyond doubt.
std::optional<InputKind> ClearKindOf(std::string_view bytes) {
  bytes = ContentStart(bytes);
  if (bytes.starts_with('[') || bytes.starts_with('{')) {
    // What JSON puts after an opening bracket; a list of numbers is no bibliography.
    const std::string_view next = SkipBlanks(bytes.substr(1));
    if (next.empty() || std::string_view("[]{}\"").find(next.front()) != std::string_view::npos)
      return InputKind::CslJson;
  }
  if (bytes.starts_with("PMID-")) return InputKind::Medline;
  if ((bytes.starts_with("<?xml") || bytes.starts_with("<xml>")) && bytes.find("<records>") != std::string_view::npos)
    return InputKind::EndNoteXml;
  return std::nullopt;
}

InputKind KindByContent(std::string_view bytes, InputKind fallback) {
  if (const auto kind = ClearKindOf(bytes)) return *kind;
  // BibTeX files often open with "%" comment lines (JabRef writes its header so); no other
  // kind begins with one.
  for (bytes = ContentStart(bytes); bytes.starts_with('%'); bytes = SkipBlanks(bytes)) {
    const std::size_t lineEnd = bytes.find_first_of("\r\n");
    bytes = lineEnd == std::string_view::npos ? std::string_view() : bytes.substr(lineEnd);
  }
  return bytes.starts_with('@') ? InputKind::BibTeX : fallback;
}

// The kind a name tells without the content: what open failures are worded by.
InputKind KindByName(std::string_view name, const ReadOptions& options) {
  return options.kind.value_or(KindByExtension(name).value_or(options.fallback));
}

InputKind DecideKind(std::string_view name, std::string_view start, const ReadOptions& options) {
  if (options.kind && options.contentOverridesKind) {
    if (ContentStart(start).starts_with("TY  -")) return InputKind::Ris;
    return KindByContent(start, *options.kind);
  }
  if (options.kind) return *options.kind;
  if (const auto byName = KindByExtension(name)) return *byName;
  return KindByContent(start, options.fallback);
}

// Messages that do not name the file get it as their detail.
[[noreturn]] void ThrowWorded(const FileError& e, const std::string& path, InputKind kind) {
  if (e.Errno() == EFBIG) throw Error("The specified file is too long.", FileDetail(path));
  if (kind == InputKind::BibTeX && e.Errno() == ENOENT) {
    // A missing folder and a missing file are told apart, as users expect.
    const auto parent = std::filesystem::path(AbsolutePath(path)).parent_path();
    std::error_code ec;
    if (!parent.empty() && !std::filesystem::is_directory(parent, ec))
      throw Error("The specified path was not found", FileDetail(path));
    throw Error("The specified file was not found", FileDetail(path));
  }
  throw e;
}

// Kinds whose readers take UTF-8 text rather than decoded text.
bool ReadAsBytes(InputKind kind) { return kind != InputKind::Ris && kind != InputKind::BibTeX; }

std::vector<ReadWarning>* WarningsOf(ReadResult& result, const ReadOptions& options) {
  return options.keepWarnings ? &result.warnings : nullptr;
}

ReadResult ParseText(InputKind kind, Text&& text, EntryList& list, const ReadOptions& options) {
  ReadResult result;
  result.kind = kind;
  std::vector<ReadWarning>* const warnings = WarningsOf(result, options);
  try {
    result.count =
        kind == InputKind::BibTeX ? ParseBibTeX(text, list, warnings) : ParseRIS(std::move(text), list, warnings);
  } catch (const Error&) {
    list.Clear();  // a list too long to hold: nothing of it is kept
    throw;
  }
  return result;
}

// `padded`: kCslJsonPadding bytes that may be read follow `text`.
ReadResult ParseUtf8(InputKind kind, std::string_view text, bool padded, std::string_view name, EntryList& list,
                     const ReadOptions& options) {
  ReadResult result;
  result.kind = kind;
  std::vector<ReadWarning>* const warnings = WarningsOf(result, options);
  if (kind == InputKind::CslJson)
    result.count = padded ? ParseCslJson(text, name, list, warnings) : ReadCslJson(text, name, list, warnings);
  if (kind == InputKind::Medline) result.count = ReadMedline(text, list, warnings);
  if (kind == InputKind::EndNoteXml) result.count = ParseEndNoteXml(text, name, list, warnings);
  return result;
}

// Room for the whole decoded text and, for RIS, whose values stay slices of it, the slack
// the entry list adds after it.
std::size_t TextCapacity(InputKind kind, std::size_t bytes) {
  return bytes + (kind == InputKind::Ris ? EntryList::StoreSlack(bytes) : 0);
}

// A whole file's bytes read by the rules of its kind; `padded` as for ParseUtf8. Throws
// DecodeError.
ReadResult ReadWhole(InputKind kind, std::string_view bytes, bool padded, std::string_view name, EntryList& list,
                     const ReadOptions& options) {
  const Decoding decoding = WholeFileDecoding(kind, options.encoding, bytes, name);
  ReadResult result;
  if (ReadAsBytes(kind)) {
    std::string converted;
    const std::string_view text = Utf8Text(bytes, decoding.encoding, converted, kCslJsonPadding);
    result = ParseUtf8(kind, text, padded || !decoding.encoding.empty(), name, list, options);
  } else {
    result = ParseText(kind, DecodeText(bytes, decoding.encoding, TextCapacity(kind, bytes.size()) - bytes.size()),
                       list, options);
  }
  if (!decoding.overruled.empty() && options.keepWarnings) {
    result.warnings.insert(result.warnings.begin(), {LineCounter<char>(bytes).LineOf(decoding.declarationAt),
                                                     "the header names the code page \"" + decoding.overruled +
                                                         "\", but the file is UTF-8 text: it is read as UTF-8"});
  }
  return result;
}

// A file's bytes, read whole into memory that is not cleared first (every byte of it is read
// into), with kCslJsonPadding bytes after them.
struct FileBytes {
  std::unique_ptr<char[]> data;
  std::size_t size = 0, capacity = 0;
  void Grow(std::size_t newCapacity) {
    std::unique_ptr<char[]> bigger(new char[newCapacity]);
    AdviseHugePages(bigger.get(), newCapacity);
    if (size > 0) std::memcpy(bigger.get(), data.get(), size);
    data = std::move(bigger);
    capacity = newCapacity;
  }
};

// The rest of `file` after its first block `first`.
FileBytes ReadAllBytes(InputFile& file, std::string_view first, const ReadOptions& options) {
  FileBytes bytes;
  bytes.Grow(std::max<std::size_t>(first.size(), file.Size() ? static_cast<std::size_t>(*file.Size()) : 0) +
             kCslJsonPadding);
  std::memcpy(bytes.data.get(), first.data(), first.size());
  bytes.size = first.size();
  for (;;) {
    const std::size_t room = bytes.capacity - kCslJsonPadding - bytes.size;
    if (room == 0) {
      // Full: at the end of a regular file, or more is coming down a pipe.
      char more[4096];
      const std::size_t n = file.Read(more, sizeof more);
      if (n == 0) break;
      bytes.Grow(2 * bytes.capacity + n);
      std::memcpy(bytes.data.get() + bytes.size, more, n);
      bytes.size += n;
      if (options.blockRead) options.blockRead(bytes.size);
      continue;
    }
    const std::size_t n = file.Read(bytes.data.get() + bytes.size, room);
    if (n == 0) break;
    bytes.size += n;
    if (options.blockRead) options.blockRead(bytes.size);
  }
  return bytes;
}

}  // namespace

ReadResult LoadBibliography(const std::string& path, EntryList& list, const ReadOptions& options) {
  list.Clear();
  InputKind kind = KindByName(path, options);
  try {
    InputFile file(path);
    std::string block(kBlockBytes, '\0');
    std::size_t got = file.Read(block.data(), block.size());
    const std::string_view start(block.data(), got);
    kind = DecideKind(path, start, options);
    const Decoding decoding = DecodingFor(kind, options.encoding, start, path);
    if (ReadAsBytes(kind) || decoding.yieldsToUtf8) {
      const FileBytes bytes = ReadAllBytes(file, start, options);
      std::string().swap(block);
      return ReadWhole(kind, std::string_view(bytes.data.get(), bytes.size), true, path, list, options);
    }
    // Decoded block by block: the file's bytes are never all held beside their text.
    Text text;
    text.reserve(TextCapacity(kind, file.Size() ? static_cast<std::size_t>(*file.Size()) : got));
    AdviseHugePages(text.data(), text.capacity() * sizeof(char16_t));
    TextDecoder decoder(text, decoding.encoding);
    for (std::uint64_t read = got; got > 0; read += got) {
      if (!decoder.Feed(std::string_view(block.data(), got))) throw DecodeError(decoder.ErrorOffset());
      if (options.blockRead) options.blockRead(read);
      got = file.Read(block.data(), block.size());
    }
    if (!decoder.Finish()) throw DecodeError(decoder.ErrorOffset());
    std::string().swap(block);
    if (decoding.encoding.empty()) RedecodeIso2022Jp(text);
    return ParseText(kind, std::move(text), list, options);
  } catch (const FileError& e) {
    ThrowWorded(e, path, kind);
  } catch (const DecodeError& e) {
    throw Error(e.what(), FileDetail(path, e.Offset()));
  }
}

ReadResult ReadBibliography(std::string_view bytes, std::string_view name, EntryList& list,
                            const ReadOptions& options) {
  list.Clear();
  return ReadWhole(DecideKind(name, bytes, options), bytes, false, name, list, options);
}

std::string_view NoRecordsMessage(InputKind kind) {
  switch (kind) {
    case InputKind::BibTeX: return "No BibTeX records were found.";
    case InputKind::CslJson: return "No CSL-JSON records were found.";
    case InputKind::Medline: return "No MEDLINE records were found.";
    case InputKind::EndNoteXml: return "No EndNote XML records were found.";
    case InputKind::Ris: break;
  }
  return "No RIS records were found.";
}

// clang-format off
std::optional<InputKind> InputKindNamed(std::string_view name) {
  for (const auto& [known, kind] : {std::pair{"ris", InputKind::Ris}, {"bibtex", InputKind::BibTeX},
                                    {"csljson", InputKind::CslJson}, {"medline", InputKind::Medline},
                                    {"endnotexml", InputKind::EndNoteXml}})
    if (name == known) return kind;
  return std::nullopt;
}
// clang-format on

int LoadRIS(const std::string& fileName, EntryList& list) {
  return LoadBibliography(fileName, list, {.kind = InputKind::Ris}).count;
}

int LoadBibTeX(const std::string& fileName, EntryList& list) {
  return LoadBibliography(fileName, list, {.kind = InputKind::BibTeX}).count;
}

int ReadRIS(std::string_view bytes, EntryList& list) {
  return ReadBibliography(bytes, {}, list, {.kind = InputKind::Ris}).count;
}

int ReadBibTeX(std::string_view bytes, EntryList& list) {
  return ReadBibliography(bytes, {}, list, {.kind = InputKind::BibTeX}).count;
}

}  // namespace torvel
