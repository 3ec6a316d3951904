// SPDX-License-Identifier: MIT
#include "format/values.h"

#include "text/html_markup.h"
#include "text/person_name.h"
#include "text/scan.h"

namespace torvel {

namespace {

// "RR", "MW", "K-A": initials run together, as a family name's last word in a list of names.
bool IsRunTogetherInitials(TextView word) {
  if (word.empty() || word.size() > 5 || word.front() == u'-' || word.back() == u'-') return false;
  for (const char16_t c : word)
    if ((c < u'A' || c > u'Z') && c != u'-') return false;
  return true;
}

// A name of a list written in one value: its family name (with a small letter) and then its
// initials run together ("Griffiths RR", "van Vliet BTH"). Gives where the initials begin.
std::size_t InitialsAfterFamily(TextView name) {
  const std::size_t space = name.find_last_of(u' ');
  if (space == TextView::npos || space == 0 || !IsRunTogetherInitials(name.substr(space + 1))) return 0;
  for (const char16_t c : name.substr(0, space))
    if (c >= u'a' && c <= u'z') return space + 1;
  return 0;
}

// Calls f(name) for each name of "Griffiths RR, Johnson MW, Carducci MA", a list of names in one
// value (Ovid writes its CENTRAL records so), or returns false, calling nothing, when `value` is
// not one: at least two names, each of the shape InitialsAfterFamily reads.
template <class F>
bool ForEachListedName(TextView value, F f) {
  if (value.find(u',') == TextView::npos) return false;
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t start = 0; start <= value.size();) {
      std::size_t end = value.find(u',', start);
      if (end == TextView::npos) end = value.size();
      const TextView name = TrimView(value.substr(start, end - start));
      const std::size_t initials = InitialsAfterFamily(name);
      if (pass == 0 && initials == 0) return false;
      if (pass == 1) f(TrimView(name.substr(0, initials - 1)), name.substr(initials));
      start = end + 1;
    }
  return true;
}

}  // namespace

TextView EntryValues::Shown(TextView value) {
  const bool html = MayHoldHtml(value);
  if (!html && FindDoubleSpace(value) == value.size()) return value;
  Text& text = read_.emplace_back();
  if (html) {
    AppendHtmlAsText(value, text);
  } else {
    text.assign(value);
  }
  // Runs of spaces are one, as where a database wrapped a long title ("Bowel  Disease").
  std::size_t write = 0;
  for (std::size_t read = 0; read < text.size(); ++read)
    if (text[read] != u' ' || write == 0 || text[write - 1] != u' ') text[write++] = text[read];
  text.resize(write);
  // A trailing <br /> must not leave a blank that the value, trimmed, did not have.
  return TrimView(text);
}

TextView EntryValues::One(Meaning meaning) {
  TextView value = Shown(ReadOne(entry_, meaning));
  // Some databases close every title with a full stop, a question included ("Why?.").
  if (meaning == Meaning::Title && value.size() >= 2 && value.back() == u'.' &&
      (value[value.size() - 2] == u'?' || value[value.size() - 2] == u'!'))
    value.remove_suffix(1);
  return value;
}

std::vector<TextView> EntryValues::Many(Meaning meaning) {
  std::vector<TextView> values = ReadMany(entry_, meaning);
  for (TextView& v : values) v = Shown(v);
  if (meaning != Meaning::Authors && meaning != Meaning::Editors) return values;
  // A list of names written in one value is as many names, each family name first.
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::vector<TextView> listed;
    const bool list = ForEachListedName(values[i], [&](TextView family, TextView initials) {
      // Initials with their full stops, so that "Homberg JR" is J R and not Junior.
      Text& name = read_.emplace_back(family);
      name += u", ";
      for (const char16_t c : initials) {
        name += c;
        if (c != u'-') name += u'.';
      }
      listed.push_back(name);
    });
    if (!list) continue;
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(i));
    values.insert(values.begin() + static_cast<std::ptrdiff_t>(i), listed.begin(), listed.end());
    i += listed.size() - 1;
  }
  return values;
}

PageParts EntryValues::Pages() {
  const PageParts pages = ReadPages(entry_);
  return {Shown(pages.first), Shown(pages.last), pages.total};
}

}  // namespace torvel
