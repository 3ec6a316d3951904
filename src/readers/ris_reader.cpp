// SPDX-License-Identifier: MIT
#include "readers/ris_reader.h"

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/file.h"
#include "text/utf8.h"

namespace torvel {

namespace {

// Position of the first CR or LF at or after `i`, or `n`. Lines average a few dozen code
// units, so eight are compared at a time where the processor allows.
std::size_t FindLineEnd(const char16_t* s, std::size_t i, std::size_t n) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi16(u'\n');
  const __m128i cr = _mm_set1_epi16(u'\r');
  for (; i + 8 <= n; i += 8) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const auto hits = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(units, lf), _mm_cmpeq_epi16(units, cr))));
    if (hits != 0) return i + static_cast<std::size_t>(std::countr_zero(hits)) / 2;
  }
#endif
  for (; i < n; ++i)
    if (s[i] == u'\n' || s[i] == u'\r') return i;
  return n;
}

// TrimView for the reader's hot path, inlined.
TextView TrimLine(const char16_t* begin, const char16_t* end) {
  while (begin < end && IsTrimmable(*begin)) ++begin;
  while (end > begin && IsTrimmable(end[-1])) --end;
  return TextView(begin, static_cast<std::size_t>(end - begin));
}

// The tag-line shape: two characters of any kind, two spaces (not tabs), a hyphen. A line of
// exactly these five characters counts too, with an empty value: editors that strip trailing
// blanks write "ER  -" and "TY  -" this way.
bool IsTagLine(TextView line) {
  return line.size() >= 5 && line[2] == u' ' && line[3] == u' ' && line[4] == u'-';
}

bool IsTag(TextView tag, char16_t a, char16_t b) {
  return UpperAscii(tag[0]) == a && UpperAscii(tag[1]) == b;
}

}  // namespace

int LoadRIS(const std::string& fileName, EntryList& list) {
  list.Clear();
  return ReadRIS(ReadWholeFile(fileName, OpenMessages::CannotOpen), list);
}

int ReadRIS(std::string_view bytes, EntryList& list) {
  list.Clear();
  // Room for the keys and joined values the list adds after the file's text, so adopting
  // the text below does not copy it again.
  return ParseRIS(DecodeUtf8OrThrow(bytes, bytes.size() / 8 + 64), list);
}

int ParseRIS(Text&& text, EntryList& list) {
  const std::size_t size = text.size();
  // Values stay slices of the file's text; only joined values and lower-case keys are copied.
  list.AdoptText(std::move(text));

  TRisEntry* open = nullptr;
  // The last tag line's tag upper-cased but not trimmed. Keys are stored trimmed, so a tag
  // with a blank or control character ("A " of a one-letter tag) matches no key, and the
  // continuation lines after it are dropped without a search.
  char16_t currentTag[2] = {};
  bool canExtend = false;
  std::size_t pos = 0;
  while (pos < size) {
    // Fetched on every line: adding keys and joined values may move the store.
    const char16_t* base = list.StoredText().data();
    const std::size_t end = FindLineEnd(base, pos, size);
    const TextView line(base + pos, end - pos);
    pos = end;
    if (pos < size) pos += (base[pos] == u'\r' && pos + 1 < size && base[pos + 1] == u'\n') ? 2 : 1;

    if (IsTagLine(line)) {
      const TextView tag = line.substr(0, 2);
      // Decided before AddFieldAt, which may move the text `tag` points into.
      const bool endsRecord = IsTag(tag, u'E', u'R');
      if (IsTag(tag, u'T', u'Y')) open = &list.Append();
      if (open != nullptr) {
        currentTag[0] = UpperAscii(tag[0]);
        currentTag[1] = UpperAscii(tag[1]);
        canExtend = !IsTrimmable(tag[0]) && !IsTrimmable(tag[1]);
        const TextView value = TrimLine(line.data() + 5, line.data() + line.size());
        open->AddFieldAt(tag, static_cast<std::uint32_t>(value.data() - base),
                         static_cast<std::uint32_t>(value.size()));
      }
      if (endsRecord) open = nullptr;
      continue;
    }
    // Blank lines neither end a value nor close the entry; other lines continue the value.
    const TextView more = TrimLine(line.data(), line.data() + line.size());
    if (open != nullptr && canExtend && !more.empty()) open->ExtendLastValue(TextView(currentTag, 2), more);
  }
  return static_cast<int>(list.Count());
}

}  // namespace torvel
