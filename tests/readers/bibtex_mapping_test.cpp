// SPDX-License-Identifier: MIT
#include "readers/bibtex_mapping.h"

#include <gtest/gtest.h>

#include <string>

#include "readers/bibtex_scanner.h"
#include "support/test_support.h"

namespace torvel {
namespace {

using test::U8;

// The values stored under `tag` in the first entry read from `bib`, joined by "|";
// "-" when the tag is absent.
std::string Values(const std::string& bib, const char16_t* tag) {
  EntryList list;
  ReadBibTeX(bib, list);
  if (list.Count() == 0) return "no entry";
  std::string out;
  bool found = false;
  list[0].ForEachField([&](TextView key, TextView value) {
    if (key != TextView(tag)) return;
    out += found ? "|" : "";
    out += U8(value);
    found = true;
  });
  return found ? out : "-";
}

struct TagRow {
  const char* label;
  std::string bib;
  const char16_t* tag;
  std::string expected;
};

void CheckRows(const TagRow* begin, const TagRow* end) {
  for (const TagRow* row = begin; row != end; ++row) {
    SCOPED_TRACE(row->label);
    EXPECT_EQ(Values(row->bib, row->tag), row->expected);
  }
}

TEST(BibTeXMapping, TypeTable) {
  const TagRow rows[] = {
      {"article", "@article{k,}", u"TY", "JOUR"},
      {"capitals", "@ARTICLE{k,}", u"TY", "JOUR"},
      {"mixed case", "@Book{k,}", u"TY", "BOOK"},
      {"incollection", "@incollection{k,}", u"TY", "CHAP"},
      {"inproceedings", "@InProceedings{k,}", u"TY", "CONF"},
      {"conference", "@conference{k,}", u"TY", "CONF"},
      {"phdthesis", "@phdthesis{k,}", u"TY", "THES"},
      {"mastersthesis", "@mastersthesis{k,}", u"TY", "THES"},
      {"techreport", "@techreport{k,}", u"TY", "RPRT"},
      {"misc", "@misc{k,}", u"TY", "ELEC"},
      {"online", "@online{k,}", u"TY", "ELEC"},
      {"electronic", "@electronic{k,}", u"TY", "ELEC"},
      {"blank before the brace", "@incollection {k,}", u"TY", "CHAP"},
      {"biblatex report", "@report{k,}", u"TY", "RPRT"},
      {"biblatex thesis", "@thesis{k,}", u"TY", "THES"},
      {"inbook", "@InBook{k,}", u"TY", "CHAP"},
      {"biblatex inreference", "@inreference{k,}", u"TY", "CHAP"},
      {"biblatex bookinbook", "@bookinbook{k,}", u"TY", "CHAP"},
      {"proceedings", "@proceedings{k,}", u"TY", "BOOK"},
      {"biblatex collection", "@collection{k,}", u"TY", "BOOK"},
      {"booklet", "@booklet{k,}", u"TY", "GEN"},
      {"manual", "@manual{k,}", u"TY", "GEN"},
      {"unpublished", "@unpublished{k,}", u"TY", "GEN"},
  };
  CheckRows(std::begin(rows), std::end(rows));
}

TEST(BibTeXMapping, FieldTable) {
  const std::string bib =
      "@book{k, title = {T}, journal = {J}, booktitle = {B}, publisher = {P}, address = {A},"
      " year = {1999}, volume = {2}, number = {3}, url = {http://x.org}, edition = {Second},"
      " isbn = {123}, doi = {10.1/x}, note = {n}, school = {S}, empty = {}, series = {}}";
  const TagRow rows[] = {
      {"title", bib, u"TI", "T"},         {"journal", bib, u"JO", "J"},
      {"booktitle", bib, u"BT", "B"},     {"publisher", bib, u"PB", "P"},
      {"address", bib, u"CY", "A"},       {"year", bib, u"Y1", "1999"},
      {"volume", bib, u"VL", "2"},        {"number", bib, u"IS", "3"},
      {"url", bib, u"UR", "http://x.org"}, {"edition", bib, u"ET", "Second"},
      {"no month, no date", bib, u"DA", "-"},
      {"empty title is still stored", "@book{k, title = {}}", u"TI", ""},
  };
  CheckRows(std::begin(rows), std::end(rows));
  EntryList list;
  ReadBibTeX(bib, list);
  std::size_t tags = 0;
  list[0].ForEachField([&](TextView, TextView) { ++tags; });
  EXPECT_EQ(tags, 11u) << "TY and the ten table fields, nothing else";
}

TEST(BibTeXMapping, MonthJoinsTheYear) {
  const TagRow rows[] = {
      {"macro name", "@article{k, year = 2020, month = mar}", u"Y1", "2020/03"},
      {"date beside it", "@article{k, year = 2020, month = mar}", u"DA", "2020-03"},
      {"month before year", "@article{k, month = {December}, year = {2020}}", u"Y1", "2020/12"},
      {"number", "@article{k, year = 2020, month = 3}", u"DA", "2020-03"},
      {"unknown month keeps the bare year", "@article{k, year = 2020, month = {Summer}}", u"Y1", "2020"},
      {"unknown month adds no date", "@article{k, year = 2020, month = {Summer}}", u"DA", "-"},
      {"month without year", "@article{k, month = mar}", u"DA", "-"},
      {"empty year", "@article{k, year = {}, month = mar}", u"Y1", ""},
  };
  CheckRows(std::begin(rows), std::end(rows));
}

TEST(BibTeXMapping, PagesSplitIntoStartAndEnd) {
  const TagRow rows[] = {
      {"two hyphens start", "@article{k, pages = {10--20}}", u"SP", "10"},
      {"two hyphens end", "@article{k, pages = {10--20}}", u"EP", "20"},
      {"one hyphen with spaces", "@article{k, pages = {10 - 20}}", u"EP", "20"},
      {"one hyphen with spaces start", "@article{k, pages = {10 - 20}}", u"SP", "10"},
      {"three hyphens", "@article{k, pages = {10---20}}", u"EP", "-20"},
      {"en dash stays whole", "@article{k, pages = {10\xE2\x80\x93" "20}}", u"SP", "10\xE2\x80\x93" "20"},
      {"en dash gives no end", "@article{k, pages = {10\xE2\x80\x93" "20}}", u"EP", "-"},
      {"single page", "@article{k, pages = 7}", u"SP", "7"},
      {"single page has no end", "@article{k, pages = 7}", u"EP", "-"},
      {"nothing before the separator", "@article{k, pages = {--20}}", u"SP", ""},
      {"nothing after the separator", "@article{k, pages = {10--}}", u"EP", "-"},
      {"page list splits at its first hyphen", "@article{k, pages = {10-20, 30-40}}", u"EP", "20, 30-40"},
  };
  CheckRows(std::begin(rows), std::end(rows));
}

TEST(BibTeXMapping, NamesSplitAtAnd) {
  const TagRow rows[] = {
      {"comma form kept", "@book{k, author = {Public, Jane Q. and Roe, Richard}}", u"AU",
       "Public, Jane Q.|Roe, Richard"},
      {"given names first are inverted", "@book{k, author = {Jane Q. Public and Richard Roe}}", u"AU",
       "Public, Jane Q.|Roe, Richard"},
      {"editors", "@book{k, editor = {Jane Public}}", u"A2", "Public, Jane"},
      {"quoted list keeps both names", "@book{k, author = \"Doe, John and Roe, Richard\"}", u"AU",
       "Doe, John|Roe, Richard"},
      {"capital AND does not split", "@book{k, author = {Doe AND Roe}}", u"AU", "Roe, Doe AND"},
      {"LF line break before and", "@book{k, author = {Public, Jane\n    and Roe, Richard}}", u"AU",
       "Public, Jane|Roe, Richard"},
      {"CR LF line break after and", "@book{k, author = {Public, Jane and\r\n  Roe, Richard}}", u"AU",
       "Public, Jane|Roe, Richard"},
      {"two separators give an empty name", "@book{k, author = {Doe and  and Roe}}", u"AU", "Doe||Roe"},
      {"corporate name is all family name", "@book{k, author = {{World Health Organization}}}", u"AU",
       "World Health Organization,"},
      {"accents in names", "@book{k, author = {{\\'E}lodie Durand and M{\\\"u}ller, Hans}}", u"AU",
       "Durand, \xC3\x89lodie|M\xC3\xBCller, Hans"},
      {"single person", "@book{k, author = {Plato}}", u"AU", "Plato"},
  };
  CheckRows(std::begin(rows), std::end(rows));
}

TEST(BibTeXMapping, ParseBibMonth) {
  const struct {
    const char16_t* s;
    int expected;
  } rows[] = {
      {u"3", 3},     {u"03", 3},   {u"mar", 3},      {u"Mar", 3},       {u"march", 3},  {u"{mar}", 3},
      {u"\"mar\"", 3}, {u" MAR ", 3}, {u"sept", 9},   {u"Sep.", 9},      {u"jan", 1},    {u"dec", 12},
      {u"0x0a", 10}, {u"0", 0},    {u"13", 0},       {u"-3", 0},        {u"1-2", 0},    {u"summer", 0},
      {u"", 0},      {u"12", 12},  {u"ma", 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(U8(row.s));
    EXPECT_EQ(ParseBibMonth(row.s), row.expected);
  }
}

}  // namespace
}  // namespace torvel
