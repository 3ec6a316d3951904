// SPDX-License-Identifier: MIT
#include "format/rtf_primitives.h"

namespace torvel {

namespace {

void AppendWrapped(Text& out, TextView on, TextView s, TextView off) {
  if (s.empty()) return;
  out.append(on);
  AppendRtfEscape(out, s);
  out.append(off);
}

}  // namespace

void AppendRtfEscape(Text& out, TextView s) {
  // Copy runs of ordinary characters in one go; most text has nothing to escape.
  std::size_t run = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    if (c != u'\\' && c != u'{' && c != u'}' && c != u'\n' && c != u'\r') continue;
    out.append(s.substr(run, i - run));
    if (c == u'\n' || c == u'\r') {
      out.push_back(u' ');
    } else {
      out.push_back(u'\\');
      out.push_back(c);
    }
    run = i + 1;
  }
  out.append(s.substr(run));
}

Text RtfEscape(TextView s) {
  Text r;
  AppendRtfEscape(r, s);
  return r;
}

void AppendRtfItalic(Text& out, TextView s) { AppendWrapped(out, u"\\i ", s, u"\\i0 "); }

Text RtfItalic(TextView s) {
  Text r;
  AppendRtfItalic(r, s);
  return r;
}

void AppendRtfBold(Text& out, TextView s) { AppendWrapped(out, u"\\b ", s, u"\\b0 "); }

Text RtfBold(TextView s) {
  Text r;
  AppendRtfBold(r, s);
  return r;
}

TextView EditorMark() { return u"\\i Ed.\\i0 "; }

void AppendOrdinal(Text& out, std::int32_t n) {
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

Text Ordinal(std::int32_t n) {
  Text r;
  AppendOrdinal(r, n);
  return r;
}

namespace {

// The two parts of a page range around its hyphen; `tail` is empty and `hyphen` false for a lone
// start page. Shared by the plain and the escaped forms.
struct RangeParts {
  TextView start;
  bool hyphen = false;
  TextView tail;
};

RangeParts SplitRange(TextView start, TextView end) {
  RangeParts p{TrimView(start), false, {}};
  const TextView e = TrimView(end);
  if (p.start.empty() || e.empty()) return p;
  // Compared by code unit, not by value: "xii" and "xiv" share "xi" just as 123 and 129 share "12".
  std::size_t common = 0;
  while (common < p.start.size() && common < e.size() && p.start[common] == e[common]) ++common;
  p.hyphen = true;
  p.tail = e.substr(common);
  return p;
}

template <class AppendPiece>
void AppendPages(Text& out, TextView start, TextView end, TextView total, AppendPiece piece) {
  // The tests are on the untrimmed texts; only the range trims.
  if (!start.empty() && !end.empty()) {
    const RangeParts p = SplitRange(start, end);
    out.push_back(u'p');
    piece(out, p.start);
    if (p.hyphen) out.push_back(u'-');
    piece(out, p.tail);
  } else if (!total.empty()) {
    piece(out, total);
    out.append(u"p.");
  } else if (!start.empty()) {
    out.push_back(u'p');
    piece(out, start);
  }
}

void AppendPlain(Text& out, TextView s) { out.append(s); }

}  // namespace

void AppendPageRange(Text& out, TextView start, TextView end) {
  const RangeParts p = SplitRange(start, end);
  out.append(p.start);
  if (p.hyphen) out.push_back(u'-');
  out.append(p.tail);
}

Text PageRange(TextView start, TextView end) {
  Text r;
  AppendPageRange(r, start, end);
  return r;
}

void AppendFormatPages(Text& out, TextView start, TextView end, TextView total) {
  AppendPages(out, start, end, total, AppendPlain);
}

Text FormatPages(TextView start, TextView end, TextView total) {
  Text r;
  AppendFormatPages(r, start, end, total);
  return r;
}

void AppendRtfPages(Text& out, TextView start, TextView end, TextView total) {
  AppendPages(out, start, end, total, AppendRtfEscape);
}

}  // namespace torvel
