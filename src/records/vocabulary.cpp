// SPDX-License-Identifier: MIT
#include "records/vocabulary.h"

#include <array>

namespace torvel {

namespace {

template <std::size_t N>
using Tags = std::array<TextView, N>;

constexpr Tags<1> kType{u"TY"};
constexpr Tags<2> kTitle{u"TI", u"T1"};
constexpr Tags<2> kAuthors{u"AU", u"A1"};
constexpr Tags<2> kEditors{u"A2", u"ED"};
constexpr Tags<1> kCorporateAuthor{u"AG"};
// T2 also stands in for BookTitle, Proceedings and Newspaper, so which of these a T2 value means
// depends only on the meaning the caller asks for; here it counts only when JO and JF hold no
// text.
constexpr Tags<6> kJournal{u"JO", u"JF", u"T2", u"JA", u"J2", u"J1"};
constexpr Tags<2> kBookTitle{u"T2", u"BT"};
constexpr Tags<3> kProceedings{u"C3", u"T2", u"BT"};
constexpr Tags<2> kNewspaper{u"T2", u"JO"};
constexpr Tags<2> kHost{u"A3", u"PB"};
constexpr Tags<1> kConferenceNumber{u"M1"};
constexpr Tags<1> kVolume{u"VL"};
constexpr Tags<1> kVolumes{u"NV"};
constexpr Tags<1> kIssue{u"IS"};
constexpr Tags<2> kReportNumber{u"IS", u"M1"};
constexpr Tags<1> kEdition{u"ET"};
constexpr Tags<2> kNewspaperEdition{u"ED", u"ET"};
constexpr Tags<1> kPublisher{u"PB"};
constexpr Tags<2> kPlace{u"CY", u"PP"};
constexpr Tags<1> kDegree{u"M3"};
constexpr Tags<1> kStartPage{u"SP"};
constexpr Tags<1> kEndPage{u"EP"};
constexpr Tags<1> kPageTotal{u"PG"};
constexpr Tags<3> kYear{u"Y1", u"PY", u"DA"};
constexpr Tags<2> kMonthAndDay{u"Y1", u"DA"};
constexpr Tags<3> kAddress{u"UR", u"L2", u"LK"};
constexpr Tags<1> kAccessed{u"Y2"};

// What joins the pages of a range: a hyphen (hyphen-minus, U+2010, U+2011), or a dash (figure,
// en and em dash, horizontal bar, minus sign).
bool IsHyphen(char16_t c) { return c == u'-' || c == 0x2010 || c == 0x2011; }
// IsDash accepts every hyphen plus U+2012 to U+2015 and U+2212; SplitPageRange uses it to widen a
// split point over a whole run of such characters.
bool IsDash(char16_t c) { return IsHyphen(c) || (c >= 0x2012 && c <= 0x2015) || c == 0x2212; }

}  // namespace

// Each span views a namespace-scope constexpr array, so it stays valid for the whole program.
std::span<const TextView> TagsOf(Meaning meaning) {
  switch (meaning) {
    case Meaning::Type: return kType;
    case Meaning::Title: return kTitle;
    case Meaning::Authors: return kAuthors;
    case Meaning::Editors: return kEditors;
    case Meaning::CorporateAuthor: return kCorporateAuthor;
    case Meaning::Journal: return kJournal;
    case Meaning::BookTitle: return kBookTitle;
    case Meaning::Proceedings: return kProceedings;
    case Meaning::Newspaper: return kNewspaper;
    case Meaning::Host: return kHost;
    case Meaning::ConferenceNumber: return kConferenceNumber;
    case Meaning::Volume: return kVolume;
    case Meaning::Volumes: return kVolumes;
    case Meaning::Issue: return kIssue;
    case Meaning::ReportNumber: return kReportNumber;
    case Meaning::Edition: return kEdition;
    case Meaning::NewspaperEdition: return kNewspaperEdition;
    case Meaning::Publisher: return kPublisher;
    case Meaning::Place: return kPlace;
    case Meaning::Degree: return kDegree;
    case Meaning::StartPage: return kStartPage;
    case Meaning::EndPage: return kEndPage;
    case Meaning::PageTotal: return kPageTotal;
    case Meaning::Year: return kYear;
    case Meaning::MonthAndDay: return kMonthAndDay;
    case Meaning::Address: return kAddress;
    case Meaning::Accessed: return kAccessed;
  }
  // Reached only by a value outside the listed enumerators: the empty span then makes ReadOne and
  // ReadMany return empty and Holds return false.
  return {};
}

TextView ReadOne(const TRisEntry& entry, Meaning meaning) {
  // GetOne looks only at a tag's first value, trimmed, so a tag whose first value is blank is
  // passed over even when a later value holds text.
  for (const TextView tag : TagsOf(meaning))
    if (const TextView value = entry.GetOne(tag); !value.empty()) return value;
  return {};
}

std::vector<TextView> ReadMany(const TRisEntry& entry, Meaning meaning) {
  const auto tags = TagsOf(meaning);
  std::vector<TextView> own;  // the meaning's own tag, kept with its blank values when no tag holds text
  // A tag counts as soon as any of its values holds text, and then all its values are returned,
  // blanks included.
  for (std::size_t k = 0; k < tags.size(); ++k) {
    std::vector<TextView> values = entry.GetMany(tags[k]);
    for (const TextView v : values)
      if (!v.empty()) return values;
    // Only the meaning's own tag is kept: for Authors, AU with one blank value and A1 absent gives
    // that one blank value, but AU absent and A1 blank gives an empty vector.
    if (k == 0) own = std::move(values);
  }
  return own;
}

bool Holds(const TRisEntry& entry, Meaning meaning) {
  const auto tags = TagsOf(meaning);
  if (tags.empty()) return false;
  // CountOf also counts blank values, so an empty own tag is enough; the other tags count only
  // when their first value holds text.
  if (entry.CountOf(tags[0]) > 0) return true;
  for (const TextView tag : tags.subspan(1))
    if (!entry.GetOne(tag).empty()) return true;
  return false;
}

PageParts SplitPageRange(TextView pages) {
  pages = TrimView(pages);
  // One pass: a dash or two hyphens part the pages before a single hyphen does, which may belong
  // to a page ("C3-32--C3-35"); a list of pages or ranges is shown as written.
  std::size_t dash = pages.size(), hyphen = pages.size();
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const char16_t c = pages[i];
    if (c == u',' || c == u';') return {pages, {}};
    // Skips every character once a split point is found, and every character that is neither '-'
    // nor in U+2010 to U+2015 nor U+2212; the comma test above still runs for the rest of the
    // string.
    if (dash != pages.size() || (c != u'-' && c < 0x2010) || (c > 0x2015 && c != 0x2212)) continue;
    // "C3-32--C3-35": the '-' at 2 has a digit after it, so it only becomes the hyphen candidate;
    // the '-' at 5 is followed by '-', so dash becomes 5.
    if (!IsHyphen(c) || (i + 1 < pages.size() && IsHyphen(pages[i + 1]))) {
      dash = i;
    } else if (hyphen == pages.size()) {
      hyphen = i;
    }
  }
  // "233-241" has no dash or hyphen pair, so it splits at its single hyphen, index 3.
  if (dash == pages.size()) dash = hyphen;
  if (dash == pages.size()) return {pages, {}};
  while (dash > 0 && IsDash(pages[dash - 1])) --dash;  // "225-–240"
  std::size_t last = dash;
  while (last < pages.size() && IsDash(pages[last])) ++last;
  // "-5" gives an empty first and "5" as last; "12-" gives "12" and an empty last.
  return {TrimView(pages.substr(0, dash)), TrimView(pages.substr(last))};
}

PageParts ReadPages(const TRisEntry& entry) {
  // Both values come back trimmed, and empty when the tag is absent.
  const TextView first = entry.GetOne(u"SP"), last = entry.GetOne(u"EP");
  // Only a range with both its pages: "-5" or "12-" stays as written.
  const PageParts whole = SplitPageRange(first);
  // SP "446-467" with EP "467" or empty returns 446 and 467; with EP "470", or SP "12-", SP and EP
  // are returned as written.
  if (!whole.first.empty() && !whole.last.empty() && (last.empty() || last == whole.last)) return whole;
  return {first, last};
}

}  // namespace torvel
