// SPDX-License-Identifier: MIT
#include "format/formatters.h"

#include "format/dates.h"
#include "format/pieces.h"
#include "format/rtf_primitives.h"

namespace torvel {

namespace {

// "(Retrieved on Jan 9, 2024)" from the Y2 date, each part present only when found.
void AppendRetrievedFrom(Text& out, TextView accessed) {
  std::int32_t y = 0, m = 0, d = 0;
  ParseDateParts(accessed, y, m, d);
  const std::size_t start = out.size();
  out += u"(Retrieved on ";
  if (m > 0) {
    AppendRtfEscape(out, MonthName(m));
    out += u' ';
  }
  if (d > 0) {
    AppendInt(out, d);
    out += u", ";
  }
  if (y > 0) AppendInt(out, y);
  out += u')';
  // A month without a name (above 12) leaves two spaces side by side.
  detail::CollapseSpaces(out, start);
}

// "(Retrieved on Mar 07, 2025)": the caller's date with its locale's month abbreviation.
void AppendRetrievedToday(Text& out, const Today& today) {
  out += u"(Retrieved on ";
  AppendRtfEscape(out, today.monthAbbrev);
  out += u' ';
  detail::AppendTwoDigits(out, today.day);
  out += u", ";
  for (std::int32_t scale = 1000; scale > 1 && today.year >= 0 && today.year < scale; scale /= 10)
    out += u'0';
  AppendInt(out, today.year);
  out += u')';
}

}  // namespace

void FormatWebPage(const TRisEntry& entry, int number, const Today& today, Text& out) {
  const TextView address = entry.GetOne(u"UR");
  const TextView accessed = entry.GetOne(u"Y2");
  const std::int32_t month = GetMonth(entry);
  const std::int32_t day = GetDay(entry);

  // Unlike most kinds, a web page without authors has no author slot at all.
  detail::AppendOpening(out, number, entry, false);
  const std::size_t dateGroup = out.size();
  out += u'(';
  const bool hasYear = detail::AppendYearPiece(out, entry);
  if (hasYear || month > 0 || day > 0) {
    if (month > 0) {
      if (hasYear) out += u'-';
      detail::AppendTwoDigits(out, month);
    }
    if (day > 0) {
      out += u'-';
      detail::AppendTwoDigits(out, day);
    }
    out += u"). ";
  } else {
    out.resize(dateGroup);
  }
  if (!address.empty()) {
    AppendRtfEscape(out, address);
    out += u". ";
  }
  // Today's date is used only when Y2 is empty, never when it merely cannot be read.
  if (accessed.empty()) {
    AppendRetrievedToday(out, today);
  } else {
    AppendRetrievedFrom(out, accessed);
  }
  out += u'.';
}

}  // namespace torvel
