// SPDX-License-Identifier: MIT
#include "readers/ris_reader.h"

#include "text/scan.h"
#include "text/utf8.h"

namespace torvel {

namespace {

constexpr char16_t kByteOrderMark = 0xFEFF;

// The tag-line shape: two characters of any kind, two spaces (not tabs), a hyphen. A line of
// exactly these five characters counts too, with an empty value: editors that strip trailing
// blanks write "ER  -" and "TY  -" this way.
bool IsTagLine(TextView line) { return line.size() >= 5 && line[2] == u' ' && line[3] == u' ' && line[4] == u'-'; }

bool IsTag(TextView tag, char16_t a, char16_t b) { return UpperAscii(tag[0]) == a && UpperAscii(tag[1]) == b; }

}  // namespace

int ParseRIS(Text&& text, EntryList& list, std::vector<ReadWarning>* warnings) {
  const std::size_t size = text.size();
  // Values stay slices of the file's text; only joined values and lower-case keys are copied.
  list.AdoptText(std::move(text));

  TRisEntry* open = nullptr;
  // The last tag line's tag upper-cased but not trimmed. Keys are stored trimmed, so a tag
  // with a blank or control character ("A " of a one-letter tag) matches no key, and the
  // continuation lines after it are dropped without a search.
  char16_t currentTag[2] = {};
  bool canExtend = false;
  std::size_t line = 0, openLine = 0;
  std::size_t pos = 0;
  while (pos < size) {
    ++line;
    // Fetched on every line: adding keys and joined values may move the store.
    const char16_t* base = list.StoredText().data();
    const std::size_t end = FindAny(TextView(base, size), pos, u'\r', u'\n');
    TextView content(base + pos, end - pos);
    // Files joined one after another keep each one's byte-order mark at the start of a line.
    if (!content.empty() && content.front() == kByteOrderMark) content.remove_prefix(1);
    pos = end;
    if (pos < size) pos += (base[pos] == u'\r' && pos + 1 < size && base[pos + 1] == u'\n') ? 2 : 1;

    if (IsTagLine(content)) {
      const TextView tag = content.substr(0, 2);
      // Decided before AddFieldAt, which may move the text `tag` points into.
      const bool endsRecord = IsTag(tag, u'E', u'R');
      if (IsTag(tag, u'T', u'Y')) {
        open = &list.Append();
        openLine = line;
      }
      if (open != nullptr) {
        currentTag[0] = UpperAscii(tag[0]);
        currentTag[1] = UpperAscii(tag[1]);
        canExtend = !IsTrimmable(tag[0]) && !IsTrimmable(tag[1]);
        const TextView value = TrimView(content.substr(5));
        open->AddFieldAt(tag, static_cast<std::uint32_t>(value.data() - base),
                         static_cast<std::uint32_t>(value.size()));
      }
      if (endsRecord) open = nullptr;
      continue;
    }
    // Blank lines neither end a value nor close the entry; other lines continue the value.
    const TextView more = TrimView(content);
    if (open != nullptr && canExtend && !more.empty()) open->ExtendLastValue(TextView(currentTag, 2), more);
  }
  // Lines are counted above as the file is read, so the collector needs no text.
  WarningCollector<char16_t> told({}, warnings);
  if (open != nullptr) told.AddAtLine(openLine, "the file ends inside this record: it has no \"ER\" line");
  told.Finish();
  return static_cast<int>(list.Count());
}

}  // namespace torvel
