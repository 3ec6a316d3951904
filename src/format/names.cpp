// SPDX-License-Identifier: MIT
#include "format/names.h"

#include "text/person_name.h"
#include "text/unicode.h"

namespace torvel {

namespace {

// Names take the full simple case mapping, so "Müller" gives MÜLLER; tags and types elsewhere
// stay ASCII-only.
char32_t InitialOf(TextView word) {
  std::size_t i = 0;
  return UpperCaseOf(NextCodePoint(word, i));
}

// The family name upper-cased, written in pieces through a small buffer: no allocation.
void WriteUpper(ReferenceSink& out, TextView family) {
  char16_t buf[64];
  std::size_t used = 0;
  for (std::size_t i = 0; i < family.size();) {
    if (used + 2 > std::size(buf)) {
      out.Write(TextView(buf, used));
      used = 0;
    }
    used += PutCodePoint(buf + used, UpperCaseOf(NextCodePoint(family, i)));
  }
  out.Write(TextView(buf, used));
}

// Initials are "X Y Z" trimmed: initials that are blanks or controls drop out only at the ends.
void WriteInitials(ReferenceSink& out, TextView given) {
  std::size_t first = 0, last = 0, count = 0;
  bool any = false;
  for (std::size_t pos = 0;;) {
    const TextView word = NextWord(given, pos);
    if (word.empty()) break;
    if (InitialOf(word) > 32) {
      if (!any) first = count;
      last = count;
      any = true;
    }
    ++count;
  }
  if (!any) return;
  out.Write(u" (");
  count = 0;
  for (std::size_t pos = 0; count <= last;) {
    const TextView word = NextWord(given, pos);
    if (count >= first) {
      char16_t unit[3] = {u' '};
      const std::size_t lead = count > first ? 1 : 0;
      out.Write(TextView(unit, lead + PutCodePoint(unit + lead, InitialOf(word))));
    }
    ++count;
  }
  out.Write(u')');
}

// BibTeX's "and others", and what RIS exporters write for it.
bool StandsForOthers(TextView name) {
  name = TrimView(name);
  for (const TextView word : {u"others", u"et al.", u"et al", u"et. al."})
    if (SameTextAscii(name, word)) return true;
  return false;
}

}  // namespace

void FormatPersonName(ReferenceSink& out, TextView name) {
  const NameParts p = SplitName(name);
  // The family name read back from the inverted form is trimmed; a last word can start with a tab.
  const TextView family = TrimView(p.family);
  if (!family.empty()) {
    out.SetBold(true);
    WriteUpper(out, family);
    out.SetBold(false);
  }
  if (!p.suffix.empty()) {
    out.Write(u' ');
    out.Write(p.suffix);
  }
  WriteInitials(out, p.given);
}

void FormatNameList(ReferenceSink& out, const std::vector<TextView>& names) {
  const std::size_t n = names.size();
  if (n > 0 && StandsForOthers(names.back())) {
    for (std::size_t i = 0; i + 1 < n; ++i) {
      FormatPersonName(out, names[i]);
      out.Write(u", ");
    }
    out.Write(u"et al.");
    return;
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (n == 2 && i == 1) {
      out.Write(u" and ");
    } else if (n > 2 && i == n - 1) {
      out.Write(u"and ");
    }
    FormatPersonName(out, names[i]);
    if (n > 2 && i + 1 < n) out.Write(u", ");
  }
}

}  // namespace torvel
