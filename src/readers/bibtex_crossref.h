// SPDX-License-Identifier: MIT
#pragma once
// crossref and xdata: the fields a BibTeX entry takes from the entries it names.

#include <string>
#include <unordered_map>
#include <vector>

#include "readers/bibtex_macros.h"
#include "readers/bibtex_scanner.h"

namespace torvel {

/// The entries of one file by citation key, and what entries take from the ones they name.
class BibLinks {
 public:
  /// `entries` holds the text of every entry of the file ("@type{key, ...}") in file order,
  /// or an empty text for one that nothing may name. Of several entries with one key (ASCII
  /// case ignored) the first counts.
  explicit BibLinks(std::vector<TextView> entries);

  /// Adds to `fields`, those of entry number `self` of type `entryType`, every field read into
  /// references that it lacks: from the entries its xdata names, then from its crossref parent,
  /// that parent's xdata entries and its own parent, and so on, nearest first; a cycle is not
  /// followed. A part of a book takes its parent's title as its booktitle. Inherited text counts
  /// against `budget`; a crossref or xdata name that finds no entry goes to `problems`.
  void Inherit(std::size_t self, TextView entryType, BibFields& fields, ExpansionBudget& budget,
               std::vector<std::string>& problems);

 private:
  std::size_t Find(TextView key) const;
  const BibFields& Parsed(std::size_t entry);
  bool Visit(std::size_t entry, std::vector<std::string>& problems);
  void TakeXData(TextView keys, bool asPart, bool named, BibFields& fields, ExpansionBudget& budget,
                 std::vector<std::string>& problems);

  std::vector<TextView> entries_;
  std::unordered_map<TextView, std::size_t, FoldedHash, FoldedEqual> keys_;
  std::unordered_map<std::size_t, BibFields> parsed_;  // each entry named is parsed once
  std::vector<std::size_t> visited_;
  bool toldTooDeep_ = false;
};

}  // namespace torvel
