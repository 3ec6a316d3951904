// SPDX-License-Identifier: MIT
#include "readers/medline_reader.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "readers/medline_mapping.h"
#include "readers/reader_support.h"
#include "text/ascii.h"

namespace torvel {

namespace {

using medline::kOther;
using medline::kPmid;
using medline::Tag;
using medline::TagOf;

bool IsTagChar(char c) { return (c >= 'A' && c <= 'Z') || IsAsciiDigit(c); }

// "TAG - value": up to four capitals or digits padded with blanks to four characters, a
// hyphen, and a blank before the value (none when the value is empty). A tag that the mapping
// reads may have its value right after the hyphen ("PMID-22664220"), as PubMed's own readers
// take it. Returns the tag.
std::string_view TagOfLine(std::string_view line) {
  if (line.size() < 5 || line[4] != '-' || !IsTagChar(line[0])) return {};
  std::size_t n = 1;
  while (n < 4 && IsTagChar(line[n])) ++n;
  for (std::size_t i = n; i < 4; ++i)
    if (line[i] != ' ') return {};
  const std::string_view tag = line.substr(0, n);
  if (line.size() > 5 && line[5] != ' ' && TagOf(tag) == kOther) return {};
  return tag;
}

// The reading of one file: lines gathered per record, then mapped.
class MedlineReader {
 public:
  MedlineReader(std::string_view text, EntryList& list, std::vector<ReadWarning>* warnings)
      : text_(text), list_(list), warnings_(text, warnings), nextLf_(Find('\n', 0)), nextCr_(Find('\r', 0)) {
    record_.text = text;
  }

  void Read() {
    std::size_t pos = 0, line = 0;
    bool inRecord = false, canContinue = false, toldBefore = false;
    while (pos < text_.size()) {
      ++line;
      const std::size_t end = LineEnd(pos);
      std::string_view content = text_.substr(pos, end - pos);
      pos = end +
            (end < text_.size() ? (text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n' ? 2 : 1) : 0);
      // Exports joined one after another keep each one's byte-order mark at the start of a line
      // (two or more where an empty export, its mark alone, was joined too).
      while (content.starts_with("\xEF\xBB\xBF")) content.remove_prefix(3);
      const std::string_view name = TagOfLine(content);
      if (!name.empty()) {
        const Tag tag = TagOf(name);
        if (tag == kPmid) {
          if (inRecord) Build();
          inRecord = true;
        }
        // The continuations of a field that the mapping does not read go with it.
        canContinue = inRecord && tag != kOther;
        if (canContinue) {
          if (record_.first[tag] == medline::Record::kNoField) record_.first[tag] = record_.fields.size();
          const std::string_view value = TrimBytes(content.substr(5));
          record_.fields.push_back({U32(value.data() - text_.data()), U32(value.size()), tag});
        }
        if (!inRecord) TellBefore(line, toldBefore);
        continue;
      }
      const std::string_view more = TrimBytes(content);
      if (more.empty()) continue;
      if (!inRecord) {
        TellBefore(line, toldBefore);
        continue;
      }
      if (!content.starts_with("      "))
        warnings_.AddAtLine(line,
                            "a line that is neither \"TAG - value\" nor indented: read as more of the value before");
      if (canContinue) Continue(more);
    }
    if (inRecord) Build();
    warnings_.Finish();
  }

 private:
  void Build() {
    mapper_.Build(record_, list_);
    record_.Clear();
  }

  static std::uint32_t U32(std::size_t n) { return static_cast<std::uint32_t>(n); }

  // Text before the first record belongs to none: told once.
  void TellBefore(std::size_t line, bool& told) {
    if (!told) warnings_.AddAtLine(line, "text before the first \"PMID-\" line belongs to no record: left out");
    told = true;
  }

  // The end of the line at `pos`. The next CR and LF are remembered: a file of lone CRs would
  // otherwise search to its end for an LF on every line.
  std::size_t LineEnd(std::size_t pos) {
    if (nextLf_ < pos) nextLf_ = Find('\n', pos);
    if (nextCr_ < pos) nextCr_ = Find('\r', pos);
    return std::min(nextLf_, nextCr_);
  }
  std::size_t Find(char c, std::size_t pos) const {
    const void* hit = std::memchr(text_.data() + pos, c, text_.size() - pos);
    return hit == nullptr ? text_.size() : static_cast<std::size_t>(static_cast<const char*>(hit) - text_.data());
  }

  // Joins `more` onto the last field with one space, as RIS continuation lines are joined.
  // Only the last field grows, so its joined text stays at the end of the record's joined text.
  void Continue(std::string_view more) {
    medline::Record::Field& f = record_.fields.back();
    std::string& joined = record_.joined;
    if (!f.continued) {
      const std::string_view value = text_.substr(f.at, f.length);
      f.at = U32(joined.size());
      f.continued = true;
      joined.append(value);
    }
    joined.push_back(' ');
    joined.append(more);
    f.length = U32(joined.size() - f.at);
  }

  std::string_view text_;
  EntryList& list_;
  WarningCollector<char> warnings_;
  std::size_t nextLf_, nextCr_;
  medline::Record record_;
  medline::Mapper mapper_;
};

}  // namespace

int ReadMedline(std::string_view bytes, EntryList& list, std::vector<ReadWarning>* warnings) {
  list.Clear();
  detail::ReserveStore(list, bytes.size());
  MedlineReader(detail::CheckedUtf8(bytes), list, warnings).Read();
  return static_cast<int>(list.Count());
}

}  // namespace torvel
