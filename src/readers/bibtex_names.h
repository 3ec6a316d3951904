// SPDX-License-Identifier: MIT
#pragma once
// BibTeX's grammar of names: the names of an author or editor field, and the parts of each.

#include <vector>

#include "text/text.h"

namespace torvel {

/// One BibTeX name in parts, as views of its text (TeX notation and braces still in them).
struct BibName {
  TextView first, von, last, jr;
  bool others = false;     ///< "others" (in any letter case, braced or not): the list goes on
  bool corporate = false;  ///< one braced group ("{World Health Organization}"): shown whole
};

/// Reads names by BibTeX's grammar; keeps its buffers from one field to the next.
class BibNameReader {
 public:
  /// The names of an author or editor field, as views of `field`: "and" in any letter case,
  /// with blanks (spaces, tabs, line breaks) on both sides, separates them at brace depth 0.
  /// Blank names are left out. Valid until the next call.
  const std::vector<TextView>& Split(TextView field);

  /// The parts of `name` by BibTeX's grammar: "First von Last", "von Last, First" or "von
  /// Last, Jr, First". Words part at blanks and "~" outside braces; a braced group is one word;
  /// the von part runs from the first to the last word that begins with a lower-case letter
  /// (not the last word); a brace group beginning with a command (a "special character") has
  /// the case of the letter it stands for. biblatex's "family=..., given=..., prefix=...,
  /// suffix=..." is read too.
  BibName Parse(TextView name);

 private:
  struct Word {
    std::size_t begin, end;
    bool comma;
  };
  void FindWords(TextView name);
  std::vector<TextView> names_;
  std::vector<Word> words_;
};

}  // namespace torvel
