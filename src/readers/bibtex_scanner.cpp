// SPDX-License-Identifier: MIT
#include "readers/bibtex_scanner.h"

#include <algorithm>
#include <array>
#include <limits>

#include "text/ascii.h"

namespace torvel {

namespace {

// The characters of an entry type after its first letter, as BibTeX reads identifiers
// (Mendeley writes @book_section and @web_page): printable ASCII but for these.
constexpr auto kTypeChars = [] {
  std::array<bool, 128> table{};
  for (char16_t c = 33; c < 127; ++c) table[c] = TextView(u"\"#%'(),={}@").find(c) == TextView::npos;
  return table;
}();
constexpr bool IsTypeChar(char16_t c) { return c < 128 && kTypeChars[c]; }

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

// One "name = value" piece of an entry's body; a piece without "=" is ignored.
void TakeField(TextView piece, BibFields& fields) {
  const std::size_t eq = FindAny(piece, 0, u'=');
  if (eq != piece.size()) fields.Set(piece.substr(0, eq), piece.substr(eq + 1));
}

bool HasEquals(TextView s) { return FindAny(s, 0, u'=') != s.size(); }

}  // namespace

namespace detail {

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

}  // namespace detail

EntryScanner::EntryScanner(TextView text, WarningCollector<char16_t>& warnings) : text_(text), warnings_(warnings) {}

EntryScanner::~EntryScanner() = default;

bool EntryScanner::Next(ScannedEntry& e, std::vector<std::uint32_t>& commas, bool& plain) {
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

// The end of the entry: after its closing delimiter, or, when it is never closed, before
// the next line that begins an entry (the end of the text when there is none).
std::size_t EntryScanner::EntryEnd(const ScannedEntry& e, std::vector<std::uint32_t>& commas, bool& plain) {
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
    lines_ = std::make_unique<detail::EntryLines>(text_);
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

std::size_t EntryScanner::Unclosed(const ScannedEntry& e, bool braced, std::size_t k) {
  const bool atLine = k < lines_->Count();
  const std::size_t end = atLine ? lines_->Position(k) : text_.size();
  warnings_.Add(e.start, [&] {
    std::string message = braced ? "the braces of this entry never balance" : "this entry has no closing \")\"";
    message += atLine
                   ? ": it ends before line " + std::to_string(warnings_.LineOf(end)) + ", where the next entry begins"
                   : ": it runs to the end of the file";
    return message;
  });
  return end;
}

// Whether the "@" at `at` stands on a comment line, one that begins with "%" (JabRef and biber
// write comments so; BibTeX reads no entry there). Only the text since the "@" asked last is
// looked at, so the file is read once whatever its lines hold.
bool EntryScanner::InCommentLine(std::size_t at) {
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

void TakeFieldsBetweenCommas(TextView text, const ScannedEntry& e, const std::vector<std::uint32_t>& commas,
                             BibFields& fields) {
  fields.Clear();
  fields.Reserve(commas.size() + 1);
  // Text with an "=" before the first comma is a field: the entry has no citation key.
  const TextView first = text.substr(e.open + 1, commas[0] - e.open - 1);
  if (HasEquals(first)) TakeField(first, fields);
  for (std::size_t k = 1; k < commas.size(); ++k)
    TakeField(text.substr(commas[k - 1] + 1, commas[k] - commas[k - 1] - 1), fields);
  TakeField(text.substr(commas.back() + 1, e.end - 1 - commas.back() - 1), fields);
}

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

}  // namespace torvel
