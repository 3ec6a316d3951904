// SPDX-License-Identifier: MIT
#pragma once
// The tag vocabulary: what each tag that references show means, and which tags stand in for it.
// Readers write a meaning's first tag; exporters write other tags for the same data, which count
// only when the tags before them are empty.

#include <cstdint>
#include <span>
#include <vector>

#include "records/entry.h"

namespace torvel {

/// What a reference shows, each read from its tags in order (the first that holds text gives it).
enum class Meaning : std::uint8_t {
  Type,              ///< TY
  Title,             ///< TI, T1
  Authors,           ///< AU, A1
  Editors,           ///< A2, ED: a book's or a chapter's book's editors
  CorporateAuthor,   ///< AG
  Journal,           ///< JO, JF, T2, JA, J2, J1
  BookTitle,         ///< T2, BT: the book a chapter is in
  Proceedings,       ///< C3, T2, BT
  Newspaper,         ///< T2, JO
  Host,              ///< A3, PB: who held a conference
  ConferenceNumber,  ///< M1
  Volume,            ///< VL
  Volumes,           ///< NV: how many volumes a work has
  Issue,             ///< IS
  ReportNumber,      ///< IS, M1
  Edition,           ///< ET
  NewspaperEdition,  ///< ED, ET
  Publisher,         ///< PB
  Place,             ///< CY, PP
  Degree,            ///< M3: the kind of a thesis
  StartPage,         ///< SP
  EndPage,           ///< EP
  PageTotal,         ///< PG
  Year,              ///< Y1, PY, DA: the year comes from the first that holds a date
  MonthAndDay,       ///< Y1, DA: PY holds a year only
  Address,           ///< UR, L2, LK: where a web page is found
  Accessed,          ///< Y2: when a web page was read
};

/// The tags of `meaning`, its own first.
std::span<const TextView> TagsOf(Meaning meaning);

/// The first value of the first of the meaning's tags that holds text (GetOne), or empty.
TextView ReadOne(const TRisEntry& entry, Meaning meaning);

/// Every value (GetMany) of the first of the meaning's tags that holds text in any value; when
/// none does, the values of its own tag, blanks kept.
std::vector<TextView> ReadMany(const TRisEntry& entry, Meaning meaning);

/// Whether the entry has the meaning at all: any value under its own tag, an empty one
/// included, or text under a tag that stands in for it.
bool Holds(const TRisEntry& entry, Meaning meaning);

/// A page range split into its first and last page.
struct PageParts {
  TextView first, last;
};

/// "233-241", "233--241", "233–241" (en dash, em dash, minus sign) and the like split at the
/// first dash or pair of hyphens, else at the first hyphen ("C3-32--C3-35" is C3-32 to C3-35),
/// the last page without the dashes before it; a list ("A1, A4", "3-5; 9") and a single page
/// stay whole as the first page. Views into `pages`, trimmed.
PageParts SplitPageRange(TextView pages);

/// The first and last page of the entry: SP and EP, or the range that SP holds whole when EP is
/// empty or repeats that range's end (exporters write "446-467" under SP alone).
PageParts ReadPages(const TRisEntry& entry);

}  // namespace torvel
