// SPDX-License-Identifier: MIT
#include "format/format_entry.h"

#include "format/formatters.h"

namespace torvel {

namespace {

struct Row {
  TextView type;
  Formatter format;
};

// Only these exact codes select a formatter; longer words such as CHAPTER fall through.
constexpr Row kByType[] = {
    {u"BOOK", FormatBook},         {u"EBOOK", FormatBook},          {u"CHAP", FormatChapter},
    {u"JOUR", FormatJournal},      {u"MGZN", FormatJournal},        {u"CPAPER", FormatConference},
    {u"CONF", FormatConference},   {u"THES", FormatThesis},         {u"RPRT", FormatReport},
    {u"GOVDOC", FormatReport},     {u"NEWS", FormatNewspaper},      {u"ELEC", FormatWebPage},
    {u"WEB", FormatWebPage},       {u"WEBPAGE", FormatWebPage},
};

Formatter ChooseFormatter(const TRisEntry& entry) {
  // An empty TY reads as GEN, which no row lists: it takes the fallback below.
  const TextView type = entry.GetOne(u"TY");
  for (const Row& row : kByType)
    if (SameTextAscii(type, row.type)) return row.format;
  // Only JO decides the fallback; JF and the other title tags play no part.
  return entry.GetOne(u"JO").empty() ? FormatBook : FormatJournal;
}

}  // namespace

void FormatEntry(const TRisEntry& entry, int number, const Today& today, ReferenceSink& out) {
  const Formatter format = ChooseFormatter(entry);
  // Any A2 line makes an edited book, an empty one included.
  const bool edited = format == FormatBook && entry.CountOf(u"A2") > 0;
  format(entry, ReferenceContext{number, today, edited}, out);
}

void FormatEntries(const EntryList& entries, const Today& today, ReferenceSink& out) {
  int number = 0;
  for (const TRisEntry& entry : entries) {
    FormatEntry(entry, ++number, today, out);
    out.EndParagraph();
  }
}

}  // namespace torvel
