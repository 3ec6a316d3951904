// SPDX-License-Identifier: MIT
#include "readers/bibtex_scanner.h"

#include <algorithm>


#include "readers/bibtex_mapping.h"
#include "text/scan.h"
#include "text/memory.h"
#include "text/utf8.h"

namespace torvel {

namespace {


constexpr bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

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

// The end of a parenthesised entry: the ")" that stands outside every brace pair.
std::size_t ParenEntryEnd(TextView text, std::size_t j) {
  const std::size_t n = text.size();
  long depth = 0;
  for (; (j = FindAny(text, j, u'{', u'}', u')')) < n; ++j) {
    const char16_t c = text[j];
    if (c == u'{') {
      ++depth;
    } else if (c == u'}') {
      --depth;
    } else if (depth <= 0) {
      return j + 1;
    }
  }
  return n;
}

// A braced entry walked once: its end (after the closing brace, or the end of the text), and
// the commas that separate its key and fields. `plain` says that the entry closed and that
// nothing but plain text stands before its first comma; then the commas split it exactly as
// ParseBibEntry would, and the entry need not be walked again.
struct BracedEntry {
  std::size_t end;
  bool plain;
};

BracedEntry WalkBracedEntry(TextView text, std::size_t j, std::vector<std::uint32_t>& commas) {
  commas.clear();
  const std::size_t n = text.size();
  long depth = 1;
  bool quoted = false, plain = true;
  for (;; ++j) {
    // Inside a value only braces matter, so commas of author lists are passed over quickly.
    j = depth == 1 ? FindAny(text, j, u'{', u'}', u'"', u',') : FindAny(text, j, u'{', u'}');
    if (j == n) return {n, false};
    const char16_t c = text[j];
    if (c == u',') {
      if (!quoted) commas.push_back(U32(j));
      continue;
    }
    if (commas.empty()) plain = false;
    if (c == u'{') {
      ++depth;
    } else if (c == u'}') {
      if (--depth == 0) return {j + 1, plain && !commas.empty()};
    } else if (depth == 1) {
      quoted = !quoted;
    }
  }
}

// The position of the "{" or "(" that opens an entry whose "@" is at `at`: the "@" must be
// followed by blanks, ASCII letters, blanks and that delimiter. npos for any other "@".
std::size_t EntryOpening(TextView text, std::size_t at, TextView& type) {
  std::size_t j = at + 1;
  const std::size_t n = text.size();
  while (j < n && IsTrimmable(text[j])) ++j;
  const std::size_t typeStart = j;
  while (j < n && IsAsciiLetter(text[j])) ++j;
  if (j == typeStart) return TextView::npos;
  type = text.substr(typeStart, j - typeStart);
  while (j < n && IsTrimmable(text[j])) ++j;
  if (j < n && (text[j] == u'{' || text[j] == u'(')) return j;
  return TextView::npos;
}

enum class EntryKind { Record, Comment, String };

EntryKind KindOf(TextView type) {
  if (SameTextAscii(type, u"comment") || SameTextAscii(type, u"preamble")) return EntryKind::Comment;
  if (SameTextAscii(type, u"string")) return EntryKind::String;
  return EntryKind::Record;
}

}  // namespace

void BibFields::Clear() {
  store_.clear();
  fields_.clear();
  budget_ = 0;
  seen_ = 0;
}

const BibFields::Field* BibFields::Find(TextView name) const {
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
  // Repeated names are rare: a bit per (length, first letter) spares most searches.
  const std::uint64_t bit = std::uint64_t{1} << ((key.size() * 7 + (key.empty() ? 0 : key[0])) & 63);
  if (seen_ & bit) {
    for (auto& old : fields_)
      if (old.name.length == key.size() && View(old.name) == key) {
        old = f;
        return;
      }
  }
  seen_ |= bit;
  fields_.push_back(f);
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

namespace {

// One "name = value" piece of an entry's body; a piece without "=" is ignored.
void TakeField(TextView piece, BibFields& fields) {
  const std::size_t eq = FindAny(piece, 0, u'=');
  if (eq != piece.size()) fields.Set(piece.substr(0, eq), piece.substr(eq + 1));
}

}  // namespace

bool ParseBibEntry(TextView entryText, TextView& entryType, BibFields& fields, bool keyed) {
  fields.Clear();
  entryType = {};
  const std::size_t open = FindAny(entryText, 0, u'{', u'(');
  if (open == entryText.size()) return false;
  const char16_t close = entryText[open] == u'{' ? u'}' : u')';
  entryType = TrimView(entryText.substr(1, open == 0 ? 0 : open - 1));

  TextView body = TrimView(entryText.substr(open + 1));
  // The key runs to the first comma, wherever it stands; a body without one has no key.
  const std::size_t comma = keyed ? FindAny(body, 0, u',') : body.size();
  if (comma != body.size()) body = TrimView(body.substr(comma + 1));
  if (!body.empty() && body.back() == close) body.remove_suffix(1);

  // Fields split at commas outside braces and outside a double-quoted value.
  long depth = 0;
  bool quoted = false;
  std::size_t start = 0;
  auto takePiece = [&](TextView piece) { TakeField(piece, fields); };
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
        takePiece(body.substr(start, i - start));
        start = i + 1;
      }
    }
  }
  takePiece(body.substr(start));
  return true;
}

int ReadBibTeX(std::string_view bytes, EntryList& list) {
  list.Clear();
  return ParseBibTeX(DecodeUtf8OrThrow(bytes), list);
}

int ParseBibTeX(TextView text, EntryList& list, [[maybe_unused]] std::vector<ReadWarning>* warnings) {
  {
    // The records keep a part of the file's text; growing the store from empty would copy it
    // several times over.
    Text store;
    store.reserve(text.size() / 2 + 64);
    AdviseHugePages(store.data(), store.capacity() * sizeof(char16_t));
    list.AdoptText(std::move(store));
  }
  BibFields fields;
  BibMacros macros;
  BibMapper mapper;
  Text value;
  std::vector<std::uint32_t> commas;
  TextView type;
  std::size_t i = 0;
  while ((i = FindAny(text, i, u'@')) < text.size()) {
    const std::size_t open = EntryOpening(text, i, type);
    if (open == TextView::npos) {
      ++i;  // an "@" in a comment or an address: ordinary text
      continue;
    }
    const BracedEntry walked =
        text[open] == u'{' ? WalkBracedEntry(text, open + 1, commas) : BracedEntry{ParenEntryEnd(text, open + 1), false};
    const TextView entryText = TrimView(text.substr(i, walked.end - i));
    i = walked.end;
    const EntryKind kind = KindOf(type);
    if (kind == EntryKind::Comment) continue;
    if (kind == EntryKind::String) {
      ParseBibEntry(entryText, type, fields, false);
      for (std::size_t k = 0; k < fields.Size(); ++k) {
        value.clear();
        if (!ExpandBibValue(fields.RawAt(k), macros, value)) value.assign(fields.ValueAt(k));
        macros.Define(fields.NameAt(k), value);
      }
      continue;
    }
    if (walked.plain) {
      fields.Clear();
      for (std::size_t k = 1; k < commas.size(); ++k)
        TakeField(text.substr(commas[k - 1] + 1, commas[k] - commas[k - 1] - 1), fields);
      TakeField(text.substr(commas.back() + 1, walked.end - 1 - commas.back() - 1), fields);
    } else {
      ParseBibEntry(entryText, type, fields);
    }
    mapper.Map(type, fields, macros, list);
  }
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
