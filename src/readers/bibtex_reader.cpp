// SPDX-License-Identifier: MIT
#include "readers/bibtex_reader.h"

#include <algorithm>
#include <optional>

#include "readers/bibtex_crossref.h"
#include "readers/bibtex_mapping.h"
#include "readers/bibtex_scanner.h"
#include "text/memory.h"

namespace torvel {

namespace {

// Code units of expanded text every file may have, however small (16 MB).
constexpr std::size_t kExpansionFloor = std::size_t{8} << 20;

// Reads the entries of one file in order into the list.
class BibReader {
 public:
  BibReader(TextView text, EntryList& list, std::vector<ReadWarning>* warnings)
      : text_(text), list_(list), warnings_(text, warnings), scanner_(text, warnings_) {
    // The expanded text of a file stays within twice its size in bytes (two bytes a code
    // unit), so that with the text, its records and their copies it stays within 8 times; a
    // small file whose cross-references lend long titles to many entries gets the floor,
    // which the 64 MB allowance of the memory bound holds.
    budget_.left = std::max(text.size(), kExpansionFloor);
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
      case EntryKind::XData: return;
      case EntryKind::String:
        ParseBibEntry(EntryText(e), ignored, fields_, false);
        for (std::size_t k = 0; k < fields_.Size(); ++k)
          macros_.DefineFrom(fields_.NameAt(k), fields_.RawAt(k), fields_.ValueAt(k), &budget_);
        break;
      case EntryKind::Record:
        if (plain) {
          TakeFieldsBetweenCommas(text_, e, commas_, fields_);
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
          warnings_.Add(e.start,
                        "this entry holds no title, name, date or other field that a reference shows: "
                        "its reference is empty");
        for (const TextView name : mapper_.UndefinedMacros())
          warnings_.Add(e.start,
                        [&] { return "the string \"" + ToUtf8(name) + "\" is not defined: it is printed as written"; });
        break;
    }
    if (budget_.spent && !budgetTold_) {
      budgetTold_ = true;
      warnings_.Add(e.start,
                    "string macros and cross-references expand to more than twice the file's size "
                    "(or 16 MB): this value is cut short and no more text is expanded");
    }
  }

  // A parent or xdata entry may stand anywhere in the file: the first entry that names one
  // has every entry of the file found and known by its key, and the rest read from that list.
  void Inherit(const ScannedEntry& e) {
    if (!links_) {
      ScannedEntry found;
      bool plain = false;
      // The entries read so far are found again without a word: they were warned about.
      WarningCollector<char16_t> none(text_, nullptr);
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
  WarningCollector<char16_t> warnings_;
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

}  // namespace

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

}  // namespace torvel
