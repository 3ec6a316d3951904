// SPDX-License-Identifier: MIT
#pragma once
// An entry's values as a reference shows them: each meaning read through the tag vocabulary,
// the HTML markup that databases put into values read as the text it marks, runs of spaces made
// one, and a list of names written in one value split into its names.

#include <list>
#include <vector>

#include "records/vocabulary.h"

namespace torvel {

/// Reads one entry's values for one reference. Views stay valid while the reader lives.
class EntryValues {
 public:
  explicit EntryValues(const TRisEntry& entry) : entry_(entry) {}
  const TRisEntry& Entry() const { return entry_; }

  /// The meaning's value (ReadOne), or empty.
  TextView One(Meaning meaning);
  /// Every value of the meaning (ReadMany).
  std::vector<TextView> Many(Meaning meaning);
  /// The first and last page, or the page total written in their place (ReadPages).
  PageParts Pages();

 private:
  TextView Shown(TextView value);
  const TRisEntry& entry_;
  // Values whose markup was read. A list keeps earlier ones in place and, unlike a deque,
  // takes no memory while empty, as it is for nearly every entry.
  std::list<Text> read_;
};

}  // namespace torvel
