// SPDX-License-Identifier: MIT
#pragma once
// crossref and xdata: the fields a BibTeX entry takes from the entries it names.

#include <string>
#include <unordered_map>
#include <vector>

#include "readers/bibtex_fields.h"
#include "readers/bibtex_macros.h"

namespace torvel {

/// The entries of one file by citation key, and what entries take from the ones they name.
class BibLinks {
 public:
  /// `entries` holds the text of every entry of the file ("@type{key, ...}") in file order,
  /// or an empty text for one that nothing may name. Of several entries with one key (ASCII
  /// case ignored) the first counts.
  explicit BibLinks(std::vector<TextView> entries);

  /// Adds to `fields`, those of an entry of type `entryType`, every field that references
  /// read and that it lacks: from the entries its xdata names, in order, then from its
  /// crossref parent, each of those with what it takes in turn; a cycle is not followed. A
  /// part of a book takes its parent's title as its booktitle. Inherited text counts against
  /// `budget`; a crossref or xdata that names no entry goes to `problems`.
  void Inherit(TextView entryType, BibFields& fields, ExpansionBudget& budget, std::vector<std::string>& problems);

 private:
  // A field an entry lends: the index of its name among those lent, its raw value.
  struct Lent {
    std::size_t name;
    TextView raw;
  };
  // A named entry with all it takes from others, made once however many entries name it.
  struct Node {
    enum class State : std::uint8_t { Unread, Open, Done } state = State::Unread;
    bool part = false, hasParent = false;
    std::vector<Lent> fields;
    std::vector<std::size_t> from;  // its xdata entries, then its parent when it has one
  };
  struct Missing {
    std::size_t count = 0;
    TextView first;
  };

  std::size_t Find(TextView key) const;
  void Named(const BibFields& fields, std::vector<std::size_t>& from, bool& hasParent, Missing* xdata,
             Missing* crossref) const;
  Node& Resolved(std::size_t entry, ExpansionBudget& budget);

  std::vector<TextView> entries_;
  std::unordered_map<TextView, std::size_t, FoldedHash, FoldedEqual> keys_;
  std::unordered_map<std::size_t, Node> nodes_;
  std::vector<std::size_t> stack_, from_;
  BibFields scratch_;
};

}  // namespace torvel
