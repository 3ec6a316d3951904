// SPDX-License-Identifier: MIT
#include "readers/bibtex_scanner.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include "readers/bibtex_crossref.h"
#include "readers/bibtex_mapping.h"
#include "text/memory.h"
#include "text/scan.h"

namespace torvel {

namespace {

constexpr bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// The characters of an entry type after its first letter, as BibTeX reads identifiers
// (Mendeley writes @book_section and @web_page): printable ASCII but for these.
constexpr auto kTypeChars = [] {
  std::array<bool, 128> table{};
  for (char16_t c = 33; c < 127; ++c) table[c] = TextView(u"\"#%'(),={}@").find(c) == TextView::npos;
  return table;
}();
constexpr bool IsTypeChar(char16_t c) { return c < 128 && kTypeChars[c]; }

// The value inside one layer of delimiters, trimmed; line breaks are still as written.
TextView StripDelimiters(TextView s) {
  s = TrimView(s);
  if (!s.empty() && (s.front() == u'{' || s.front() == u'"')) s.remove_prefix(1);
  if (!s.empty() && (s.back() == u'}' || s.back() == u'"')) s.remove_suffix(1);
  // Trimming before the line breaks become spaces gives the same text: both are blanks.
  return TrimView(s);
}

bool HasLineBreak(TextView s) { return FindAny(s, 0, u'\r', u'\n') != s.size(); }

// CR LF, a lone LF and a lone CR each become one space, whatever the file's line ends.
void AppendBreaksAsSpaces(TextView s, Text& out) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    if (c == u'\r') {
      out.push_back(u' ');
      if (i + 1 < s.size() && s[i + 1] == u'\n') ++i;
    } else {
      out.push_back(c == u'\n' ? u' ' : c);
    }
  }
}

std::uint32_t U32(std::size_t n) { return static_cast<std::uint32_t>(n); }

// True when only spaces and tabs stand between the start of its line and `at`.
bool StartsLine(TextView text, std::size_t at) {
  while (at > 0 && (text[at - 1] == u' ' || text[at - 1] == u'\t')) --at;
  return at == 0 || text[at - 1] == u'\n' || text[at - 1] == u'\r';
}

// The position of the "{" or "(" that opens an entry whose "@" is at `at`: the "@" must be
// followed by blanks, a type (an ASCII letter, then type characters), blanks and that
// delimiter. npos for any other "@"; `type` holds the type whenever there is one.
inline std::size_t EntryOpening(TextView text, std::size_t at, TextView& type) {
  std::size_t j = at + 1;
  const std::size_t n = text.size();
  type = {};
  while (j < n && IsTrimmable(text[j])) ++j;
  const std::size_t typeStart = j;
  if (j == n || !IsAsciiLetter(text[j])) return TextView::npos;
  while (j < n && IsTypeChar(text[j])) ++j;
  type = text.substr(typeStart, j - typeStart);
  while (j < n && IsTrimmable(text[j])) ++j;
  if (j < n && (text[j] == u'{' || text[j] == u'(')) return j;
  return TextView::npos;
}

enum class EntryKind : std::uint8_t { Record, Comment, String, Set, XData };

EntryKind KindOf(TextView type) {
  const char16_t first = LowerAscii(type[0]);
  if (first != u'c' && first != u'p' && first != u's' && first != u'x') return EntryKind::Record;
  if (SameTextAscii(type, u"comment") || SameTextAscii(type, u"preamble")) return EntryKind::Comment;
  if (SameTextAscii(type, u"string")) return EntryKind::String;
  // A set only groups entries that print on their own; xdata entries only lend fields.
  if (SameTextAscii(type, u"set")) return EntryKind::Set;
  if (SameTextAscii(type, u"xdata")) return EntryKind::XData;
  return EntryKind::Record;
}

using Warnings = WarningCollector<char16_t>;

// Where an entry stands: "@" at `start`, its delimiter at `open`, its text up to `end`.
struct ScannedEntry {
  std::uint32_t start = 0, end = 0, open = 0, typeStart = 0, typeLength = 0;
  EntryKind kind = EntryKind::Record;
};

// How far the walk through an entry has come.
struct Walk {
  long depth = 0;
  bool quoted = false, plain = true, closed = false;
};

// Walks a braced entry on from `j`, noting the commas that separate its key and fields,
// until its first brace closes: the position after that brace, or text.size(). `plain`
// stays true while nothing but plain text stands before the first comma; then the commas
// split the entry exactly as ParseBibEntry would, and it need not be walked again.
std::size_t WalkBraced(TextView text, std::size_t j, Walk& walk, std::vector<std::uint32_t>& commas) {
  const std::size_t n = text.size();
  Walk w = walk;  // in registers through the loop: the vector's growth could not alias it
  for (;; ++j) {
    // Inside a value only braces matter, so commas of author lists are passed over quickly.
    j = w.depth == 1 ? FindAny(text, j, u'{', u'}', u'"', u',') : FindAny(text, j, u'{', u'}');
    if (j >= n) {
      j = n;
      break;
    }
    const char16_t c = text[j];
    if (c == u',') {
      if (!w.quoted) commas.push_back(U32(j));
      continue;
    }
    if (commas.empty()) w.plain = false;
    if (c == u'{') {
      ++w.depth;
    } else if (c == u'}') {
      if (--w.depth == 0) {
        w.closed = true;
        ++j;
        break;
      }
    } else if (w.depth == 1) {
      w.quoted = !w.quoted;
    }
  }
  walk = w;
  return j;
}

// The same for a parenthesised entry: it ends at the ")" that stands outside every brace pair.
std::size_t WalkParenthesised(TextView text, std::size_t j, Walk& w) {
  const std::size_t n = text.size();
  for (; (j = FindAny(text, j, u'{', u'}', u')')) < n; ++j) {
    const char16_t c = text[j];
    if (c == u'{') {
      ++w.depth;
    } else if (c == u'}') {
      --w.depth;
    } else if (w.depth <= 0) {
      w.closed = true;
      return j + 1;
    }
  }
  return n;
}

// The lines that begin (after blanks) with "@", an entry type and "{" or "(": where an entry
// that is never closed ends instead. Made when the first such entry turns up, in one pass
// that also notes, for each line, how far the brace depth still falls after it; with that,
// an entry still open at a line is known to close later or never, and the entries that never
// close cost no more than their own text.
class EntryLines {
 public:
  explicit EntryLines(TextView text) {
    // depth: braces opened minus braces closed before the current position.
    long depth = 0;
    TextView type;
    for (std::size_t i = 0; (i = FindAny(text, i, u'{', u'}', u')', u'@')) < text.size(); ++i) {
      const char16_t c = text[i];
      if (c == u'{') {
        ++depth;
      } else if (c == u'}') {
        --depth;
        if (!lines_.empty()) lines_.back().lowest = std::min(lines_.back().lowest, depth);
      } else if (c == u')') {
        if (!lines_.empty()) lines_.back().lowestParen = std::min(lines_.back().lowestParen, depth);
      } else if (StartsLine(text, i) && EntryOpening(text, i, type) != TextView::npos) {
        lines_.push_back({U32(i), depth, depth, kNever});
      }
    }
    // From the last line back: the lowest depth anywhere after each line.
    for (std::size_t k = lines_.size(); k-- > 1;) {
      lines_[k - 1].lowest = std::min(lines_[k - 1].lowest, lines_[k].lowest);
      lines_[k - 1].lowestParen = std::min(lines_[k - 1].lowestParen, lines_[k].lowestParen);
    }
  }
  /// The first of these lines after `pos`, or Count().
  std::size_t After(std::size_t pos) const {
    return static_cast<std::size_t>(
        std::upper_bound(lines_.begin(), lines_.end(), pos, [](std::size_t p, const Line& l) { return p < l.pos; }) -
        lines_.begin());
  }
  std::size_t Count() const { return lines_.size(); }
  std::size_t Position(std::size_t k) const { return lines_[k].pos; }
  /// Whether an entry that is `open` levels deep at line k (from its own delimiter) closes
  /// after it: a brace entry when the depth falls back to where it began, a parenthesised one
  /// at a ")" at or below that depth.
  bool ClosesAfter(std::size_t k, long open, bool parenthesised) const {
    const long began = lines_[k].depth - open;
    return (parenthesised ? lines_[k].lowestParen : lines_[k].lowest) <= began;
  }

 private:
  static constexpr long kNever = std::numeric_limits<long>::max();
  struct Line {
    std::uint32_t pos;
    long depth, lowest, lowestParen;  // at the line; lowest after it; lowest at a ")" after it
  };
  std::vector<Line> lines_;
};

// Finds the entries of a text one after the other.
class EntryScanner {
 public:
  EntryScanner(TextView text, Warnings& warnings) : text_(text), warnings_(warnings) {}

  /// The next entry; for a braced entry that closed, `commas` and `plain` as WalkBraced
  /// leaves them (`plain` false otherwise). False at the end of the text.
  bool Next(ScannedEntry& e, std::vector<std::uint32_t>& commas, bool& plain) {
    const std::size_t n = text_.size();
    TextView type;
    while ((pos_ = FindAny(text_, pos_, u'@')) < n) {
      if (InCommentLine(pos_)) {
        ++pos_;
        continue;
      }
      const std::size_t open = EntryOpening(text_, pos_, type);
      if (open == TextView::npos) {
        // BibTeX itself reads "@comment" without delimiters as a comment.
        if (!type.empty() && !SameTextAscii(type, u"comment") && StartsLine(text_, pos_))
          warnings_.Add(pos_, [&] {
            return "\"@" + ToUtf8(type) + "\" is not followed by \"{\" or \"(\": it is read as text, not as an entry";
          });
        ++pos_;  // an "@" in a comment or an address: ordinary text
        continue;
      }
      e.start = U32(pos_);
      e.open = U32(open);
      e.typeStart = U32(type.data() - text_.data());
      e.typeLength = U32(type.size());
      e.kind = KindOf(type);
      pos_ = EntryEnd(e, commas, plain);
      e.end = U32(pos_);
      return true;
    }
    return false;
  }

 private:
  // The end of the entry: after its closing delimiter, or, when it is never closed, before
  // the next line that begins an entry (the end of the text when there is none).
  std::size_t EntryEnd(const ScannedEntry& e, std::vector<std::uint32_t>& commas, bool& plain) {
    const bool braced = text_[e.open] == u'{';
    Walk w{braced ? 1 : 0};
    commas.clear();
    plain = false;
    if (!lines_) {
      // No entry so far was left open: the walk may run to the end of the text.
      const std::size_t end = braced ? WalkBraced(text_, e.open + 1, w, commas) : WalkParenthesised(text_, e.open + 1, w);
      if (w.closed) {
        plain = braced && w.plain && !commas.empty();
        return end;
      }
      lines_.emplace(text_);
      return Unclosed(e, braced, lines_->After(e.open));
    }
    // The walk stops at each entry line and goes on only when the entry closes further on.
    for (std::size_t k = lines_->After(e.open), j = e.open + 1;; ++k) {
      const std::size_t limit = k < lines_->Count() ? lines_->Position(k) : text_.size();
      const TextView upTo = text_.substr(0, limit);
      const std::size_t end = braced ? WalkBraced(upTo, j, w, commas) : WalkParenthesised(upTo, j, w);
      if (w.closed) {
        plain = braced && w.plain && !commas.empty();
        return end;
      }
      if (limit == text_.size() || !lines_->ClosesAfter(k, w.depth, !braced)) return Unclosed(e, braced, k);
      j = limit;  // still open here, but it closes further on: swallowed entries are read as before
    }
  }

  std::size_t Unclosed(const ScannedEntry& e, bool braced, std::size_t k) {
    const bool atLine = k < lines_->Count();
    const std::size_t end = atLine ? lines_->Position(k) : text_.size();
    warnings_.Add(e.start, [&] {
      std::string message = braced ? "the braces of this entry never balance" : "this entry has no closing \")\"";
      message += atLine ? ": it ends before line " + std::to_string(warnings_.LineOf(end)) + ", where the next entry begins"
                        : ": it runs to the end of the file";
      return message;
    });
    return end;
  }

  // Whether the "@" at `at` stands on a comment line, one that begins with "%" (JabRef and biber
  // write comments so; BibTeX reads no entry there). Only the text since the "@" asked last is
  // looked at, so the file is read once whatever its lines hold.
  bool InCommentLine(std::size_t at) {
    const auto lineEnd = [](char16_t c) { return c == u'\n' || c == u'\r'; };
    std::size_t i = at;
    while (i > checked_ && !lineEnd(text_[i - 1])) --i;
    if (i == 0 || lineEnd(text_[i - 1])) {
      while (i < at && (text_[i] == u' ' || text_[i] == u'\t')) ++i;
      commentLine_ = i < at && text_[i] == u'%';
    }
    checked_ = at;
    return commentLine_;
  }

  TextView text_;
  Warnings& warnings_;
  std::size_t pos_ = 0;
  std::size_t checked_ = 0;
  bool commentLine_ = false;
  std::optional<EntryLines> lines_;
};

// One "name = value" piece of an entry's body; a piece without "=" is ignored.
void TakeField(TextView piece, BibFields& fields) {
  const std::size_t eq = FindAny(piece, 0, u'=');
  if (eq != piece.size()) fields.Set(piece.substr(0, eq), piece.substr(eq + 1));
}

bool HasEquals(TextView s) { return FindAny(s, 0, u'=') != s.size(); }

// Reads the entries of one file in order into the list.
class BibReader {
 public:
  BibReader(TextView text, EntryList& list, std::vector<ReadWarning>* warnings)
      : text_(text), list_(list), warnings_(text, warnings), scanner_(text, warnings_) {
    // The expanded text of a file stays within 8 times its size in bytes: two bytes a code unit.
    budget_.left = 4 * text.size();
  }

  void Run() {
    ScannedEntry e;
    bool plain = false;
    for (;;) {
      if (links_) {
        if (next_ == entries_.size()) break;
        e = entries_[next_++];
        plain = false;
      } else {
        if (!scanner_.Next(e, commas_, plain)) break;
        ++next_;
      }
      Read(e, plain);
    }
    warnings_.Finish();
  }

 private:
  TextView EntryText(const ScannedEntry& e) const { return TrimView(text_.substr(e.start, e.end - e.start)); }

  void Read(const ScannedEntry& e, bool plain) {
    const TextView type = text_.substr(e.typeStart, e.typeLength);
    TextView ignored;
    switch (e.kind) {
      case EntryKind::Comment:
      case EntryKind::Set:
      case EntryKind::XData:
        return;
      case EntryKind::String:
        ParseBibEntry(EntryText(e), ignored, fields_, false);
        for (std::size_t k = 0; k < fields_.Size(); ++k)
          macros_.DefineFrom(fields_.NameAt(k), fields_.RawAt(k), fields_.ValueAt(k), &budget_);
        break;
      case EntryKind::Record:
        if (plain) {
          TakeFieldsBetweenCommas(e);
        } else {
          ParseBibEntry(EntryText(e), ignored, fields_);
        }
        if (const ExpansionBudget before = budget_; mapper_.Collect(fields_, macros_, &budget_)) {
          budget_ = before;  // read again below, with what the entry takes from others
          Inherit(e);
          mapper_.Collect(fields_, macros_, &budget_);
        }
        mapper_.Emit(type, fields_, macros_, list_, &budget_);
        if (mapper_.ShowsNothing() && !budget_.spent)  // past the bound, values are cut on purpose
          warnings_.Add(e.start, "this entry holds no title, name, date or other field that a reference shows: "
                                 "its reference is empty");
        for (const TextView name : mapper_.UndefinedMacros())
          warnings_.Add(e.start,
                        [&] { return "the string \"" + ToUtf8(name) + "\" is not defined: it is printed as written"; });
        break;
    }
    if (budget_.spent && !budgetTold_) {
      budgetTold_ = true;
      warnings_.Add(e.start, "string macros and cross-references expand to more than 8 times the file's size: "
                             "this value is cut short and no more text is expanded");
    }
  }

  // The fields of a braced entry whose commas the scan has found.
  void TakeFieldsBetweenCommas(const ScannedEntry& e) {
    fields_.Clear();
    // Text with an "=" before the first comma is a field: the entry has no citation key.
    const TextView first = text_.substr(e.open + 1, commas_[0] - e.open - 1);
    if (HasEquals(first)) TakeField(first, fields_);
    for (std::size_t k = 1; k < commas_.size(); ++k)
      TakeField(text_.substr(commas_[k - 1] + 1, commas_[k] - commas_[k - 1] - 1), fields_);
    TakeField(text_.substr(commas_.back() + 1, e.end - 1 - commas_.back() - 1), fields_);
  }

  // A parent or xdata entry may stand anywhere in the file: the first entry that names one
  // has every entry of the file found and known by its key, and the rest read from that list.
  void Inherit(const ScannedEntry& e) {
    if (!links_) {
      ScannedEntry found;
      bool plain = false;
      // The entries read so far are found again without a word: they were warned about.
      Warnings none(text_, nullptr);
      EntryScanner again(text_, none);
      while (entries_.size() < next_ && again.Next(found, commas_, plain)) entries_.push_back(found);
      while (scanner_.Next(found, commas_, plain)) entries_.push_back(found);
      std::vector<TextView> texts(entries_.size());
      for (std::size_t k = 0; k < entries_.size(); ++k)
        if (entries_[k].kind != EntryKind::Comment && entries_[k].kind != EntryKind::String)
          texts[k] = EntryText(entries_[k]);
      links_.emplace(std::move(texts));
    }
    problems_.clear();
    links_->Inherit(text_.substr(e.typeStart, e.typeLength), fields_, budget_, problems_);
    for (std::string& p : problems_) warnings_.Add(e.start, std::move(p));
  }

  TextView text_;
  EntryList& list_;
  Warnings warnings_;
  EntryScanner scanner_;
  BibFields fields_;
  BibMacros macros_;
  BibMapper mapper_;
  ExpansionBudget budget_;
  bool budgetTold_ = false;
  std::vector<std::uint32_t> commas_;
  // How many entries were read; once an entry names another, every entry of the file, the
  // ones after the first next_ still to be read.
  std::size_t next_ = 0;
  std::vector<ScannedEntry> entries_;
  std::optional<BibLinks> links_;
  std::vector<std::string> problems_;
};

constexpr std::size_t kIndexFrom = 16;  // fields; fewer are searched one by one

std::size_t HashName(TextView name) {
  // FNV-1a in 64 bits also where size_t has 32 (the page).
  std::uint64_t h = 1469598103934665603ull;
  for (char16_t c : name) h = (h ^ c) * 1099511628211ull;
  return static_cast<std::size_t>(h ^ (h >> 29));
}

}  // namespace

void BibFields::Clear() {
  store_.clear();
  fields_.clear();
  budget_ = 0;
  seen_ = 0;
  indexed_ = false;
}

// The table slot that holds `name`, or the free slot where it would go.
std::size_t BibFields::Slot(TextView name) const {
  const std::size_t mask = index_.size() - 1;
  std::size_t slot = HashName(name) & mask;
  while (index_[slot] != 0) {
    const Field& f = fields_[index_[slot] - 1];
    if (f.name.length == name.size() && View(f.name) == name) break;
    slot = (slot + 1) & mask;
  }
  return slot;
}

void BibFields::BuildIndex(std::size_t capacity) {
  index_.assign(capacity, 0);
  for (std::size_t i = 0; i < fields_.size(); ++i) index_[Slot(View(fields_[i].name))] = U32(i + 1);
  indexed_ = true;
}

const BibFields::Field* BibFields::Find(TextView name) const {
  if (indexed_) {
    const std::uint32_t i = index_[Slot(name)];
    return i == 0 ? nullptr : &fields_[i - 1];
  }
  for (const auto& f : fields_)
    if (f.name.length == name.size() && View(f.name) == name) return &f;
  return nullptr;
}

void BibFields::Set(TextView name, TextView raw) {
  name = TrimView(name);
  raw = TrimView(raw);
  // A cleaned value is never longer than its raw value, so this bound keeps the views that
  // Get hands out valid until the next Set.
  budget_ += name.size() + raw.size();
  if (store_.capacity() < budget_) store_.reserve(std::max(budget_, 2 * store_.capacity()));
  Field f{{name.data(), 0, U32(name.size())}, {raw.data(), 0, U32(raw.size())}, {}, false};
  bool lower = true;
  for (char16_t c : name) lower &= static_cast<unsigned>(c - u'A') >= 26u;
  if (!lower) {
    f.name = {nullptr, U32(store_.size()), U32(name.size())};
    for (char16_t c : name) store_.push_back(LowerAscii(c));
  }
  const TextView key = View(f.name);
  // Repeated names are rare: a bit per (length, first letter) spares most searches. Once the
  // names are hashed every bit is set, so that they are always looked up.
  const std::uint64_t bit = std::uint64_t{1} << ((key.size() * 7 + (key.empty() ? 0 : key[0])) & 63);
  if (seen_ & bit) {
    if (indexed_) {
      const std::size_t slot = Slot(key);
      if (index_[slot] == 0) {
        fields_.push_back(f);
        index_[slot] = U32(fields_.size());
        if (2 * fields_.size() > index_.size()) BuildIndex(2 * index_.size());
      } else {
        fields_[index_[slot] - 1] = f;
      }
      return;
    }
    for (auto& old : fields_)
      if (old.name.length == key.size() && View(old.name) == key) {
        old = f;
        return;
      }
  }
  seen_ |= bit;
  fields_.push_back(f);
  if (fields_.size() == kIndexFrom) {
    BuildIndex(4 * kIndexFrom);
    seen_ = ~std::uint64_t{0};
  }
}

TextView BibFields::Clean(const Field& f) const {
  if (!f.cleaned) {
    const TextView raw = View(f.raw);
    const TextView value = StripDelimiters(raw);
    if (HasLineBreak(value)) {
      f.value = {nullptr, U32(store_.size()), 0};
      AppendBreaksAsSpaces(value, store_);
      f.value.length = U32(store_.size() - f.value.offset);
    } else {
      f.value = {value.data(), 0, U32(value.size())};
    }
    f.cleaned = true;
  }
  return View(f.value);
}

std::optional<TextView> BibFields::Get(TextView name) const {
  const Field* f = Find(name);
  if (!f) return std::nullopt;
  return Clean(*f);
}

std::optional<TextView> BibFields::GetRaw(TextView name) const {
  const Field* f = Find(name);
  if (!f) return std::nullopt;
  return View(f->raw);
}

TextView BibFields::ValueAt(std::size_t i) const { return Clean(fields_[i]); }

bool ParseBibEntry(TextView entryText, TextView& entryType, BibFields& fields, bool keyed) {
  fields.Clear();
  entryType = {};
  const std::size_t open = FindAny(entryText, 0, u'{', u'(');
  if (open == entryText.size()) return false;
  const char16_t close = entryText[open] == u'{' ? u'}' : u')';
  entryType = TrimView(entryText.substr(1, open == 0 ? 0 : open - 1));

  TextView body = TrimView(entryText.substr(open + 1));
  // The key runs to the first comma, wherever it stands; a body without one has no key, and
  // neither has one whose text before that comma holds an "=" (a field).
  const std::size_t comma = keyed ? FindAny(body, 0, u',') : body.size();
  if (comma != body.size() && !HasEquals(body.substr(0, comma))) body = TrimView(body.substr(comma + 1));
  if (!body.empty() && body.back() == close) body.remove_suffix(1);

  // Fields split at commas outside braces and outside a double-quoted value.
  long depth = 0;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0;; ++i) {
    // Inside braces only braces matter, so commas of author lists are passed over quickly.
    i = depth == 0 ? FindAny(body, i, u'{', u'}', u'"', u',') : FindAny(body, i, u'{', u'}');
    if (i >= body.size()) break;
    const char16_t c = body[i];
    if (c == u'{') {
      ++depth;
    } else if (c == u'}') {
      --depth;
    } else if (depth == 0) {
      if (c == u'"') {
        quoted = !quoted;
      } else if (c == u',' && !quoted) {
        TakeField(body.substr(start, i - start), fields);
        start = i + 1;
      }
    }
  }
  TakeField(body.substr(start), fields);
  return true;
}

int ParseBibTeX(TextView text, EntryList& list, std::vector<ReadWarning>* warnings) {
  {
    // The records keep a part of the file's text; growing the store from empty would copy it
    // several times over.
    Text store;
    store.reserve(text.size() / 2 + 64);
    AdviseHugePages(store.data(), store.capacity() * sizeof(char16_t));
    list.AdoptText(std::move(store));
  }
  BibReader(text, list, warnings).Run();
  return static_cast<int>(list.Count());
}

Text StripBibValue(TextView s) {
  const TextView inner = StripDelimiters(s);
  Text out;
  out.reserve(inner.size());
  AppendBreaksAsSpaces(inner, out);
  return out;
}

}  // namespace torvel
