// SPDX-License-Identifier: MIT
#include "format/format_entry.h"

#include "format/formatters.h"
#include "records/vocabulary.h"

namespace torvel {

namespace {

struct Row {
  TextView type;
  Formatter format;
  bool edited = false;  ///< a book listed by its editors whatever its A2 holds
};

// Only these exact codes select a formatter; longer words such as CHAPTER fall through. The
// style's own codes come first, then those that exporters write for the same kinds.
// clang-format off
constexpr Row kByType[] = {
    {u"BOOK", FormatBook},       {u"EBOOK", FormatBook},        {u"CHAP", FormatChapter},
    {u"JOUR", FormatJournal},    {u"MGZN", FormatJournal},      {u"CPAPER", FormatConference},
    {u"CONF", FormatConference}, {u"THES", FormatThesis},       {u"RPRT", FormatReport},
    {u"GOVDOC", FormatReport},   {u"NEWS", FormatNewspaper},    {u"ELEC", FormatWebPage},
    {u"WEB", FormatWebPage},     {u"WEBPAGE", FormatWebPage},   {u"EJOUR", FormatJournal},
    {u"INPR", FormatJournal},    {u"JFULL", FormatJournal},     {u"ECHAP", FormatChapter},
    {u"ENCYC", FormatChapter},   {u"DICT", FormatChapter},      {u"EDBOOK", FormatBook, true},
};
// clang-format on

Row ChooseRow(const TRisEntry& entry) {
  // An empty TY reads as GEN, which no row lists: it takes the fallback below.
  const TextView type = ReadOne(entry, Meaning::Type);
  for (const Row& row : kByType)
    if (SameTextAscii(type, row.type)) return row;
  // Only JO decides the fallback; JF and the other title tags play no part.
  return {u"GEN", ReadTag(entry, u"JO").empty() ? FormatBook : FormatJournal};
}

}  // namespace

void FormatEntry(const TRisEntry& entry, int number, const Today& today, ReferenceSink& out) {
  const Row row = ChooseRow(entry);
  // Any A2 line makes an edited book, an empty one included. Editors that stand under ED alone
  // make one only without authors: databases write a chapter's book editors there beside the
  // chapter's authors, who must not be dropped for them.
  const bool edited = row.format == FormatBook && (row.edited || HoldsTag(entry, u"A2") ||
                                                   (Holds(entry, Meaning::Editors) && !Holds(entry, Meaning::Authors)));
  row.format(entry, ReferenceContext{number, today, edited}, out);
}

void FormatEntries(const EntryList& entries, const Today& today, ReferenceSink& out) {
  int number = 0;
  for (const TRisEntry& entry : entries) {
    FormatEntry(entry, ++number, today, out);
    out.EndParagraph();
  }
}

}  // namespace torvel
