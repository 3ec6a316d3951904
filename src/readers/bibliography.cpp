// SPDX-License-Identifier: MIT
#include "readers/bibliography.h"

#include <cerrno>
#include <filesystem>

#include "readers/bibtex_encoding.h"
#include "readers/bibtex_scanner.h"
#include "readers/ris_reader.h"
#include "text/file.h"
#include "text/memory.h"
#include "text/utf8.h"

namespace torvel {

namespace {

// Enough of the start of a file to tell its kind; files are read in blocks of this size.
constexpr std::size_t kBlockBytes = std::size_t{1} << 18;

std::optional<InputKind> KindByExtension(std::string_view name) {
  const std::string ext = std::filesystem::path(name).extension().string();
  if (SameTextAscii(FromUtf8(ext), u".ris")) return InputKind::Ris;
  if (SameTextAscii(FromUtf8(ext), u".bib")) return InputKind::BibTeX;
  return std::nullopt;
}

InputKind KindByContent(std::string_view bytes, InputKind fallback) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  std::size_t i = 0;
  while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) <= 32) ++i;
  if (i == bytes.size()) return fallback;
  return bytes[i] == '@' ? InputKind::BibTeX : fallback;
}

// The kind a name tells without the content: what open failures are worded by.
InputKind KindByName(std::string_view name, const ReadOptions& options) {
  return options.kind.value_or(KindByExtension(name).value_or(options.fallback));
}

InputKind DecideKind(std::string_view name, std::string_view start, const ReadOptions& options) {
  if (options.kind) return *options.kind;
  if (const auto byName = KindByExtension(name)) return *byName;
  return KindByContent(start, options.fallback);
}

[[noreturn]] void ThrowWorded(const FileError& e, const std::string& path, InputKind kind) {
  if (e.Errno() == EFBIG) throw Error("The specified file is too long.");
  if (kind == InputKind::BibTeX && e.Errno() == ENOENT) {
    // A missing folder and a missing file are told apart, as users expect.
    const auto parent = std::filesystem::path(AbsolutePath(path)).parent_path();
    std::error_code ec;
    if (!parent.empty() && !std::filesystem::is_directory(parent, ec))
      throw Error("The specified path was not found");
    throw Error("The specified file was not found");
  }
  throw e;
}

ReadResult Parse(InputKind kind, Text&& text, EntryList& list) {
  ReadResult result;
  result.kind = kind;
  result.count = kind == InputKind::BibTeX ? ParseBibTeX(text, list, &result.warnings)
                                           : ParseRIS(std::move(text), list, &result.warnings);
  return result;
}

// Room for the whole decoded text and, for RIS, whose values stay slices of it, the slack
// the entry list adds after it.
std::size_t TextCapacity(InputKind kind, std::size_t bytes) {
  return bytes + (kind == InputKind::Ris ? EntryList::StoreSlack(bytes) : 0);
}

[[noreturn]] void ThrowDecodeError() { throw Error(std::string(kDecodeErrorMessage)); }

}  // namespace

ReadResult LoadBibliography(const std::string& path, EntryList& list, const ReadOptions& options) {
  list.Clear();
  InputKind kind = KindByName(path, options);
  try {
    InputFile file(path);
    // Decoded block by block: the file's bytes are never all held beside their text.
    std::string block(kBlockBytes, '\0');
    std::size_t got = file.Read(block.data(), block.size());
    kind = DecideKind(path, std::string_view(block.data(), got), options);
    Text text;
    text.reserve(TextCapacity(kind, file.Size() ? static_cast<std::size_t>(*file.Size()) : got));
    AdviseHugePages(text.data(), text.capacity() * sizeof(char16_t));
    TextDecoder decoder(text, EncodingFor(kind, options.encoding, std::string_view(block.data(), got)));
    while (got > 0) {
      if (!decoder.Feed(std::string_view(block.data(), got))) ThrowDecodeError();
      got = file.Read(block.data(), block.size());
    }
    if (!decoder.Finish()) ThrowDecodeError();
    std::string().swap(block);
    return Parse(kind, std::move(text), list);
  } catch (const FileError& e) {
    ThrowWorded(e, path, kind);
  }
}

ReadResult ReadBibliography(std::string_view bytes, std::string_view name, EntryList& list,
                            const ReadOptions& options) {
  list.Clear();
  const InputKind kind = DecideKind(name, bytes, options);
  const std::string encoding = EncodingFor(kind, options.encoding, bytes);
  return Parse(kind, DecodeText(bytes, encoding, TextCapacity(kind, bytes.size()) - bytes.size()), list);
}

std::string_view NoRecordsMessage(InputKind kind) {
  return kind == InputKind::BibTeX ? "No BibTeX records were found." : "No RIS records were found.";
}

int LoadRIS(const std::string& fileName, EntryList& list) {
  return LoadBibliography(fileName, list, {.kind = InputKind::Ris}).count;
}

int LoadBibTeX(const std::string& fileName, EntryList& list) {
  return LoadBibliography(fileName, list, {.kind = InputKind::BibTeX}).count;
}

}  // namespace torvel
