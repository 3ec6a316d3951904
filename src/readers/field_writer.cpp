// SPDX-License-Identifier: MIT
#include "readers/field_writer.h"

#include <algorithm>
#include <vector>

#include "records/vocabulary.h"
#include "text/ascii.h"
#include "text/error.h"
#include "text/month_words.h"
#include "text/scan.h"
#include "text/utf8.h"

namespace torvel::detail {

namespace {

// Callers pass runs of at most four ASCII digits, so the result always fits in an int and needs no
// overflow check.
int Number(std::string_view digits) {
  int n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  return n;
}

// One run of ASCII digits or ASCII letters from the date text; `digits` tells which kind it is.
struct Token {
  std::string_view text;
  bool digits;
};

}  // namespace

DateParts ParseLooseDate(std::string_view text) {
  // Words of ASCII letters and runs of digits; everything else separates.
  std::vector<Token> tokens;
  for (std::size_t i = 0; i < text.size();) {
    const bool digits = IsAsciiDigit(text[i]);
    if (!digits && !IsAsciiLetter(text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && (digits ? IsAsciiDigit(text[end]) : IsAsciiLetter(text[end]))) ++end;
    tokens.push_back({text.substr(i, end - i), digits});
    i = end;
  }
  DateParts date;
  // An index equal to tokens.size() means not yet found. The later steps test for that value.
  std::size_t yearAt = tokens.size(), monthAt = tokens.size();
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    // An eight-digit run is read as YYYYMMDD only while no year is known. Setting monthAt and
    // yearAt to the same token skips both day searches below. For example, "20200512" gives 2020,
    // 5, 12 directly.
    if (t.digits && t.text.size() == 8 && date.year == 0) {
      // YYYYMMDD, as MEDLINE writes its other dates.
      date = {Number(t.text.substr(0, 4)), Number(t.text.substr(4, 2)), Number(t.text.substr(6, 2))};
      monthAt = yearAt = i;
    } else if (t.digits && t.text.size() == 4 && date.year == 0) {
      date.year = Number(t.text);
      yearAt = i;
    } else if (!t.digits && date.month == 0 && monthAt == tokens.size()) {
      if (const int month = MonthOfWord(t.text); month > 0) {
        date.month = month;
        monthAt = i;
      }
    }
  }
  // Returns 0 when the index is past the end, or the token is a word or has three or more digits.
  // Callers treat 0 as "no number here".
  const auto shortNumber = [&](std::size_t i) {
    return i < tokens.size() && tokens[i].digits && tokens[i].text.size() <= 2 ? Number(tokens[i].text) : 0;
  };
  // "12 May 2020" gives tokens 12, May, 2020, with monthAt 1. Token 2 has four digits and gives 0,
  // so the day falls back to token 0, which is 12.
  if (monthAt < tokens.size() && monthAt != yearAt) {
    // "May 12" or "12 May": the day stands beside the month's name.
    date.day = shortNumber(monthAt + 1);
    if (date.day == 0 && monthAt > 0) date.day = shortNumber(monthAt - 1);
  } else if (monthAt == tokens.size() && yearAt < tokens.size()) {
    // "2020-05-12": numbers after the year are month and day.
    date.month = shortNumber(yearAt + 1);
    if (date.month > 0) date.day = shortNumber(yearAt + 2);
  }
  // An impossible month drops the day as well. For example, "2020-13-01" keeps only the year.
  if (date.month < 1 || date.month > 12) date.month = date.day = 0;
  if (date.day < 1 || date.day > 31) date.day = 0;
  return date;
}

namespace {

// Appends well-formed UTF-8 to `out`; a line end inside a value reads as one space, as a RIS
// continuation line is joined.
void AppendValue(std::string_view utf8, Text& out) {
  // Only the newly appended part is scanned for line ends.
  const std::size_t at = out.size();
  if (!AppendDecodedUtf8(utf8, out)) throw Error(std::string(kDecodeErrorMessage));
  std::size_t r = FindAny(out, at, u'\r', u'\n');
  if (r == out.size()) return;
  // Compacts in place, with w trailing r. A CR LF pair becomes a single space because r skips the
  // LF, so "a\r\nb" becomes "a b".
  std::size_t w = r;
  while (r < out.size()) {
    const char16_t c = out[r++];
    if (c == u'\r' && r < out.size() && out[r] == u'\n') ++r;
    out[w++] = c == u'\r' || c == u'\n' ? u' ' : c;
  }
  out.resize(w);
}

}  // namespace

void FieldWriter::Add(TRisEntry& entry, TextView tag, std::string_view utf8) {
  // The UTF-16 overload trims the value and drops it when blank.
  text_.clear();
  AppendValue(utf8, text_);
  Add(entry, tag, TextView(text_));
}

void FieldWriter::WriteDate(TRisEntry& entry, TextView tag, TextView value) {
  Write(entry, tag, Transform::Date, std::string_view(ToUtf8(value)));
}

void FieldWriter::Write(TRisEntry& entry, TextView tag, Transform how, std::string_view utf8) {
  switch (how) {
    case Transform::Text: Add(entry, tag, utf8); return;
    case Transform::Pages: AddPages(entry, utf8); return;
    case Transform::Date: AddDate(entry, tag, ParseLooseDate(utf8), utf8); return;
  }
}

void FieldWriter::AddName(TRisEntry& entry, TextView tag, TextView family, TextView given, TextView suffix) {
  family = TrimView(family);
  given = TrimView(given);
  suffix = TrimView(suffix);
  // With either part blank, the other part is added whole and the suffix is dropped. With both
  // blank, nothing is added.
  if (family.empty() || given.empty()) {
    AddWholeName(entry, tag, family.empty() ? given : family);
    return;
  }
  name_.assign(family);
  name_.append(u", ");
  name_.append(given);
  if (!suffix.empty()) {
    name_.append(u", ");
    name_.append(suffix);
  }
  entry.AddField(tag, name_);
}

void FieldWriter::AddName(TRisEntry& entry, TextView tag, std::string_view family, std::string_view given,
                          std::string_view suffix) {
  // Three separate buffers are needed because all three views must stay valid during the call.
  // text_ holds the suffix.
  family_.clear();
  given_.clear();
  text_.clear();
  AppendValue(family, family_);
  AppendValue(given, given_);
  AppendValue(suffix, text_);
  AddName(entry, tag, TextView(family_), TextView(given_), TextView(text_));
}

void FieldWriter::AddWholeName(TRisEntry& entry, TextView tag, TextView name) {
  name = TrimView(name);
  if (name.empty()) return;
  name_.assign(name);
  // name_ cannot be empty here. "Acme Group" becomes "Acme Group,", and a name already ending in a
  // comma gets no second one.
  if (name_.back() != u',') name_.push_back(u',');
  entry.AddField(tag, name_);
}

void FieldWriter::AddWholeName(TRisEntry& entry, TextView tag, std::string_view name) {
  family_.clear();
  AppendValue(name, family_);
  AddWholeName(entry, tag, TextView(family_));
}

void FieldWriter::AddPages(TRisEntry& entry, TextView pages) {
  const PageParts parts = SplitPageRange(pages);
  // A list keeps its ranges, joined by hyphens as the reference joins a range.
  name_.assign(parts.first);
  // The hyphen and dash characters U+2010 to U+2015 and the minus sign U+2212 become '-' in SP. A
  // blank EP adds nothing.
  for (char16_t& c : name_)
    if ((c >= 0x2010 && c <= 0x2015) || c == 0x2212) c = u'-';
  Add(entry, u"SP", TextView(name_));
  Add(entry, u"EP", parts.last);
}

void FieldWriter::AddPages(TRisEntry& entry, std::string_view pages) {
  text_.clear();
  AppendValue(pages, text_);
  AddPages(entry, TextView(text_));
}

void FieldWriter::AddDate(TRisEntry& entry, TextView tag, DateParts date, std::string_view fallback) {
  // Without a year the value is kept as written, for example "Spring". A blank fallback adds
  // nothing.
  if (date.year <= 0) {
    Add(entry, tag, fallback);
    return;
  }
  text_.clear();
  // For example, year 2020 with month 5 and day 0 gives "2020/05".
  AppendInt(text_, date.year);
  if (date.month >= 1 && date.month <= 12) {
    text_.push_back(u'/');
    AppendTwoDigits(text_, date.month);
    if (date.day >= 1 && date.day <= 31) {
      text_.push_back(u'/');
      AppendTwoDigits(text_, date.day);
    }
  }
  entry.AddField(tag, text_);
}

void JoinSubtitle(Text& out, TextView title, TextView subtitle) {
  title = TrimView(title);
  subtitle = TrimView(subtitle);
  out.append(title);
  if (subtitle.empty()) return;
  // A blank title gives the subtitle with no separator. For example, "Why?" and "A study" give
  // "Why? A study".
  if (!title.empty()) {
    const char16_t last = title.back();
    out.append(last == u':' || last == u'.' || last == u'?' || last == u'!' ? u" " : u": ");
  }
  out.append(subtitle);
}

}  // namespace torvel::detail
