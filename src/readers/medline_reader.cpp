// SPDX-License-Identifier: MIT
#include "readers/medline_reader.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "readers/field_writer.h"
#include "readers/reader_support.h"

namespace torvel {

namespace {

// The fields that the mapping reads; every other tag is passed over with its continuations.
enum Tag : std::uint8_t {
  kPmid, kTitle, kBookTitle, kFullAuthor, kAuthor, kFullEditor, kEditor, kCorporateAuthor,
  kJournal, kJournalAbbreviation, kVolume, kIssue, kPages, kDate, kPublicationType, kPublisher,
  kPlace, kArticleId, kLocationId, kAbstract, kEdition, kIsbn, kTagCount, kOther = kTagCount
};

struct TagName {
  std::string_view name;
  Tag tag;
};
constexpr TagName kTags[] = {
    {"PMID", kPmid},        {"TI", kTitle},        {"BTI", kBookTitle},      {"FAU", kFullAuthor},
    {"AU", kAuthor},        {"FED", kFullEditor},  {"ED", kEditor},          {"CN", kCorporateAuthor},
    {"JT", kJournal},       {"TA", kJournalAbbreviation}, {"VI", kVolume},   {"IP", kIssue},
    {"PG", kPages},         {"DP", kDate},         {"PT", kPublicationType}, {"PB", kPublisher},
    {"PL", kPlace},         {"AID", kArticleId},   {"LID", kLocationId},     {"AB", kAbstract},
    {"EN", kEdition},       {"ISBN", kIsbn},
};

// A tag of up to four characters as one number, so that finding it is a few comparisons.
constexpr std::uint32_t Packed(std::string_view name) {
  std::uint32_t n = 0;
  for (std::size_t i = 0; i < name.size() && i < 4; ++i) n |= static_cast<std::uint32_t>(static_cast<unsigned char>(name[i])) << (8 * i);
  return n;
}

Tag TagOf(std::string_view name) {
  static constexpr auto kPacked = [] {
    std::array<std::uint32_t, std::size(kTags)> packed{};
    for (std::size_t i = 0; i < packed.size(); ++i) packed[i] = Packed(kTags[i].name);
    return packed;
  }();
  const std::uint32_t n = Packed(name);
  for (std::size_t i = 0; i < kPacked.size(); ++i)
    if (kPacked[i] == n) return kTags[i].tag;
  return kOther;
}

bool IsTagChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// "TAG - value": up to four capitals or digits padded with blanks to four characters, a
// hyphen, and a blank before the value (none when the value is empty). Returns the tag.
std::string_view TagOfLine(std::string_view line) {
  if (line.size() < 5 || line[4] != '-' || (line.size() > 5 && line[5] != ' ') || !IsTagChar(line[0]))
    return {};
  std::size_t n = 1;
  while (n < 4 && IsTagChar(line[n])) ++n;
  for (std::size_t i = n; i < 4; ++i)
    if (line[i] != ' ') return {};
  return line.substr(0, n);
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32) s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.remove_suffix(1);
  return s;
}

bool IsInitials(std::string_view word) {
  if (word.empty() || word.size() > 4) return false;
  for (char c : word)
    if (c < 'A' || c > 'Z') return false;
  return true;
}

bool IsSuffix(std::string_view word) {
  for (std::string_view s : {"Jr", "Sr", "2nd", "3rd", "4th", "II", "III", "IV"})
    if (word == s) return true;
  return false;
}

// The reading of one file: lines gathered per record, then mapped.
class MedlineReader {
 public:
  MedlineReader(std::string_view text, EntryList& list, std::vector<ReadWarning>* warnings)
      : text_(text), list_(list), warnings_(warnings), nextLf_(Find('\n', 0)), nextCr_(Find('\r', 0)) {
    first_.fill(kNoField);
  }

  void Read() {
    std::size_t pos = 0, line = 0;
    bool inRecord = false, canContinue = false;
    while (pos < text_.size()) {
      ++line;
      const std::size_t end = LineEnd(pos);
      const std::string_view content = text_.substr(pos, end - pos);
      pos = end + (end < text_.size() ? (text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n' ? 2 : 1) : 0);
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
          if (first_[tag] == kNoField) first_[tag] = fields_.size();
          fields_.push_back({tag, Trim(content.substr(5))});
        }
        continue;
      }
      const std::string_view more = Trim(content);
      if (more.empty() || !inRecord) continue;
      if (!content.starts_with("      ") && warnings_ != nullptr)
        warnings_->push_back({line, "a line that is neither \"TAG - value\" nor indented: read as more of the value before"});
      if (canContinue) Continue(more);
    }
    if (inRecord) Build();
  }

 private:
  struct Field {
    Tag tag;
    std::string_view value;  ///< unless continued on later lines: then joined_'s part
    std::size_t joinedAt = std::string::npos, joinedLength = 0;
  };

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
  // Only the last field grows, so its joined text stays at the end of joined_.
  void Continue(std::string_view more) {
    Field& f = fields_.back();
    if (f.joinedAt == std::string::npos) {
      f.joinedAt = joined_.size();
      joined_.append(f.value);
    }
    joined_.push_back(' ');
    joined_.append(more);
    f.joinedLength = joined_.size() - f.joinedAt;
  }

  std::string_view ValueOf(std::size_t i) const {
    const Field& f = fields_[i];
    return f.joinedAt == std::string::npos ? f.value : std::string_view(joined_).substr(f.joinedAt, f.joinedLength);
  }

  std::string_view First(Tag tag) const { return first_[tag] == kNoField ? std::string_view() : ValueOf(first_[tag]); }

  bool Has(Tag tag) const { return !detail::IsBlank(First(tag)); }

  bool HasType(std::string_view type) const {
    for (std::size_t i = 0; i < fields_.size(); ++i)
      if (fields_[i].tag == kPublicationType && Trim(ValueOf(i)) == type) return true;
    return false;
  }

  std::u16string_view RisType() const {
    if (Has(kBookTitle)) return Has(kTitle) ? u"CHAP" : u"BOOK";
    if (HasType("Book")) return u"BOOK";
    if (HasType("Journal Article")) return u"JOUR";
    if (HasType("Newspaper Article")) return u"NEWS";
    return Has(kJournal) || Has(kJournalAbbreviation) ? u"JOUR" : u"GEN";
  }

  // "Smith JA" becomes "Smith, J. A."; "Smith JA Jr" "Smith, J. A., Jr"; other shapes stay.
  void AddShortName(TRisEntry& entry, TextView tag, std::string_view name) {
    name = Trim(name);
    std::size_t space = name.rfind(' ');
    std::string_view suffix;
    if (space != std::string_view::npos && IsSuffix(name.substr(space + 1))) {
      const std::size_t before = name.rfind(' ', space - 1);
      if (before != std::string_view::npos && IsInitials(name.substr(before + 1, space - before - 1))) {
        suffix = name.substr(space + 1);
        name = name.substr(0, space);
        space = before;
      }
    }
    if (space == std::string_view::npos || !IsInitials(name.substr(space + 1))) {
      writer_.Add(entry, tag, name);
      return;
    }
    given_.clear();
    for (char c : name.substr(space + 1)) {
      if (!given_.empty()) given_.push_back(' ');
      given_.push_back(c);
      given_.push_back('.');
    }
    writer_.AddName(entry, tag, name.substr(0, space), given_, suffix);
  }

  // Persons of one kind: the full forms (FAU, FED) when the record has any, else the short
  // ones; group authors (CN) in their place among them.
  void AddPersons(TRisEntry& entry, TextView risTag, Tag full, Tag brief, bool withGroups) {
    const bool hasFull = Has(full);
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      const Tag tag = fields_[i].tag;
      if (tag == full && hasFull) {
        writer_.Add(entry, risTag, ValueOf(i));
      } else if (tag == brief && !hasFull) {
        AddShortName(entry, risTag, ValueOf(i));
      } else if (tag == kCorporateAuthor && withGroups) {
        writer_.AddWholeName(entry, risTag, ValueOf(i));
      }
    }
  }

  // The DOI from "10.1000/xyz [doi]" among the article's identifiers.
  std::string_view Doi() const {
    for (const Tag tag : {kArticleId, kLocationId})
      for (std::size_t i = 0; i < fields_.size(); ++i) {
        const std::string_view value = Trim(ValueOf(i));
        if (fields_[i].tag == tag && value.ends_with("[doi]")) return Trim(value.substr(0, value.size() - 5));
      }
    return {};
  }

  void Build() {
    TRisEntry& entry = list_.Append();
    const std::u16string_view type = RisType();
    const bool book = type == u"BOOK" || type == u"CHAP";
    entry.AddField(u"TY", type);
    AddPersons(entry, u"AU", kFullAuthor, kAuthor, true);
    AddPersons(entry, u"A2", kFullEditor, kEditor, false);
    if (type == u"BOOK" && !Has(kTitle)) {
      writer_.Add(entry, u"TI", First(kBookTitle));
    } else {
      writer_.Add(entry, u"TI", First(kTitle));
      writer_.Add(entry, u"T2", First(kBookTitle));
    }
    writer_.Add(entry, u"JO", Has(kJournal) ? First(kJournal) : First(kJournalAbbreviation));
    writer_.Add(entry, u"VL", First(kVolume));
    writer_.Add(entry, u"IS", First(kIssue));
    writer_.AddPages(entry, First(kPages));
    const std::string_view date = First(kDate);
    writer_.AddDate(entry, u"Y1", detail::ParseLooseDate(date), date);
    writer_.Add(entry, u"PB", First(kPublisher));
    if (book) writer_.Add(entry, u"CY", First(kPlace));
    writer_.Add(entry, u"ET", First(kEdition));
    writer_.Add(entry, u"SN", First(kIsbn));
    const std::string_view doi = Doi();
    if (!doi.empty()) {
      writer_.Add(entry, u"DO", doi);
      // The address an online-only item is found at.
      url_.assign("https://doi.org/").append(doi);
      writer_.Add(entry, u"UR", url_);
    }
    writer_.Add(entry, u"AB", First(kAbstract));
    writer_.Add(entry, u"AN", First(kPmid));
    fields_.clear();
    first_.fill(kNoField);
    joined_.clear();
  }

  std::string_view text_;
  EntryList& list_;
  std::vector<ReadWarning>* warnings_;
  std::size_t nextLf_, nextCr_;
  static constexpr std::size_t kNoField = std::size_t(-1);
  std::vector<Field> fields_;
  std::array<std::size_t, kTagCount> first_;  ///< each tag's first field in fields_
  std::string joined_;
  detail::FieldWriter writer_;
  std::string given_, url_;
};

}  // namespace

int ReadMedline(std::string_view bytes, EntryList& list, std::vector<ReadWarning>* warnings) {
  list.Clear();
  detail::ReserveStore(list, bytes.size());
  MedlineReader(detail::CheckedUtf8(bytes), list, warnings).Read();
  return static_cast<int>(list.Count());
}

}  // namespace torvel
