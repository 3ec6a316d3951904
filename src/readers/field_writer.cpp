// SPDX-License-Identifier: MIT
#include "readers/field_writer.h"

#include <algorithm>
#include <vector>

#include "readers/bibtex_mapping.h"
#include "text/error.h"
#include "text/scan.h"
#include "text/utf8.h"

namespace torvel::detail {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

int Number(std::string_view digits) {
  int n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  return n;
}

int MonthOfWord(std::string_view word) {
  // Three letters at least: "Ma" could be March or May.
  if (word.size() < 3) return 0;
  Text text;
  for (char c : word) text.push_back(static_cast<char16_t>(c));
  return ParseBibMonth(text);
}

struct Token {
  std::string_view text;
  bool digits;
};

}  // namespace

DateParts ParseLooseDate(std::string_view text) {
  // Words of ASCII letters and runs of digits; everything else separates.
  std::vector<Token> tokens;
  for (std::size_t i = 0; i < text.size();) {
    const bool digits = IsDigit(text[i]);
    if (!digits && !IsLetter(text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && (digits ? IsDigit(text[end]) : IsLetter(text[end]))) ++end;
    tokens.push_back({text.substr(i, end - i), digits});
    i = end;
  }
  DateParts date;
  std::size_t yearAt = tokens.size(), monthAt = tokens.size();
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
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
  const auto shortNumber = [&](std::size_t i) {
    return i < tokens.size() && tokens[i].digits && tokens[i].text.size() <= 2 ? Number(tokens[i].text) : 0;
  };
  if (monthAt < tokens.size() && monthAt != yearAt) {
    // "May 12" or "12 May": the day stands beside the month's name.
    date.day = shortNumber(monthAt + 1);
    if (date.day == 0 && monthAt > 0) date.day = shortNumber(monthAt - 1);
  } else if (monthAt == tokens.size() && yearAt < tokens.size()) {
    // "2020-05-12": numbers after the year are month and day.
    date.month = shortNumber(yearAt + 1);
    if (date.month > 0) date.day = shortNumber(yearAt + 2);
  }
  if (date.month < 1 || date.month > 12) date.month = date.day = 0;
  if (date.day < 1 || date.day > 31) date.day = 0;
  return date;
}

namespace {

// Appends well-formed UTF-8 to `out`; a line end inside a value reads as one space, as a RIS
// continuation line is joined.
void AppendValue(std::string_view utf8, Text& out) {
  const std::size_t at = out.size();
  if (!AppendDecodedUtf8(utf8, out)) throw Error(std::string(kDecodeErrorMessage));
  std::size_t r = FindAny(out, at, u'\r', u'\n');
  if (r == out.size()) return;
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
  text_.clear();
  AppendValue(utf8, text_);
  const TextView value = TrimView(text_);
  if (!value.empty()) entry.AddField(tag, value);
}

void FieldWriter::AddName(TRisEntry& entry, TextView tag, std::string_view family, std::string_view given,
                          std::string_view suffix) {
  family_.clear();
  given_.clear();
  AppendValue(family, family_);
  AppendValue(given, given_);
  const TextView f = TrimView(family_), g = TrimView(given_);
  if (f.empty() || g.empty()) {
    AddWhole(entry, tag, f.empty() ? g : f);
    return;
  }
  text_.assign(f);
  text_.append(u", ");
  text_.append(g);
  const std::size_t suffixAt = text_.size();
  text_.append(u", ");
  AppendValue(suffix, text_);
  if (TrimView(TextView(text_).substr(suffixAt)) == u",") text_.resize(suffixAt);
  entry.AddField(tag, TrimView(text_));
}

void FieldWriter::AddWholeName(TRisEntry& entry, TextView tag, std::string_view name) {
  family_.clear();
  AppendValue(name, family_);
  AddWhole(entry, tag, TrimView(family_));
}

void FieldWriter::AddWhole(TRisEntry& entry, TextView tag, TextView name) {
  if (name.empty()) return;
  text_.assign(name);
  if (text_.back() != u',') text_.push_back(u',');
  entry.AddField(tag, text_);
}

void FieldWriter::AddPages(TRisEntry& entry, std::string_view pages) {
  pages = pages.substr(0, pages.find_first_of(",;"));
  constexpr std::string_view kEnDash = "\xE2\x80\x93";
  const std::size_t hyphen = pages.find('-'), dash = pages.find(kEnDash);
  const std::size_t at = std::min(hyphen, dash);
  Add(entry, u"SP", pages.substr(0, at));
  if (at == std::string_view::npos) return;
  std::string_view last = pages.substr(at);
  // "233--241" and "233–241" separate as "233-241" does.
  while (!last.empty() && (last.front() == '-' || last.starts_with(kEnDash)))
    last.remove_prefix(last.front() == '-' ? 1 : kEnDash.size());
  Add(entry, u"EP", last);
}

void FieldWriter::AddDate(TRisEntry& entry, TextView tag, DateParts date, std::string_view fallback) {
  if (date.year <= 0) {
    Add(entry, tag, fallback);
    return;
  }
  text_.clear();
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

}  // namespace torvel::detail
