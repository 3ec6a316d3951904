// SPDX-License-Identifier: MIT
#include "readers/bibtex_macros.h"

#include <utility>

#include "text/ascii.h"
#include "text/scan.h"

namespace torvel {

namespace {

// Characters that end a macro name, as BibTeX reads names.
constexpr bool EndsName(char16_t c) {
  // clang-format off
  switch (c) {
    case u'"': case u'#': case u'%': case u'\'': case u'(': case u')': case u',': case u'=': case u'{': case u'}':
      return true;
    default:
      return IsTrimmable(c);
  }
  // clang-format on
}

// CR LF, LF and CR each become one space, as in every cleaned value.
void AppendText(TextView s, Text& out) {
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t brk = FindAny(s, i, u'\r', u'\n');
    out.append(s.substr(i, brk - i));
    if (brk == s.size()) break;
    out.push_back(u' ');
    i = brk + (s[brk] == u'\r' && brk + 1 < s.size() && s[brk + 1] == u'\n' ? 2 : 1);
  }
}

// The position after the "}" or '"' that closes the part opening at `i`, or npos.
std::size_t PartEnd(TextView raw, std::size_t i) {
  const std::size_t n = raw.size();
  long depth = 0;
  if (raw[i] == u'{') {
    for (std::size_t j = i; (j = FindAny(raw, j, u'{', u'}')) < n; ++j)
      if (raw[j] == u'{') {
        ++depth;
      } else if (--depth == 0) {
        return j + 1;
      }
    return TextView::npos;
  }
  // A quote inside braces belongs to the text ({"} is how BibTeX writes one).
  for (std::size_t j = i + 1; (j = FindAny(raw, j, u'{', u'}', u'"')) < n; ++j) {
    if (raw[j] == u'{') ++depth;
    if (raw[j] == u'}') --depth;
    if (raw[j] == u'"' && depth <= 0) return j + 1;
  }
  return TextView::npos;
}

void SkipBlanks(TextView s, std::size_t& i) {
  while (i < s.size() && IsTrimmable(s[i])) ++i;
}

enum class Part { Taken, Malformed, Cut };

// One part of a value.
Part AppendPart(TextView raw, std::size_t& i, const BibMacros& macros, Text& out, ExpansionBudget* budget,
                std::vector<TextView>* undefined) {
  const std::size_t n = raw.size();
  const char16_t c = raw[i];
  if (c == u'{' || c == u'"') {
    const std::size_t end = PartEnd(raw, i);
    if (end == TextView::npos) return Part::Malformed;
    AppendText(raw.substr(i + 1, end - i - 2), out);
    i = end;
    return Part::Taken;
  }
  std::size_t j = i;
  while (j < n && !EndsName(raw[j])) ++j;
  if (j == i) return Part::Malformed;
  const TextView word = raw.substr(i, j - i);
  i = j;
  bool number = true;
  for (char16_t d : word) number = number && IsAsciiDigit(d);
  if (number) {
    out.append(word);
    return Part::Taken;
  }
  if (IsAsciiDigit(word.front())) return Part::Malformed;  // neither a number nor a name: "2020a", "10-20"
  const auto value = macros.Find(word);
  if (!value) {
    if (undefined != nullptr) undefined->push_back(word);
    out.append(word);
    return Part::Taken;
  }
  const std::size_t fits = budget ? budget->Take(value->size()) : value->size();
  out.append(value->substr(0, fits));
  return fits == value->size() ? Part::Taken : Part::Cut;
}

// The rest of "name # ...": a definition that extends the macro it defines, or nothing.
std::optional<TextView> SelfExtension(TextView name, TextView raw) {
  std::size_t i = 0;
  SkipBlanks(raw, i);
  const std::size_t start = i;
  while (i < raw.size() && !EndsName(raw[i])) ++i;
  if (i == start || IsAsciiDigit(raw[start]) || !SameTextAscii(raw.substr(start, i - start), name)) return std::nullopt;
  SkipBlanks(raw, i);
  if (i == raw.size() || raw[i] != u'#') return std::nullopt;
  return raw.substr(i + 1);
}

}  // namespace

std::size_t FoldedHash::operator()(TextView s) const {
  // FNV-1a in 64 bits also where size_t has 32 (the page).
  std::uint64_t h = 1469598103934665603ull;
  for (char16_t c : s) h = (h ^ LowerAscii(c)) * 1099511628211ull;
  return static_cast<std::size_t>(h);
}

void BibMacros::Define(TextView name, TextView value) {
  auto it = values_.find(name);
  if (it != values_.end()) {
    it->second.assign(value);
  } else {
    values_.emplace(Text(name), Text(value));
  }
}

void BibMacros::DefineFrom(TextView name, TextView raw, TextView cleaned, ExpansionBudget* budget) {
  // A list grown one item at a time ("a = a # {, x}") is appended to in place: copying the
  // whole value for every item would take time quadratic in its length.
  if (const auto rest = SelfExtension(name, raw)) {
    const auto it = values_.find(name);
    scratch_.clear();
    if (it != values_.end() && ExpandBibValue(*rest, *this, scratch_, budget)) {
      it->second.append(scratch_);
      return;
    }
  }
  scratch_.clear();
  if (!ExpandBibValue(raw, *this, scratch_, budget)) scratch_.assign(cleaned);
  // Moved in, not copied: a copy would hold a long value twice at the peak.
  if (const auto it = values_.find(name); it != values_.end()) {
    it->second.swap(scratch_);
  } else {
    values_.emplace(Text(name), std::move(scratch_));
  }
  scratch_ = Text();
}

std::optional<TextView> BibMacros::Find(TextView name) const {
  const auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  return TextView(it->second);
}

std::optional<TextView> SingleBibPart(TextView raw) {
  raw = TrimView(raw);
  if (raw.empty()) return std::nullopt;
  if (raw.front() == u'{' || raw.front() == u'"') {
    if (PartEnd(raw, 0) != raw.size()) return std::nullopt;
    return raw.substr(1, raw.size() - 2);
  }
  for (char16_t c : raw)
    if (!IsAsciiDigit(c)) return std::nullopt;
  return raw;
}

bool ExpandBibValue(TextView raw, const BibMacros& macros, Text& out, ExpansionBudget* budget,
                    std::vector<TextView>* undefined) {
  const std::size_t start = out.size(), undefinedBefore = undefined != nullptr ? undefined->size() : 0;
  std::size_t i = 0;
  SkipBlanks(raw, i);
  while (i < raw.size()) {
    const Part part = AppendPart(raw, i, macros, out, budget, undefined);
    if (part == Part::Cut) return true;  // the value keeps what it had up to the bound
    if (part == Part::Malformed) break;
    SkipBlanks(raw, i);
    if (i == raw.size()) return true;
    if (raw[i] != u'#') break;
    ++i;
    SkipBlanks(raw, i);
  }
  out.resize(start);
  if (undefined != nullptr) undefined->resize(undefinedBefore);
  return false;
}

}  // namespace torvel
