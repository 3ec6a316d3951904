// SPDX-License-Identifier: MIT
#include "readers/bibtex_crossref.h"

#include <algorithm>
#include <array>

#include "readers/bibtex_mapping.h"
#include "readers/bibtex_scanner.h"
#include "text/scan.h"

namespace torvel {

namespace {

// Parts of a book or of proceedings (BibTeX's and biblatex's): the title of the entry they
// name is their booktitle, as biblatex has it.
constexpr auto kPartTypes =
    std::to_array<std::u16string_view>({u"inbook", u"incollection", u"inproceedings", u"conference", u"bookinbook",
                                        u"suppbook", u"suppcollection", u"inreference"});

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

// The fields an entry lends: those that references read, the subtitle that a part of a book
// shows after its booktitle among them.
const std::vector<std::u16string_view>& LentNames() {
  static const std::vector<std::u16string_view> names = [] {
    const auto read = BibMapper::FieldsRead();
    std::vector<std::u16string_view> all(read.begin(), read.end());
    if (std::find(all.begin(), all.end(), u"subtitle") == all.end()) all.push_back(u"subtitle");
    return all;
  }();
  return names;
}

std::size_t LentIndex(std::u16string_view name) {
  const auto& names = LentNames();
  return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
}

std::string NamesNoEntry(const char* field, TextView key, std::size_t more) {
  // A key long enough to flood a terminal is shown by its start.
  constexpr std::size_t kShown = 60;
  std::string quoted = ToUtf8(key.substr(0, kShown));
  if (key.size() > kShown) quoted += "...";
  std::string message = std::string(field) + " \"" + quoted + "\"";
  return message + (more == 0 ? " names no entry" : " and " + std::to_string(more) + " more name no entry");
}

// Gives `target` what `source` has of the lent fields and `target` lacks, inherited text
// counted against `budget`. A part of a book takes its parent's title (and subtitle) as its
// booktitle (and booksubtitle), never as its own.
template <class Source, class Target>
void Lend(const Source& source, bool asPart, Target& target, ExpansionBudget& budget) {
  static const std::size_t title = LentIndex(u"title"), subtitle = LentIndex(u"subtitle"),
                           bookTitle = LentIndex(u"booktitle"), bookSubtitle = LentIndex(u"booksubtitle");
  const auto take = [&](std::size_t name, TextView raw) {
    // Past the bound nothing more is inherited.
    if (!target.Has(name) && budget.Take(raw.size()) == raw.size()) target.Add(name, raw);
  };
  const auto find = [&](std::size_t name) {
    const auto it = std::find_if(source.begin(), source.end(), [&](const auto& f) { return f.name == name; });
    return it == source.end() ? nullptr : &*it;
  };
  const auto* sourceTitle = asPart ? find(title) : nullptr;
  if (sourceTitle && !target.Has(bookTitle)) {
    take(bookTitle, sourceTitle->raw);
    if (const auto* sourceSubtitle = find(subtitle)) take(bookSubtitle, sourceSubtitle->raw);
  }
  for (const auto& f : source) {
    if (asPart &&
        (f.name == title || f.name == subtitle || (sourceTitle && (f.name == bookTitle || f.name == bookSubtitle))))
      continue;
    take(f.name, f.raw);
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

// The entries that `fields` names: its xdata entries in order, then its crossref parent.
// Names that find no entry are counted, the first kept.
void BibLinks::Named(const BibFields& fields, std::vector<std::size_t>& from, bool& hasParent, Missing* xdata,
                     Missing* crossref) const {
  from.clear();
  hasParent = false;
  const auto name = [&](TextView key, Missing* missing) {
    const std::size_t entry = Find(key);
    if (entry != TextView::npos) {
      from.push_back(entry);
    } else if (missing && missing->count++ == 0) {
      missing->first = TrimView(key);
    }
    return entry != TextView::npos;
  };
  if (const auto keys = fields.Get(u"xdata"))
    SplitTopLevel(*keys, u",", [&](TextView key) {
      if (!key.empty()) name(key, xdata);
    });
  if (const auto key = fields.Get(u"crossref"); key && !TrimView(*key).empty()) hasParent = name(*key, crossref);
}

// Resolved once, depth first without recursion, so that a chain of any length costs each of
// its entries once. An entry met again while it is still open closes a cycle: not followed.
BibLinks::Node& BibLinks::Resolved(std::size_t entry, ExpansionBudget& budget) {
  struct Fields {
    std::vector<Lent>& lent;
    bool Has(std::size_t name) const {
      return std::any_of(lent.begin(), lent.end(), [&](const Lent& f) { return f.name == name; });
    }
    void Add(std::size_t name, TextView raw) { lent.push_back({name, raw}); }
  };
  stack_.assign(1, entry);
  while (!stack_.empty()) {
    Node& node = nodes_[stack_.back()];  // the map's elements stay where they are as it grows
    if (node.state == Node::State::Done) {
      stack_.pop_back();
      continue;
    }
    if (node.state == Node::State::Unread) {
      node.state = Node::State::Open;
      TextView type;
      ParseBibEntry(entries_[stack_.back()], type, scratch_);
      node.part = IsPartOfBook(type);
      const auto& names = LentNames();
      for (std::size_t i = 0; i < names.size(); ++i)
        if (const auto raw = scratch_.GetRaw(names[i])) node.fields.push_back({i, *raw});
      Named(scratch_, node.from, node.hasParent, nullptr, nullptr);
      for (auto it = node.from.rbegin(); it != node.from.rend(); ++it)
        if (nodes_[*it].state == Node::State::Unread) stack_.push_back(*it);
      continue;
    }
    Fields target{node.fields};
    for (std::size_t k = 0; k < node.from.size(); ++k) {
      const Node& source = nodes_[node.from[k]];
      const bool parent = node.hasParent && k + 1 == node.from.size();
      if (source.state == Node::State::Done) Lend(source.fields, node.part && parent, target, budget);
    }
    node.state = Node::State::Done;
    stack_.pop_back();
  }
  return nodes_[entry];
}

void BibLinks::Inherit(TextView entryType, BibFields& fields, ExpansionBudget& budget,
                       std::vector<std::string>& problems) {
  struct Fields {
    BibFields& fields;
    bool Has(std::size_t name) const { return fields.GetRaw(LentNames()[name]).has_value(); }
    void Add(std::size_t name, TextView raw) { fields.Set(LentNames()[name], raw); }
  };
  Missing xdata, crossref;
  bool hasParent = false;
  Named(fields, from_, hasParent, &xdata, &crossref);
  // Told before any field is added: the names are views into the entry's fields.
  if (crossref.count > 0) problems.push_back(NamesNoEntry("crossref", crossref.first, 0));
  if (xdata.count > 0) problems.push_back(NamesNoEntry("xdata", xdata.first, xdata.count - 1));
  const bool part = IsPartOfBook(entryType);
  Fields target{fields};
  for (std::size_t k = 0; k < from_.size(); ++k) {
    const bool parent = hasParent && k + 1 == from_.size();
    Lend(Resolved(from_[k], budget).fields, part && parent, target, budget);
  }
}

}  // namespace torvel
