// SPDX-License-Identifier: MIT
#include "format/values.h"

#include "text/html_markup.h"

namespace torvel {

TextView EntryValues::Shown(TextView value) {
  if (!MayHoldHtml(value)) return value;
  Text& text = read_.emplace_back();
  AppendHtmlAsText(value, text);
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
  return values;
}

PageParts EntryValues::Pages() {
  const PageParts pages = ReadPages(entry_);
  return {Shown(pages.first), Shown(pages.last), pages.total};
}

}  // namespace torvel
