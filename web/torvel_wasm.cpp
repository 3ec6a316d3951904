// SPDX-License-Identifier: MIT
// The core as the page and the Node module call it: plain C functions over the module's
// memory, one result at a time (torvel_result), code pages read by the host's TextDecoder.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "lists/records_json.h"
#include "lists/reference_list.h"
#include "lists/render.h"
#include "lists/rich_sink.h"
#include "readers/bibliography.h"
#include "readers/decoding.h"
#include "richtext/rtf_writer.h"
#include "text/code_page.h"
#include "text/error.h"
#include "text/output.h"
#include "text/utf8.h"

#define TORVEL_IMPORT(name) __attribute__((import_module("torvel"), import_name(name)))

extern "C" {
TORVEL_IMPORT("codePageOpen") std::uint32_t JsCodePageOpen(const char* name, std::size_t size);
TORVEL_IMPORT("codePageIsUtf8") int JsCodePageIsUtf8(std::uint32_t handle);
TORVEL_IMPORT("codePageDecode")
int JsCodePageDecode(std::uint32_t handle, const char* bytes, std::size_t size, int flush, torvel::Text* out,
                     std::size_t* failedAt);
TORVEL_IMPORT("codePageClose") void JsCodePageClose(std::uint32_t handle);
}

namespace {

using namespace torvel;

std::unique_ptr<EntryList> entries = std::make_unique<EntryList>();  // the list read last
std::string result;

// What the core writes goes to the result.
class ResultOutput final : public ByteOutput {
 public:
  void Write(std::string_view bytes) override { result.append(bytes); }
};

void AppendJsonString(std::string& out, std::string_view s) {
  out += '"';
  for (const char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[(c >> 4) & 0xF];
      out += kHex[c & 0xF];
    } else {
      out += c;
    }
  }
  out += '"';
}

// The page's memory ends at 4 GiB and its sizes count in 32 bits: a file past this, whose text
// and the bounds the readers set (8 times its size) would not fit, is refused as too long.
constexpr std::size_t kMaxPageFileBytes = std::size_t{256} << 20;

constexpr std::string_view kKindNames[] = {"ris", "bibtex", "csljson", "medline", "endnotexml"};

// What the window adds under a failed read: which file and where, and that a file read as
// UTF-8 is not UTF-8 text.
std::string ErrorDetail(const std::exception& e, std::string_view name, bool readAsUtf8) {
  std::string detail = "File \"" + std::string(name) + "\".";
  const auto* own = dynamic_cast<const Error*>(&e);
  if (own != nullptr && !own->Detail().empty()) detail += " " + own->Detail();
  if (readAsUtf8 && std::string_view(e.what()) == kDecodeErrorMessage) detail += " It is not UTF-8 text.";
  return detail;
}

void Install() {
  static const bool installed = [] {
    SetExternalCodePages({
        .open = [](std::string_view name) -> std::size_t { return JsCodePageOpen(name.data(), name.size()); },
        .isUtf8 = [](std::size_t h) { return JsCodePageIsUtf8(static_cast<std::uint32_t>(h)) != 0; },
        .decode =
            [](std::size_t h, std::string_view bytes, bool flush, Text& out, std::size_t& failedAt) {
              return JsCodePageDecode(static_cast<std::uint32_t>(h), bytes.data(), bytes.size(), flush, &out,
                                      &failedAt) != 0;
            },
        .close = [](std::size_t h) { JsCodePageClose(static_cast<std::uint32_t>(h)); },
    });
    return true;
  }();
  (void)installed;
}

// The page's edited list: for each paragraph its number of runs, then for each run its format
// (1 bold, 2 italic), its length in code units and its text.
RichDocument DocumentOfRuns(std::u16string_view units) {
  RichDocumentSink sink;
  std::size_t i = 0;
  const auto next = [&]() -> std::size_t { return i < units.size() ? units[i++] : 0; };
  while (i < units.size()) {
    for (std::size_t runs = next(); runs > 0; --runs) {
      const std::size_t format = next();
      const std::size_t low = next();
      const std::size_t high = next();
      // A length past the end is cut there, so the reading always ends.
      const std::size_t length = std::min(low | high << 16, units.size() - i);
      sink.SetBold((format & 1) != 0);
      sink.SetItalic((format & 2) != 0);
      sink.Write(units.substr(i, length));
      i += length;
    }
    sink.SetBold(false);
    sink.SetItalic(false);
    sink.EndParagraph();
  }
  return std::move(sink.Document());
}

}  // namespace

extern "C" {

__attribute__((export_name("torvel_alloc"))) void* torvel_alloc(std::size_t size) { return std::malloc(size); }
__attribute__((export_name("torvel_free"))) void torvel_free(void* p) { std::free(p); }
__attribute__((export_name("torvel_result"))) const char* torvel_result() { return result.data(); }
__attribute__((export_name("torvel_result_size"))) std::size_t torvel_result_size() { return result.size(); }

/// Grows `out` by `units` code units for the host's converter to fill; returns where they are.
__attribute__((export_name("torvel_text_append"))) char16_t* torvel_text_append(Text* out, std::size_t units) {
  const std::size_t at = out->size();
  out->resize(at + units);
  return out->data() + at;
}

/// Reads a file's bytes (`kind` -1: by name, then content; `dialogKind` 1: the kind is an open
/// command's, which content that is clearly another kind overrides); they become the list
/// only when they hold records, so a bad file loses nothing. The result is a JSON report:
/// kind, count, warnings, what is told when there are no records; on failure error and detail.
__attribute__((export_name("torvel_read"))) int torvel_read(const char* bytes, std::size_t size, const char* name,
                                                            std::size_t nameSize, int kind, int dialogKind,
                                                            const char* encoding, std::size_t encodingSize) {
  Install();
  const std::string_view file(name, nameSize);
  ReadOptions options;
  if (kind >= 0 && kind < 5) options.kind = static_cast<InputKind>(kind);
  options.contentOverridesKind = dialogKind != 0;
  options.encoding.assign(encoding, encodingSize);
  result = "{";
  try {
    if (size > kMaxPageFileBytes) throw Error("The specified file is too long.");
    auto list = std::make_unique<EntryList>();
    const ReadResult read = ReadBibliography(std::string_view(bytes, size), file, *list, options);
    if (read.count > 0) entries = std::move(list);
    result += "\"kind\":";
    AppendJsonString(result, kKindNames[static_cast<int>(read.kind)]);
    result += ",\"noRecords\":";
    AppendJsonString(result, NoRecordsMessage(read.kind));
    result += ",\"count\":" + std::to_string(read.count) + ",\"warnings\":[";
    for (const ReadWarning& w : read.warnings) {
      if (result.back() == '}') result += ',';
      result += "{\"line\":" + std::to_string(w.line) + ",\"message\":";
      AppendJsonString(result, w.message);
      result += '}';
    }
    result += "]}";
    return 0;
  } catch (const std::exception& e) {
    const bool readAsUtf8 = options.encoding.empty() && DeclaredEncoding(std::string_view(bytes, size)).empty();
    result += "\"error\":";
    AppendJsonString(result, e.what());
    result += ",\"detail\":";
    AppendJsonString(result, ErrorDetail(e, file, readAsUtf8));
    result += '}';
    return 1;
  }
}

/// Writes the list read last as RTF (0), text (1), HTML (2) or the records as JSON (3), web
/// pages without a date of retrieval retrieved on the given day.
__attribute__((export_name("torvel_write"))) int torvel_write(int form, int year, int month, int day) {
  result.clear();
  try {
    ResultOutput out;
    if (form == 3) {
      WriteRecordsJson(*entries, out);
    } else {
      const ListFormat format = form == 1 ? ListFormat::PlainText : form == 2 ? ListFormat::Html : ListFormat::Rtf;
      WriteReferenceList(*entries, EnglishToday(year, month, day), format, out);
    }
    return 0;
  } catch (const std::exception& e) {
    result = e.what();
    return 1;
  }
}

/// Writes the page's edited list (see DocumentOfRuns) as RTF (0), text (1) or HTML (2).
__attribute__((export_name("torvel_write_runs"))) int torvel_write_runs(const char16_t* units, std::size_t size,
                                                                        int form) {
  try {
    const RichDocument doc = DocumentOfRuns(std::u16string_view(units, size));
    result = form == 1 ? RenderPlainText(doc) : form == 2 ? RenderHtml(doc) : WriteRtf(doc);
    return 0;
  } catch (const std::exception& e) {
    result = e.what();
    return 1;
  }
}

}  // extern "C"
