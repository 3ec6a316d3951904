// SPDX-License-Identifier: MIT
#include "readers/bibtex_mapping.h"

#include <gtest/gtest.h>

#include <string>

#include "readers/bibtex_reader.h"
#include "support/test_support.h"

namespace torvel {
namespace {

using test::U8;

// The values stored under `tag` in the first entry read from `bib`, joined by "|";
// "-" when the tag is absent.
std::string Values(const std::string& bib, const char16_t* tag) {
  // Returns "no entry" when the BibTeX text yields no entries at all.
  EntryList list;
  ReadBibTeX(bib, list);
  if (list.Count() == 0) return "no entry";
  std::string out;
  bool found = false;
  // ForEachField visits every stored field, so a tag stored more than once, such as AU, gives each
  // value in turn.
  list[0].ForEachField([&](TextView key, TextView value) {
    if (key != TextView(tag)) return;
    out += found ? "|" : "";
    out += U8(value);
    found = true;
  });
  // "-" marks an absent tag, which keeps it apart from a tag stored with an empty value: the
  // "empty year" row gives "".
  return found ? out : "-";
}

// One table row: a label for the trace, the BibTeX input, the tag to look up, and the expected
// joined values.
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

// Entry types match in any letter case and allow a blank before the brace. Several types share one
// RIS type, such as conference and inproceedings, both CONF.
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

// isbn, doi, note and school are not among the table fields, and empty values are not stored, so
// they add no tags. The total below checks this.
TEST(BibTeXMapping, FieldTable) {
  const std::string bib =
      "@book{k, title = {T}, journal = {J}, booktitle = {B}, publisher = {P}, address = {A},"
      " year = {1999}, volume = {2}, number = {3}, url = {http://x.org}, edition = {Second},"
      " isbn = {123}, doi = {10.1/x}, note = {n}, school = {S}, empty = {}, series = {}}";
  // clang-format off
  const TagRow rows[] = {
      {"title", bib, u"TI", "T"},         {"journal", bib, u"JO", "J"},
      {"booktitle", bib, u"BT", "B"},     {"publisher", bib, u"PB", "P"},
      {"address", bib, u"CY", "A"},       {"year", bib, u"Y1", "1999"},
      {"volume", bib, u"VL", "2"},        {"number", bib, u"IS", "3"},
      {"url", bib, u"UR", "http://x.org"}, {"edition", bib, u"ET", "Second"},
      {"no month, no date", bib, u"DA", "-"},
      {"an empty title is not stored", "@book{k, title = {}}", u"TI", "-"},
  };
  // clang-format on
  CheckRows(std::begin(rows), std::end(rows));
  EntryList list;
  ReadBibTeX(bib, list);
  std::size_t tags = 0;
  list[0].ForEachField([&](TextView, TextView) { ++tags; });
  // The entry yields TY plus the ten tags TI, JO, BT, PB, CY, Y1, VL, IS, UR and ET, which makes
  // 11.
  EXPECT_EQ(tags, 11u) << "TY and the ten table fields, nothing else";
}

// A known month joins the year as Y1 "2020/03" and adds DA "2020-03", in either field order. An
// unknown month leaves the bare year and adds no DA. A month without a year adds no DA. An empty
// year is still stored as an empty Y1.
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

// A range splits into SP and EP at two or three hyphens, a spaced single hyphen, an en dash or
// \textendash. Two hyphens win when the parts themselves hold hyphens. A comma list stays whole in
// SP, with its double hyphens reduced to one. For a book, a value that is not a range becomes PG,
// and a pagetotal takes PG, so pages then go to SP.
TEST(BibTeXMapping, PagesSplitAsEveryReaderSplitsThem) {
  const TagRow rows[] = {
      {"two hyphens start", "@article{k, pages = {10--20}}", u"SP", "10"},
      {"two hyphens end", "@article{k, pages = {10--20}}", u"EP", "20"},
      {"one hyphen with spaces", "@article{k, pages = {10 - 20}}", u"EP", "20"},
      {"one hyphen with spaces start", "@article{k, pages = {10 - 20}}", u"SP", "10"},
      {"three hyphens", "@article{k, pages = {10---20}}", u"EP", "20"},
      {"en dash",
       "@article{k, pages = {10\xE2\x80\x93"
       "20}}",
       u"EP", "20"},
      {"TeX's en dash", "@article{k, pages = {467{\\textendash}474}}", u"EP", "474"},
      {"single page", "@article{k, pages = 7}", u"SP", "7"},
      {"single page has no end", "@article{k, pages = 7}", u"EP", "-"},
      {"nothing before the separator", "@article{k, pages = {--20}}", u"SP", "-"},
      {"nothing after the separator", "@article{k, pages = {10--}}", u"EP", "-"},
      {"a page list stays whole", "@article{k, pages = {10-20, 30-40}}", u"SP", "10-20, 30-40"},
      {"a page list joins its ranges with hyphens", "@article{k, pages = {431--456, 791--816}}", u"SP",
       "431-456, 791-816"},
      {"two hyphens part pages that hold a hyphen", "@article{k, pages = {C3-32--C3-35}}", u"EP", "C3-35"},
      {"a book's pages without a range are its extent", "@book{k, pages = {xxviii+796}}", u"PG", "xxviii+796"},
      {"a book's extent is no first page", "@book{k, pages = {xxviii+796}}", u"SP", "-"},
      {"a book's page range is a range", "@book{k, pages = {10--20}}", u"SP", "10"},
      {"pagetotal wins for a book", "@book{k, pages = {12}, pagetotal = {300}}", u"SP", "12"},
      {"biblatex's pagetotal", "@book{k, pagetotal = {300}}", u"PG", "300"},
      {"a chapter's single page is a page", "@incollection{k, pages = {12}}", u"SP", "12"},
  };
  CheckRows(std::begin(rows), std::end(rows));
}

// Names are split at "and" in any letter case, never inside braces, and each is stored as "Last,
// First". Lower-case words before the last word form the von part, which leads the family name. A
// braced group counts as one word of no case. A tie reads as a space.
TEST(BibTeXMapping, NamesByBibTeXsGrammar) {
  const TagRow rows[] = {
      {"comma form kept", "@book{k, author = {Public, Jane Q. and Roe, Richard}}", u"AU",
       "Public, Jane Q.|Roe, Richard"},
      {"given names first are inverted", "@book{k, author = {Jane Q. Public and Richard Roe}}", u"AU",
       "Public, Jane Q.|Roe, Richard"},
      {"editors", "@book{k, editor = {Jane Public}}", u"A2", "Public, Jane"},
      {"quoted list keeps both names", "@book{k, author = \"Doe, John and Roe, Richard\"}", u"AU",
       "Doe, John|Roe, Richard"},
      {"and in capitals separates, as BibTeX reads it", "@book{k, author = {Doe, J. AND Roe, R.}}", u"AU",
       "Doe, J.|Roe, R."},
      {"LF line break before and", "@book{k, author = {Public, Jane\n    and Roe, Richard}}", u"AU",
       "Public, Jane|Roe, Richard"},
      {"CR LF line break after and", "@book{k, author = {Public, Jane and\r\n  Roe, Richard}}", u"AU",
       "Public, Jane|Roe, Richard"},
      {"line break and tab before and", "@book{k, author = {Harlow, Ann\n\tand Michael Kline}}", u"AU",
       "Harlow, Ann|Kline, Michael"},
      {"an empty name between two separators is left out", "@book{k, author = {Doe and and Roe}}", u"AU", "Doe,|Roe,"},
      {"and inside braces does not separate", "@book{k, author = {{Barnes and Noble} and Roe, R.}}", u"AU",
       "Barnes and Noble,|Roe, R."},
      {"corporate name is all family name", "@book{k, author = {{World Health Organization}}}", u"AU",
       "World Health Organization,"},
      {"accents in names", "@book{k, author = {{\\'E}lodie Durand and M{\\\"u}ller, Hans}}", u"AU",
       "Durand, \xC3\x89lodie|M\xC3\xBCller, Hans"},
      {"single person", "@book{k, author = {Plato}}", u"AU", "Plato,"},
      // The von part: lower-case words, which lead the family name.
      {"First von Last", "@book{k, author = {C. de Groot}}", u"AU", "de Groot, C."},
      {"several von words", "@book{k, author = {Juan de la Cruz}}", u"AU", "de la Cruz, Juan"},
      {"a capital word after von belongs to Last", "@book{k, author = {Jean de La Fontaine}}", u"AU",
       "de La Fontaine, Jean"},
      {"von Last, First", "@book{k, author = {de la Cruz, Juan}}", u"AU", "de la Cruz, Juan"},
      {"von Last, Jr, First", "@book{k, author = {van Dyke, Jr., Dick}}", u"AU", "van Dyke, Dick, Jr."},
      {"a special character has the case of its letter", "@book{k, author = {Jean {\\'e}mile Zola}}", u"AU",
       "\xC3\xA9mile Zola, Jean"},
      {"a braced group is one word of no case", "@book{k, author = {Ludwig {van Beethoven}}}", u"AU",
       "van Beethoven, Ludwig"},
      {"the last word is never von", "@book{k, author = {Jean de}}", u"AU", "de, Jean"},
      {"a tie is a space", "@book{k, author = {D.E.~Knuth}}", u"AU", "Knuth, D.E."},
      {"a tie inside a given name", "@book{k, author = {T.~W. Anderson}}", u"AU", "Anderson, T. W."},
      // biblatex's extended names.
      {"family and given", "@book{k, author = {given=Martin, family=Schr{\\\"o}der}}", u"AU",
       "Schr\xC3\xB6"
       "der, Martin"},
      {"prefix and suffix", "@book{k, author = {family=Gogh, given=Vincent, prefix=van, suffix=Jr., useprefix=true}}",
       u"AU", "van Gogh, Vincent, Jr."},
      {"braced values", "@book{k, author = {family={Smith, Jones}, given=Ann and Roe, R.}}", u"AU",
       "Smith, Jones, Ann|Roe, R."},
      // Others: the list goes on.
      {"and others", "@book{k, author = {Doe, J. and others}}", u"AU", "Doe, J.|others"},
      {"a braced Others", "@book{k, author = {Doe, J. and {Others}}}", u"AU", "Doe, J.|others"},
  };
  CheckRows(std::begin(rows), std::end(rows));
}

// A subtitle joins its title after ": ", or after a plain space when the title ends in "?". An
// organization becomes the author when there is none, otherwise the publisher unless a publisher
// is given. For proceedings it is stored under A3. An address in howpublished becomes UR only when
// url is absent.
TEST(BibTeXMapping, FieldsThatReachTheReference) {
  const TagRow rows[] = {
      {"subtitle", "@book{k, title = {Readings}, subtitle = {A Guide}}", u"TI", "Readings: A Guide"},
      {"no colon after a question", "@book{k, title = {Why?}, subtitle = {A Guide}}", u"TI", "Why? A Guide"},
      {"subtitle without a title", "@book{k, subtitle = {A Guide}}", u"TI", "A Guide"},
      {"journalsubtitle", "@article{k, journaltitle = {Soil}, journalsubtitle = {Science}}", u"JO", "Soil: Science"},
      {"booksubtitle", "@incollection{k, booktitle = {Plants}, booksubtitle = {A Study}}", u"BT", "Plants: A Study"},
      {"organization of a manual without author", "@manual{k, organization = {ISO}, title = {ISO 7220}}", u"AU",
       "ISO,"},
      {"organization is then no publisher", "@manual{k, organization = {ISO}, title = {ISO 7220}}", u"PB", "-"},
      {"organization as the publisher of an authored work", "@manual{k, author = {Doe, J.}, organization = {ACME}}",
       u"PB", "ACME"},
      {"a publisher wins over the organization",
       "@manual{k, author = {Doe, J.}, organization = {ACME}, publisher = {P}}", u"PB", "P"},
      {"organization holds a conference", "@inproceedings{k, author = {Doe, J.}, organization = {IEEE}}", u"A3",
       "IEEE"},
      {"urldate", "@online{k, url = {https://x.org}, urldate = {2021-04-12}}", u"Y2", "2021/04/12"},
      {"volumes", "@book{k, volumes = {3}}", u"NV", "3"},
      {"issue beside no number", "@article{k, issue = {Spring}}", u"IS", "Spring"},
      {"an address in howpublished", "@misc{k, howpublished = {\\url{https://x.org/a_b}}}", u"UR", "https://x.org/a_b"},
      {"an address as howpublished", "@misc{k, howpublished = {https://x.org}}", u"UR", "https://x.org"},
      {"url wins over howpublished", "@misc{k, url = {https://a.org}, howpublished = {\\url{https://b.org}}}", u"UR",
       "https://a.org"},
      {"other text in howpublished is no address", "@misc{k, howpublished = {Blog post}}", u"UR", "-"},
      {"a newspaper article", "@article{k, entrysubtype = {newspaper}}", u"TY", "NEWS"},
      {"a magazine article", "@article{k, entrysubtype = {Magazine}}", u"TY", "MGZN"},
      {"other subtypes are articles", "@article{k, entrysubtype = {film}}", u"TY", "JOUR"},
      {"a thesis's institution beside a publisher", "@thesis{k, institution = {Uni}, publisher = {ProQuest}}", u"PB",
       "Uni"},
      {"a report's publisher beside its institution", "@report{k, institution = {Lab}, publisher = {P}}", u"PB", "P"},
      {"the proceedings title only under BT", "@inproceedings{k, booktitle = {Proc.}}", u"C3", "-"},
  };
  CheckRows(std::begin(rows), std::end(rows));
}

// ParseBibMonth returns 1 to 12, or 0 when it cannot tell. It accepts decimal and hexadecimal
// numbers ("0x0a" gives 10), surrounding blanks, braces or quotes, and full or short names with an
// optional dot, such as "sept". "ma" is too short to name a month, and "13", "-3" and "1-2" are
// rejected.
TEST(BibTeXMapping, ParseBibMonth) {
  // clang-format off
  const struct {
    const char16_t* s;
    int expected;
  } rows[] = {
      {u"3", 3},     {u"03", 3},   {u"mar", 3},      {u"Mar", 3},       {u"march", 3},  {u"{mar}", 3},
      {u"\"mar\"", 3}, {u" MAR ", 3}, {u"sept", 9},   {u"Sep.", 9},      {u"jan", 1},    {u"dec", 12},
      {u"0x0a", 10}, {u"0", 0},    {u"13", 0},       {u"-3", 0},        {u"1-2", 0},    {u"summer", 0},
      {u"", 0},      {u"12", 12},  {u"ma", 0},
  };
  // clang-format on
  for (const auto& row : rows) {
    SCOPED_TRACE(U8(row.s));
    EXPECT_EQ(ParseBibMonth(row.s), row.expected);
  }
}

}  // namespace
}  // namespace torvel
