// SPDX-License-Identifier: MIT
#pragma once
// BibTeX string macros (@string) and the expansion of field values that use them.

#include <optional>
#include <unordered_map>

#include "text/text.h"

namespace torvel {

/// The string macros of one file, as its @string entries define them in file order.
class BibMacros {
 public:
  /// Defines `name` (compared ignoring ASCII case) as `value`, replacing an earlier definition.
  void Define(TextView name, TextView value);
  /// The value of `name`, or nothing when no @string defined it.
  std::optional<TextView> Find(TextView name) const;

 private:
  struct FoldHash {
    using is_transparent = void;
    std::size_t operator()(TextView s) const;
  };
  struct FoldEqual {
    using is_transparent = void;
    bool operator()(TextView a, TextView b) const { return SameTextAscii(a, b); }
  };
  std::unordered_map<Text, Text, FoldHash, FoldEqual> values_;
};

/// Appends the value of a field written as "{...}", "\"...\"", a number or a macro name, or as
/// several of these joined by "#": delimiters go (inner braces stay), macros are expanded (an
/// undefined one stays as its name), line breaks become spaces. False, appending nothing, when
/// `raw` has any other form.
bool ExpandBibValue(TextView raw, const BibMacros& macros, Text& out);

/// The text of a value written as one "{...}", "\"...\"" or number, as a view into `raw`:
/// what ExpandBibValue would append, but with its line breaks as written. Nothing for every
/// other value.
std::optional<TextView> SingleBibPart(TextView raw);

}  // namespace torvel
