// SPDX-License-Identifier: MIT
#include "readers/bibtex_crossref.h"

#include <array>

#include "readers/bibtex_mapping.h"
#include "text/scan.h"

namespace torvel {

namespace {

// An entry takes fields from at most this many others: a long chain or a long xdata list
// would otherwise cost every entry that names it the whole chain again.
constexpr std::size_t kMaxSources = 64;

// Parts of a book or of proceedings (BibTeX's and biblatex's): the title of the entry they
// name is their booktitle, as biblatex has it.
constexpr auto kPartTypes = std::to_array<std::u16string_view>(
    {u"inbook", u"incollection", u"inproceedings", u"conference", u"bookinbook", u"suppbook", u"suppcollection",
     u"inreference"});

bool IsPartOfBook(TextView type) {
  for (const TextView part : kPartTypes)
    if (SameTextAscii(type, part)) return true;
  return false;
}

// The citation key: the text between the opening delimiter and the first comma, unless that
// text holds an "=" (an entry without a key).
TextView KeyOf(TextView entryText) {
  const std::size_t open = FindAny(entryText, 0, u'{', u'(');
  if (open == entryText.size()) return {};
  const TextView body = entryText.substr(open + 1);
  const TextView key = body.substr(0, FindAny(body, 0, u','));
  if (key.size() == body.size() || FindAny(key, 0, u'=') != key.size()) return {};
  return TrimView(key);
}

std::string NamesNoEntry(const char* field, TextView key) {
  // A key long enough to flood a terminal is shown by its start.
  constexpr std::size_t kShown = 60;
  std::string quoted = ToUtf8(key.substr(0, kShown));
  if (key.size() > kShown) quoted += "...";
  return std::string(field) + " \"" + quoted + "\" names no entry";
}

// Adds to `fields` what `source` has of the fields references read and `fields` lacks.
void TakeFrom(const BibFields& source, bool asPart, BibFields& fields, ExpansionBudget& budget) {
  const auto take = [&](TextView name, TextView raw) {
    // Past the bound nothing more is inherited.
    if (budget.Take(raw.size()) == raw.size()) fields.Set(name, raw);
  };
  const auto title = asPart ? source.GetRaw(u"title") : std::nullopt;
  if (title && !fields.GetRaw(u"booktitle")) {
    take(u"booktitle", *title);
    const auto subtitle = source.GetRaw(u"subtitle");
    if (subtitle && !fields.GetRaw(u"booksubtitle")) take(u"booksubtitle", *subtitle);
  }
  for (const TextView name : BibMapper::FieldsRead()) {
    // A part's own title is never its book's; the book's title stood in for its booktitle.
    if (asPart && (name == u"title" || (title && (name == u"booktitle" || name == u"booksubtitle")))) continue;
    if (fields.GetRaw(name)) continue;
    if (const auto raw = source.GetRaw(name)) take(name, *raw);
  }
}

}  // namespace

BibLinks::BibLinks(std::vector<TextView> entries) : entries_(std::move(entries)) {
  keys_.reserve(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const TextView key = KeyOf(entries_[i]);
    if (!key.empty()) keys_.emplace(key, i);  // a repeated key keeps its first entry
  }
}

std::size_t BibLinks::Find(TextView key) const {
  const auto it = keys_.find(TrimView(key));
  return it == keys_.end() ? TextView::npos : it->second;
}

const BibFields& BibLinks::Parsed(std::size_t entry) {
  const auto [it, added] = parsed_.try_emplace(entry);
  if (added) {
    TextView type;
    ParseBibEntry(entries_[entry], type, it->second);
  }
  return it->second;
}

// False for an entry already taken from (a cycle) and past the bound.
bool BibLinks::Visit(std::size_t entry, std::vector<std::string>& problems) {
  for (const std::size_t seen : visited_)
    if (seen == entry) return false;
  if (visited_.size() > kMaxSources) {
    if (!toldTooDeep_) problems.push_back("crossref and xdata lead through more than 64 entries: the rest is not followed");
    toldTooDeep_ = true;
    return false;
  }
  visited_.push_back(entry);
  return true;
}

void BibLinks::Inherit(std::size_t self, TextView entryType, BibFields& fields, ExpansionBudget& budget,
                       std::vector<std::string>& problems) {
  visited_.assign(1, self);
  const bool part = IsPartOfBook(entryType);
  // Copied: adding fields may move the text that these views point into.
  const Text xdata(fields.Get(u"xdata").value_or(TextView{}));
  Text key(fields.Get(u"crossref").value_or(TextView{}));
  TakeXData(xdata, false, true, fields, budget, problems);
  for (bool named = true; !TrimView(key).empty(); named = false) {
    const std::size_t parent = Find(key);
    if (parent == TextView::npos) {
      if (named) problems.push_back(NamesNoEntry("crossref", TrimView(key)));
      break;
    }
    if (!Visit(parent, problems)) break;
    const BibFields& source = Parsed(parent);
    TakeFrom(source, part, fields, budget);
    TakeXData(source.Get(u"xdata").value_or(TextView{}), part, false, fields, budget, problems);
    key.assign(source.Get(u"crossref").value_or(TextView{}));
  }
}

void BibLinks::TakeXData(TextView keys, bool asPart, bool named, BibFields& fields, ExpansionBudget& budget,
                         std::vector<std::string>& problems) {
  SplitTopLevel(keys, u",", [&](TextView key) {
    if (key.empty()) return;
    const std::size_t entry = Find(key);
    if (entry == TextView::npos) {
      if (named) problems.push_back(NamesNoEntry("xdata", key));
      return;
    }
    if (!Visit(entry, problems)) return;
    const BibFields& source = Parsed(entry);
    TakeFrom(source, asPart, fields, budget);
    TakeXData(source.Get(u"xdata").value_or(TextView{}), asPart, false, fields, budget, problems);
  });
}

}  // namespace torvel
