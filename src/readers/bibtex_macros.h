// SPDX-License-Identifier: MIT
#pragma once
// BibTeX string macros (@string) and the expansion of field values that use them.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "text/text.h"

namespace torvel {

/// Hash and equality of texts with ASCII letters folded, for tables keyed by macro names and
/// citation keys.
struct FoldedHash {
  using is_transparent = void;
  std::size_t operator()(TextView s) const;
};
struct FoldedEqual {
  using is_transparent = void;
  bool operator()(TextView a, TextView b) const { return SameTextAscii(a, b); }
};

/// How much text macros and inherited fields may still add for one file. A chain of macros
/// that each double the one before grows exponentially, so a file gets a bound in proportion
/// to its size.
struct ExpansionBudget {
  std::size_t left = SIZE_MAX;
  bool spent = false;  ///< some text was cut short for it
  /// How many of `n` more code units may be added; marks the budget spent when not all.
  std::size_t Take(std::size_t n) {
    if (n > left) {
      spent = true;
      n = left;
    }
    left -= n;
    return n;
  }
};

/// The string macros of one file, as its @string entries define them in file order.
class BibMacros {
 public:
  /// Defines `name` (compared ignoring ASCII case) as `value`, replacing an earlier definition.
  void Define(TextView name, TextView value);
  /// Defines `name` from the value an @string entry writes: `raw` expanded, or `cleaned` when
  /// `raw` is not of BibTeX's forms. Macro text counts against `budget` when given.
  void DefineFrom(TextView name, TextView raw, TextView cleaned, ExpansionBudget* budget = nullptr);
  /// The value of `name`, or nothing when no @string defined it.
  std::optional<TextView> Find(TextView name) const;

 private:
  std::unordered_map<Text, Text, FoldedHash, FoldedEqual> values_;
  Text scratch_;
};

/// Appends the value of a field written as "{...}", "\"...\"", a number or a macro name, or as
/// several of these joined by "#": delimiters go (inner braces stay), macros are expanded (an
/// undefined one stays as its name, and is added to `undefined` when given), line breaks become
/// spaces. False, appending nothing, when `raw` has any other form. Macro values count against
/// `budget` when given: the value stops at the macro that no longer fits, within it.
bool ExpandBibValue(TextView raw, const BibMacros& macros, Text& out, ExpansionBudget* budget = nullptr,
                    std::vector<TextView>* undefined = nullptr);

/// The text of a value written as one "{...}", "\"...\"" or number, as a view into `raw`:
/// what ExpandBibValue would append, but with its line breaks as written. Nothing for every
/// other value.
std::optional<TextView> SingleBibPart(TextView raw);

}  // namespace torvel
