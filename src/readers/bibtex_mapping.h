// SPDX-License-Identifier: MIT
#pragma once
// From one BibTeX entry to a TRisEntry with RIS tags.

#include <array>
#include <span>
#include <vector>

#include "readers/bibtex_fields.h"
#include "readers/bibtex_macros.h"
#include "readers/bibtex_names.h"
#include "readers/field_writer.h"
#include "readers/tex.h"

namespace torvel {

/// Turns BibTeX entries into entries with RIS tags; keeps its buffers from one entry to the next.
class BibMapper {
 public:
  /// Reads the fields that references need, macros expanded (their text counted against
  /// `budget` when given). True when the entry names others to take fields from (crossref,
  /// xdata): they may be added to `fields` and Collect called again.
  bool Collect(const BibFields& fields, const BibMacros& macros, ExpansionBudget* budget = nullptr);
  /// Appends to `list` the entry of type `entryType` made of what Collect read from `fields`:
  /// TeX notation turned into Unicode, names family first.
  void Emit(TextView entryType, const BibFields& fields, const BibMacros& macros, EntryList& list,
            ExpansionBudget* budget = nullptr);

  /// How many fields Collect looks for (title, journal, author, ...).
  static constexpr std::size_t kSlots = 32;
  /// The names, lower-case, of every field that references read: what an entry takes from
  /// those it names.
  static std::span<const std::u16string_view> FieldsRead();
  /// The @string names that the last entry's fields use without a definition (they are
  /// printed as written); a month field's are BibTeX's own month names, or not printed.
  const std::vector<TextView>& UndefinedMacros() const { return undefined_; }
  /// Whether the last entry holds nothing that a reference shows (only fields of kinds that the
  /// style has no place for, such as biblatex-apa's legal entries).
  bool ShowsNothing() const { return showsNothing_; }

 private:
  void JoinSubtitle(int title, int subtitle);
  bool AddArchiveAddress(const BibFields& fields, const BibMacros& macros, ExpansionBudget* budget, TRisEntry& entry);
  void AddAddress(const BibFields& fields, const BibMacros& macros, ExpansionBudget* budget, bool webPage,
                  TRisEntry& entry);
  bool Has(int slot) const { return present_[static_cast<std::size_t>(slot)]; }
  bool HasText(int slot) const { return Has(slot) && !TrimView(Raw(slot)).empty(); }
  TextView Raw(int slot) const { return slots_[static_cast<std::size_t>(slot)].In(expanded_); }
  /// The slot's text with its TeX notation read, trimmed; empty when the entry lacks it.
  TextView Converted(int slot) {
    text_.clear();
    if (Has(slot)) AppendTexAsUnicode(Raw(slot), text_);
    return TrimView(text_);
  }
  /// Adds `raw` under `tag` with its TeX notation read; `url` keeps "~", "--" and the like.
  void AddConverted(TextView tag, TextView raw, bool url, TRisEntry& entry);
  int Month(const BibFields& fields) const;
  void AddDate(const BibFields& fields, TRisEntry& entry);
  void AddThesisKind(TextView entryType, TRisEntry& entry);
  void AddPages(bool wholeWork, TRisEntry& entry);
  void AddNames(TextView names, TextView tag, TRisEntry& entry);
  void AddName(TextView name, TextView tag, TRisEntry& entry);

  // Each field read, as written in the entry or expanded into expanded_.
  std::array<TextSpan, kSlots> slots_{};
  std::array<bool, kSlots> present_{};
  Text expanded_, text_, family_, given_;
  std::vector<TextView> undefined_;
  bool showsNothing_ = false;
  BibNameReader names_;
  detail::FieldWriter writer_;
};

/// Month 1 to 12 from a BibTeX month value (3, 03, mar, March, {mar}, sept), else 0.
int ParseBibMonth(TextView s);

}  // namespace torvel
