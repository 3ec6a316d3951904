// SPDX-License-Identifier: MIT
#include "format/primitives.h"

namespace torvel {

void RtfItalic(ReferenceSink& out, TextView s) {
  if (s.empty()) return;
  out.SetItalic(true);
  out.Write(s);
  out.SetItalic(false);
}

void EditorMark(ReferenceSink& out) { RtfItalic(out, u"Ed."); }

void Ordinal(Text& out, std::int32_t n) {
  // Truncating remainders on purpose: they carry the sign of n, so negatives end in "th".
  const std::int32_t r100 = n % 100;
  const std::int32_t r10 = n % 10;
  AppendInt(out, n);
  if (r100 >= 11 && r100 <= 13) {
    out.append(u"th");
  } else if (r10 == 1) {
    out.append(u"st");
  } else if (r10 == 2) {
    out.append(u"nd");
  } else if (r10 == 3) {
    out.append(u"rd");
  } else {
    out.append(u"th");
  }
}

void PageRange(Text& out, TextView start, TextView end) {
  const TextView s = TrimView(start);
  const TextView e = TrimView(end);
  out.append(s);
  if (s.empty() || e.empty() || e == s) return;  // the same first and last page is one page
  out.push_back(u'-');
  // Only an end as long as the start is shortened: a longer one has nothing to leave out
  // (1-16), and a shorter one has been shortened already (215-20). Compared by code unit, not
  // by value: "xii" and "xiv" share "xi" just as 123 and 129 share "12".
  std::size_t common = 0;
  if (e.size() == s.size())
    while (common < s.size() && s[common] == e[common]) ++common;
  out.append(e.substr(common));
}

void FormatPages(Text& out, TextView start, TextView end, TextView total) {
  // The tests are on the untrimmed texts; only the range trims.
  if (!start.empty() && !end.empty()) {
    out.push_back(u'p');
    PageRange(out, start, end);
  } else if (!total.empty()) {
    out.append(total);
    out.append(u"p.");
  } else if (!start.empty()) {
    out.push_back(u'p');
    out.append(start);
  }
}

}  // namespace torvel
