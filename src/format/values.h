// SPDX-License-Identifier: MIT
#pragma once
// An entry's values as a reference shows them: exporters write one field under several tags,
// and databases put HTML markup into values.

#include <list>
#include <vector>

#include "records/entry.h"

namespace torvel {

/// Fields that exporters write under more than one tag. A slot's tags are read in order and
/// the first that holds text gives the value; each list begins with the tags the style reads
/// itself, so a synonym counts only when those are empty.
enum class Slot {
  Title,    ///< TI, T1
  Authors,  ///< AU, A1
  Editors,  ///< A2, ED (books and chapters)
  Journal,  ///< JO, JF, T2, JA, J2, J1 (journal articles)
  Place,    ///< CY, PP
  Address,  ///< UR, L2, LK (web pages)
};

/// Reads one entry's values for one reference, with HTML markup read as the text it marks.
/// Views stay valid while the reader lives.
class EntryValues {
 public:
  explicit EntryValues(const TRisEntry& entry) : entry_(entry) {}
  const TRisEntry& Entry() const { return entry_; }

  /// The first value of `tag` (GetOne).
  TextView One(TextView tag);
  /// The first of the slot's tags that holds text, or empty.
  TextView One(Slot slot);
  /// Every value of the first of the slot's tags that holds text in any value (GetMany);
  /// empty when none does.
  std::vector<TextView> Many(Slot slot);

 private:
  TextView Shown(TextView value);
  const TRisEntry& entry_;
  // Values whose markup was read. A list keeps earlier ones in place and, unlike a deque,
  // takes no memory while empty, as it is for nearly every entry.
  std::list<Text> read_;
};

}  // namespace torvel
