// SPDX-License-Identifier: MIT
#include "format/format_entry.h"

#include <iterator>

#include "format/formatters.h"

namespace torvel {

namespace {

using Formatter = void (*)(const TRisEntry&, int, const Today&, Text&);

// Any A2 line makes an edited book, an empty one included.
void Book(const TRisEntry& e, int n, const Today&, Text& out) { FormatBook(e, n, e.CountOf(u"A2") > 0, out); }
void Chapter(const TRisEntry& e, int n, const Today&, Text& out) { FormatChapter(e, n, out); }
void Journal(const TRisEntry& e, int n, const Today&, Text& out) { FormatJournal(e, n, out); }
void Conference(const TRisEntry& e, int n, const Today&, Text& out) { FormatConference(e, n, out); }
void Thesis(const TRisEntry& e, int n, const Today&, Text& out) { FormatThesis(e, n, out); }
void Report(const TRisEntry& e, int n, const Today&, Text& out) { FormatReport(e, n, out); }
void Newspaper(const TRisEntry& e, int n, const Today&, Text& out) { FormatNewspaper(e, n, out); }

struct Row {
  TextView type;
  Formatter format;
};

// Only these exact codes select a formatter; longer words such as CHAPTER fall through.
constexpr Row kByType[] = {
    {u"BOOK", Book},         {u"EBOOK", Book},         {u"CHAP", Chapter},      {u"JOUR", Journal},
    {u"MGZN", Journal},      {u"CPAPER", Conference},  {u"CONF", Conference},   {u"THES", Thesis},
    {u"RPRT", Report},       {u"GOVDOC", Report},      {u"NEWS", Newspaper},    {u"ELEC", FormatWebPage},
    {u"WEB", FormatWebPage}, {u"WEBPAGE", FormatWebPage},
};

Formatter ChooseFormatter(const TRisEntry& entry) {
  // An empty TY reads as GEN, which no row lists: it takes the fallback below.
  const TextView type = entry.GetOne(u"TY");
  for (const Row& row : kByType)
    if (SameTextAscii(type, row.type)) return row.format;
  // Only JO decides the fallback; JF and the other title tags play no part.
  return entry.GetOne(u"JO").empty() ? Book : Journal;
}

}  // namespace

void FormatEntry(const TRisEntry& entry, int number, const Today& today, Text& out) {
  ChooseFormatter(entry)(entry, number, today, out);
}

Text FormatEntry(const TRisEntry& entry, int number, const Today& today) {
  Text out;
  FormatEntry(entry, number, today, out);
  return out;
}

}  // namespace torvel
