// SPDX-License-Identifier: MIT
#include "format/dates.h"
#include "format/formatters.h"
#include "format/pieces.h"
#include "format/primitives.h"

namespace torvel {

namespace {

// Every run of spaces from `from` on becomes one space.
void CollapseSpaces(Text& out, std::size_t from) {
  std::size_t write = from;
  for (std::size_t read = from; read < out.size(); ++read) {
    if (out[read] == u' ' && write > from && out[write - 1] == u' ') continue;
    out[write++] = out[read];
  }
  out.resize(write);
}

// "(Retrieved on Jan 9, 2024)" from the Y2 date, each part present only when found; a year
// alone ("2024", "2024///") is a date too.
void RetrievedFrom(Text& out, TextView accessed) {
  std::int32_t y = 0, m = 0, d = 0;
  ParseDateParts(accessed, y, m, d);
  if (y == 0 && m == 0 && d == 0) {
    TextView year = TrimView(accessed);
    while (!year.empty() && (year.back() == u'/' || year.back() == u'-' || year.back() == u'.')) year.remove_suffix(1);
    y = StrToIntDef(year, 0);
  }
  out += u"(Retrieved on ";
  if (m > 0) {
    out += MonthName(m);
    out += u' ';
  }
  if (d > 0) {
    AppendInt(out, d);
    out += u", ";
  }
  if (y > 0) AppendInt(out, y);
  out += u')';
  // A month without a name (above 12) leaves two spaces side by side.
  CollapseSpaces(out, 0);
}

// "(Retrieved on Mar 07, 2025)": the caller's date with its locale's month abbreviation.
void RetrievedToday(Text& out, const Today& today) {
  out += u"(Retrieved on ";
  out += today.monthAbbrev;
  out += u' ';
  AppendTwoDigits(out, today.day);
  out += u", ";
  for (std::int32_t scale = 1000; scale > 1 && today.year >= 0 && today.year < scale; scale /= 10) out += u'0';
  AppendInt(out, today.year);
  out += u')';
}

}  // namespace

void FormatWebPage(const TRisEntry& entry, const ReferenceContext& ref, ReferenceSink& out) {
  EntryValues values(entry);
  const TextView address = values.One(Meaning::Address);
  const TextView accessed = values.One(Meaning::Accessed);
  const std::int32_t month = GetMonth(entry);
  const std::int32_t day = GetDay(entry);
  Text year;
  GetYear(entry, year);

  // Unlike most kinds, a web page without authors has no author slot at all.
  detail::WriteOpening(out, values, ref.number, false);
  if (!year.empty() || month > 0 || day > 0) {
    Text date(u"(");
    date += year;
    if (month > 0) {
      if (!year.empty()) date += u'-';
      AppendTwoDigits(date, month);
    }
    if (day > 0) {
      date += u'-';
      AppendTwoDigits(date, day);
    }
    if (month == 0 && !year.empty()) {
      // A page kept over years ("2017-2020") shows the years it covers.
      std::int32_t from = 0, to = 0, unused = 0;
      ParseDateParts(ReadOne(entry, Meaning::MonthAndDay), from, to, unused);
      if (from > 0 && to > from && to <= 9999) {
        date += u'-';
        AppendInt(date, to);
      }
    }
    date += u"). ";
    out.Write(date);
  }
  if (!address.empty()) {
    out.Write(address);
    detail::EndPiece(out);
  }
  // Today's date is used only when Y2 is empty, never when it merely cannot be read.
  Text retrieved;
  if (accessed.empty()) {
    RetrievedToday(retrieved, ref.today);
  } else {
    RetrievedFrom(retrieved, accessed);
  }
  out.Write(retrieved);
  out.FullStop();
}

}  // namespace torvel
