// SPDX-License-Identifier: MIT
// Fuzzes the whole way from file to text: each input is read as RIS and as BibTeX, every
// entry formatted into the document's bytes, those read back as RTF and rendered as text.
// Checked on the way: only decoding fails, and only with its message; the document's braces
// balance outside escapes; it reads back as RTF with one paragraph per entry, each opening
// with its number, and as exactly the document the formatters build directly for the window
// and the text and HTML lists; and the text rendering holds no backslash-letter sequence and
// no brace that the entries' own text does not account for (so no RTF control word or group
// leaks through).

#include <cstdint>
#include <string>
#include <string_view>

#include "format/format_entry.h"
#include "format/today.h"
#include "fuzz_checks.h"
#include "lists/render.h"
#include "lists/rich_sink.h"
#include "readers/bibtex_reader.h"
#include "readers/ris_reader.h"
#include "richtext/rtf_reader.h"
#include "support/document_bytes.h"
#include "text/html_markup.h"
#include "text/scan.h"

namespace {

using namespace torvel;

using fuzz::Check;

constexpr bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string LowerAsciiBytes(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

// Every "{" and "}" outside an escape ("\" and the byte after it) pairs up, in order.
bool BracesBalance(std::string_view doc) {
  long depth = 0;
  for (std::size_t i = 0; i < doc.size(); ++i) {
    if (doc[i] == '\\') {
      ++i;
    } else if (doc[i] == '{') {
      ++depth;
    } else if (doc[i] == '}' && --depth < 0) {
      return false;
    }
  }
  return depth == 0;
}

void CheckPipeline(const EntryList& entries) {
  const std::string doc = test::DocumentBytes(entries, EnglishToday(2025, 3, 7));
  Check(doc.starts_with("{\\rtf1") && doc.ends_with("}"), "document frame missing");
  Check(BracesBalance(doc), "document braces unbalanced");

  const auto rich = ReadRtf(doc);
  Check(rich.has_value(), "document not read as RTF");
  RichDocumentSink direct;
  FormatEntries(entries, EnglishToday(2025, 3, 7), direct);
  Check(direct.Document() == *rich, "the list built directly differs from its RTF read back");
  Check(rich->paragraphs.size() == entries.Count(), "not one paragraph per entry");
  for (std::size_t i = 0; i < rich->paragraphs.size(); ++i) {
    const auto& runs = rich->paragraphs[i].runs;
    Text number;
    AppendInt(number, static_cast<std::int64_t>(i) + 1);
    Check(!runs.empty() && runs[0].text.starts_with(number), "paragraph does not open with its number");
  }

  // The entries' text as the document carries it (control characters but the tab, and line
  // and paragraph separators, as spaces; the C1 controls that cp1252 assigns show as its
  // characters, none a letter or a backslash, so a space serves for them here), lower-cased,
  // one value a line: a backslash-letter sequence of the rendering must be in it.
  // A value with markup counts as written and as the text its markup marks.
  std::string held;
  Text shown;
  const auto hold = [&held, &shown](TextView value) {
    shown.assign(value);
    for (char16_t& c : shown)
      if (IsControlOrSeparator(c)) c = u' ';
    AppendUtf8(held, shown);
    held += '\n';
  };
  Text unmarked;
  for (const TRisEntry& entry : entries)
    entry.ForEachField([&](TextView, TextView value) {
      hold(value);
      if (!MayHoldHtml(value)) return;
      unmarked.clear();
      AppendHtmlAsText(value, unmarked);
      hold(unmarked);
    });
  held = LowerAsciiBytes(std::move(held));
  const std::string text = RenderPlainText(*rich);
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '\\' || !IsAsciiLetter(text[i + 1])) continue;
    std::size_t end = i + 1;
    while (end < text.size() && IsAsciiLetter(text[end])) ++end;
    // Either the entries hold the whole sequence, or a value ends in the backslash and some
    // of the letters and the formatter's own text goes on with letters (a value "2\" and "v.").
    const std::string word = LowerAsciiBytes(text.substr(i, end - i));
    bool accounted = held.find(word) != std::string::npos;
    for (std::size_t k = 1; !accounted && k < word.size(); ++k)
      accounted = held.find(word.substr(0, k) + '\n') != std::string::npos;
    Check(accounted, "control word in the text rendering");
  }
  for (const char brace : {'{', '}'})
    Check(text.find(brace) == std::string::npos || held.find(brace) != std::string::npos,
          "brace in the text rendering");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const auto read : {&ReadRIS, &ReadBibTeX}) {
    EntryList entries;
    const InputKind kind = read == &ReadBibTeX ? InputKind::BibTeX : InputKind::Ris;
    const std::string encoding = WholeFileDecoding(kind, {}, bytes, "fuzz").encoding;
    if (fuzz::ReadChecked(bytes, entries, read, {.encoding = encoding})) CheckPipeline(entries);
  }
  return 0;
}
