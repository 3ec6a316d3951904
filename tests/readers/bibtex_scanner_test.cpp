// SPDX-License-Identifier: MIT
#include "readers/bibtex_scanner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "readers/bibliography.h"
#include "readers/bibtex_reader.h"
#include "support/test_support.h"
#include "text/error.h"
#include "text/utf8.h"

namespace torvel {
namespace {

using test::U8;

// Every entry as "TAG=value|TAG=value", values as stored, entries joined by " // ".
std::string Dump(const EntryList& list) {
  // Fields come in the order ForEachField visits them, which need not be the input's order: in one
  // case the author fields follow the title although they were written first.
  std::string out;
  for (const auto& entry : list) {
    if (!out.empty()) out += " // ";
    bool first = true;
    // first keeps the "|" out before the first field of each entry.
    entry.ForEachField([&](TextView key, TextView value) {
      out += first ? "" : "|";
      first = false;
      out += U8(key) + "=" + U8(value);
    });
  }
  return out;
}

std::string ReadDump(const std::string& bytes) {
  EntryList list;
  // The returned count must match the list, so each case also checks that ReadBibTeX reports the
  // records it stored.
  const int count = ReadBibTeX(bytes, list);
  EXPECT_EQ(count, static_cast<int>(list.Count()));
  return Dump(list);
}

struct ReadRow {
  const char* label;
  std::string input;
  std::string expected;
};

TEST(BibTeXScanner, FindsEntriesInText) {
  // Entry types map to reference types, article to JOUR, book to BOOK, misc to ELEC, inproceedings
  // to CONF and unknown types to GEN, and fields to tags such as TI, Y1, PB, JO and one AU per
  // author; the key is never stored. Per these rows, an "@" inside a line of text or inside a
  // value starts no entry.
  const ReadRow rows[] = {
      {"empty file", "", ""},
      {"only a byte-order mark", "\xEF\xBB\xBF", ""},
      {"no at sign", "just some text {with braces}\n", ""},
      {"byte-order mark is skipped", "\xEF\xBB\xBF@misc{k, title = {T}}", "TY=ELEC|TI=T"},
      {"text between entries is ignored", "% notes\n@book{a, title={A}}\nstray } text\n@book{b, title={B}}",
       "TY=BOOK|TI=A // TY=BOOK|TI=B"},
      {"at sign of an e-mail address in a comment", "% mail jane@example.org for copies\n@article{k, title = {T}}",
       "TY=JOUR|TI=T"},
      {"at sign of an address before the brace of the next entry", "contact: me@home\n@book{k, title={T}}",
       "TY=BOOK|TI=T"},
      {"at sign and a parenthesis on a comment line",
       "% maintained by someone@example.org (send corrections)\n@article{k, title = {T}}", "TY=JOUR|TI=T"},
      {"indented comment line, then an entry on a line of its own",
       "  \t% someone@example.org (x)\r\n@book{k, title = {T}}\n% me@x.org (y)", "TY=BOOK|TI=T"},
      {"at sign followed by a type without brace", "@Comment this file is old\n@book{k, title={T}}", "TY=BOOK|TI=T"},
      {"at sign in a value starts no entry", "@misc{k, note = {x@y}, title = {@book{inner}}}", "TY=ELEC|TI=@bookinner"},
      {"blank before the brace", "@article {k, title = {T}}", "TY=JOUR|TI=T"},
      {"blanks and a line break around the type", "@ inproceedings\n  {k, title = {T}}", "TY=CONF|TI=T"},
      {"parentheses entry", "@article(k, title = {T}, year = 2001)", "TY=JOUR|TI=T|Y1=2001"},
      {"parentheses entry with parentheses in a braced value",
       "@book(k, title = {A (short) history}, year = {1990})\n@misc{m, title={M}}",
       "TY=BOOK|TI=A (short) history|Y1=1990 // TY=ELEC|TI=M"},
      {"parentheses entry ends at the first parenthesis outside braces",
       "@book(k, title = {T}, note = x) y)\n@misc{m, title={M}}", "TY=BOOK|TI=T // TY=ELEC|TI=M"},
      {"comment, preamble and string entries make no record",
       "@comment{jabref-meta: x;}\n@PREAMBLE{\"\\newcommand{\\x}{y}\"}\n@String{j = {J}}\n@book{k, title={T}}",
       "TY=BOOK|TI=T"},
      {"value never closed ends before the next entry's line", "@book{a, title = {A\n@book{b, title={B}}",
       "TY=BOOK|TI=A // TY=BOOK|TI=B"},
      {"brace opened in quotes and closed further on swallows the next entry",
       "@book{a, title = {A}, note = \"x{\"}\n@book{b, title={B}}\n}\n@book{c, title={C}}",
       "TY=BOOK|TI=A // TY=BOOK|TI=C"},
      {"missing final brace of the last entry", "@book{a, title = {A}, year = 1999\n", "TY=BOOK|TI=A|Y1=1999"},
      {"comma inside a braced value", "@book{k, title = {Hello, World}}", "TY=BOOK|TI=Hello, World"},
      {"comma inside a quoted value", "@book{k, title = \"Hello, World\", year = 2000}",
       "TY=BOOK|TI=Hello, World|Y1=2000"},
      {"closing brace in a quoted value ends the entry early",
       "@book{a, title = \"x } y\", year = 2000}\n@book{b, title={B}}", "TY=BOOK|TI=x // TY=BOOK|TI=B"},
      {"duplicate field keeps the last value", "@book{k, title = {One}, TITLE = {Two}}", "TY=BOOK|TI=Two"},
      {"no key: a field before the first comma", "@book{title = {T}, year = 1999}", "TY=BOOK|TI=T|Y1=1999"},
      {"no key: a plain field before the first comma", "@book{year = 1999, title = {T}}", "TY=BOOK|TI=T|Y1=1999"},
      {"key with an equals sign after its comma", "@book{k, title = {a=b}}", "TY=BOOK|TI=a=b"},
      {"no key and a comma inside the first value", "@article{author = {Doe, Jane and Roe, R.},\n title = {T}}",
       "TY=JOUR|TI=T|AU=Doe, Jane|AU=Roe, R."},
      {"missing key and one field keeps it", "@book{title = {T}}", "TY=BOOK|TI=T"},
      {"key without fields", "@book{k}", "TY=BOOK"},
      {"empty body", "@book{}", "TY=BOOK"},
      {"trailing comma", "@book{k, title = {T},\n}", "TY=BOOK|TI=T"},
      {"doubled braces", "@book{k, title = {{DNA} Repair}, publisher = {{ACM}}}", "TY=BOOK|TI=DNA Repair|PB=ACM"},
      {"hash concatenation", "@book{k, title = \"A\" # \"B\"}", "TY=BOOK|TI=AB"},
      {"bare macro name stays", "@article{k, journal = jss}", "TY=JOUR|JO=jss"},
      {"CR LF line breaks in a value", "@book{k,\r\n title = {A long\r\n    title}}", "TY=BOOK|TI=A long title"},
      {"LF line breaks in a value", "@book{k,\n title = {A long\n    title}}", "TY=BOOK|TI=A long title"},
      {"lone CR line breaks in a value", "@book{k,\r title = {A long\r title}}", "TY=BOOK|TI=A long title"},
      {"field names in any case", "@book{k, Title = {T}, YEAR = {2001}}", "TY=BOOK|TI=T|Y1=2001"},
      {"entry type in any case", "@ARTICLE{a, title={A}}@Book{b, title={B}}", "TY=JOUR|TI=A // TY=BOOK|TI=B"},
      {"entry types as BibTeX reads identifiers", "@book_section{a, title={A}}\n@FAKE-ENTRY{b, title={B}}",
       "TY=GEN|TI=A // TY=GEN|TI=B"},
      {"set and xdata entries make no record",
       "@set{s, entryset = {a}}\n@xdata{x, publisher = {P}}\n@book{a, title={A}}", "TY=BOOK|TI=A"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    // The dump holds only what ReadBibTeX stored, so a lost entry shows as a missing " // " part.
    EXPECT_EQ(ReadDump(row.input), row.expected);
  }
}

// The title of every record (empty when it has none) joined by " // ", and the warnings as
// "LINE: message" lines.
struct Read {
  // titles has one part per record, even an empty one, so a record that lost its title still shows
  // as an empty part between separators.
  std::string titles, warnings;
};

Read ReadWithWarnings(const std::string& bytes) {
  EntryList list;
  const ReadResult result = ReadBibliography(bytes, "refs.bib", list);
  Read read;
  for (const auto& entry : list)
    read.titles += (read.titles.empty() && &entry == &list[0] ? "" : " // ") + U8(entry.GetOne(u"TI"));
  // Each warning becomes its line number, a colon and its message, ending in "\n", so the expected
  // text lists them in the order ReadBibliography returned them.
  for (const ReadWarning& w : result.warnings) read.warnings += std::to_string(w.line) + ": " + w.message + "\n";
  return read;
}

TEST(BibTeXScanner, DamagedTextCostsOnlyItsEntryAndIsReportedWithItsLine) {
  const struct {
    const char* label;
    std::string input;
    // Per these rows, an unbalanced entry ends before the next line that starts with "@" after
    // blanks, or at the end of the file, and its warning names where it begins and ends; a missing
    // crossref or xdata target, an undefined string or an entry with nothing to show gets one
    // warning, several missing xdata names sharing one that names the first and counts the rest.
    std::string titles, warnings;
  } rows[] = {
      {"brace that never balances in the middle of three entries",
       "@article{a, title = {First}}\n@article{b,\n  author = {Thi\\{'ebaux, M.},\n  title = {Second}\n}\n"
       "@article{c, title = {Third}}\n",
       "First //  // Third",
       "2: the braces of this entry never balance: it ends before line 6, where the next entry begins\n"},
      {"next entry line indented, entries on one line are not lines",
       "@book{a, title = {A\n x @book{no, title={No}}\n  \t@book{b, title={B}}", "A x @bookno, title=No // B",
       "1: the braces of this entry never balance: it ends before line 3, where the next entry begins\n"},
      {"entry never closed at the end of the file", "@book{a, title={A}}\n@book{b, title = {B\n", "A // B",
       "2: the braces of this entry never balance: it runs to the end of the file\n"},
      {"parenthesised entry never closed", "@book(a, title = {A}\n\n@book{b, title={B}}", "A // B",
       "1: this entry has no closing \")\": it ends before line 3, where the next entry begins\n"},
      {"two entries never closed, then a whole one", "@book{a, title = {A\n@book{b, title = {B\n@book{c, title={C}}\n",
       "A // B // C",
       "1: the braces of this entry never balance: it ends before line 2, where the next entry begins\n"
       "2: the braces of this entry never balance: it ends before line 3, where the next entry begins\n"},
      {"entry type without a brace, on CR LF lines", "% header\r\n@Article without braces\r\n@book{b, title={B}}", "B",
       "2: \"@Article\" is not followed by \"{\" or \"(\": it is read as text, not as an entry\n"},
      {"comment without a brace is a comment", "@comment this is old\n@book{b, title={B}}", "B", ""},
      {"at sign inside a line is text", "mail me@home.org\n@book{b, title={B}}", "B", ""},
      {"crossref that names no entry", "@incollection{c, title = {C}, crossref = {gone}}", "C",
       "1: crossref \"gone\" names no entry\n"},
      {"xdata that names no entry", "@book{c, title = {C}, xdata = {p, gone}}\n@xdata{p, publisher = {P}}", "C",
       "1: xdata \"gone\" names no entry\n"},
      {"xdata that names several missing entries: one warning",
       "@book{c, title = {C}, xdata = {gone, p, lost, away}}\n@xdata{p, publisher = {P}}", "C",
       "1: xdata \"gone\" and 2 more name no entry\n"},
      {"warnings in line order when the file was scanned ahead",
       "@book{a, title={A}, crossref = {nowhere}}\n@Article x\n@book{b, title = {B\n@book{z, title={Z}}", "A // B // Z",
       "1: crossref \"nowhere\" names no entry\n"
       "2: \"@Article\" is not followed by \"{\" or \"(\": it is read as text, not as an entry\n"
       "3: the braces of this entry never balance: it ends before line 4, where the next entry begins\n"},
      {"an undefined string is printed as written", "@article{k, title = {T}, journal = apj # { Letters}}", "T",
       "1: the string \"apj\" is not defined: it is printed as written\n"},
      {"month names are BibTeX's own strings", "@article{k, title = {T}, month = jan}", "T", ""},
      {"an entry of fields the style has no place for", "@constitution{k, source = {us}, article = {I}}", "",
       "1: this entry holds no title, name, date or other field that a reference shows: its reference is empty\n"},
      {"balanced files read without a word", "@book{a, title = {A}, note = \"x{\"}\n@book{b, title={B}}\n}\n", "A", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    const Read read = ReadWithWarnings(row.input);
    EXPECT_EQ(read.titles, row.titles);
    // Titles and warnings are compared whole, so an unexpected extra warning fails a case as
    // surely as a missing one.
    EXPECT_EQ(read.warnings, row.warnings);
  }
}

// A file damaged all through: every entry is read, a thousand warnings are told and the rest
// counted.
TEST(BibTeXScanner, WarningsStopAtAThousand) {
  std::string bib;
  // Each of the 1500 entries lacks its closing brace and fills one line, so each ends before the
  // next line and yields one warning at its own line, the last one running to the end of the file.
  for (int i = 0; i < 1500; ++i) bib += "@book{k, title = {T" + std::to_string(i) + "}\n";
  EntryList list;
  const ReadResult result = ReadBibliography(bib, "damaged.bib", list);
  EXPECT_EQ(list.Count(), 1500u);
  EXPECT_EQ(U8(list[1499].GetOne(u"TI")), "T1499");
  ASSERT_EQ(result.warnings.size(), 1001u);
  EXPECT_EQ(result.warnings[999].line, 1000u);
  EXPECT_EQ(result.warnings[1000], (ReadWarning{0, "500 more warnings are not shown"}));
}

// A macro used many times over: the value stops where twice the file's bytes, or 16 MB for a
// small file, are spent.
TEST(BibTeXScanner, MacroExpansionStaysWithinTwiceTheFileOrTheFloor) {
  // 8 << 20 is 8,388,608 UTF-16 units, the 16 MB floor at two bytes per unit.
  constexpr std::size_t kFloorUnits = std::size_t{8} << 20;
  const std::string piece(65536, 'x');
  std::string bib = "@string{a = {" + piece + "}}\n@book{k, publisher = {Kept}, title = a";
  // The title is the macro 141 times over, 141 × 65536 = 9,240,576 units, past the floor, while
  // the file itself stays near 66 kB, so twice its size would be far smaller.
  for (int i = 0; i < 140; ++i) bib += " # a";
  bib += "}\n@book{m, title = a}\n";
  // The file must be smaller than the floor for the floor, not twice the file, to be the bound
  // under test.
  ASSERT_LT(bib.size(), kFloorUnits);
  EntryList list;
  const ReadResult result = ReadBibliography(bib, "many.bib", list);
  ASSERT_EQ(list.Count(), 2u);
  const TextView title = list[0].GetOne(u"TI");
  // The value may stop short of the floor by at most about one piece and never passes it: the
  // limit is the floor, not the roughly 132 k of twice the file.
  EXPECT_GT(title.size(), kFloorUnits - piece.size() - 64) << "the floor, not twice the file";
  EXPECT_LE(title.size(), kFloorUnits);
  // Only the macro's text is kept: no "#", blank or macro name is left where the expansion
  // stopped.
  EXPECT_EQ(title.find_first_not_of(u'x'), TextView::npos);
  EXPECT_EQ(U8(list[0].GetOne(u"PB")), "Kept");
  // Once the bound is spent, the next entry's title, the same macro, expands to nothing.
  EXPECT_EQ(U8(list[1].GetOne(u"TI")), "") << "no text is expanded past the bound";
  ASSERT_EQ(result.warnings.size(), 1u);
  EXPECT_EQ(result.warnings[0].line, 2u);
  EXPECT_NE(result.warnings[0].message.find("twice the file's size"), std::string::npos);
}

// Cross-references that lend a long title to many short entries: far more than twice the
// file, all of it real data, all of it kept.
TEST(BibTeXScanner, CrossReferencesInASmallFileAreNotCut) {
  std::string bib = "@proceedings{p, title = {" + std::string(2000, 'y') + "}, year = 2001}\n";
  // The 50 papers borrow the 2000-character title through crossref: 100,000 units in the records
  // from a file under 5 kB, none of which may be lost.
  for (int i = 0; i < 50; ++i) bib += "@inproceedings{c" + std::to_string(i) + ", title = {T}, crossref = {p}}\n";
  EntryList list;
  const ReadResult result = ReadBibliography(bib, "proceedings.bib", list);
  EXPECT_TRUE(result.warnings.empty());
  ASSERT_EQ(list.Count(), 51u);
  // list[0] is the proceedings itself; the BT field of each paper carries the borrowed title in
  // full.
  for (std::size_t i = 1; i <= 50; ++i) EXPECT_EQ(list[i].GetOne(u"BT").size(), 2000u) << i;
}

TEST(BibTeXScanner, RejectsBadUtf8AndKeepsNothing) {
  EntryList list;
  // A record put in first shows that a failed read empties the list rather than leaving what was
  // there.
  list.Append().AddField(u"TY", u"BOOK");
  // A Latin-1 é: no entry is read, not even the one before the bad byte.
  try {
    ReadBibTeX("@book{a, title={A}}\n@book{b, title = {Caf\xE9}}", list);
    FAIL() << "no error";
  } catch (const Error& e) {
    // The failure arrives as an Error carrying the fixed decoding message.
    EXPECT_EQ(std::string(e.what()), kDecodeErrorMessage);
  }
  EXPECT_EQ(list.Count(), 0u);
  // After the failure the same list reads a well-formed text normally.
  EXPECT_EQ(ReadBibTeX("@book{b, title = {Cafe}}", list), 1);
}

TEST(BibTeXScanner, LoadReportsFileErrorsAfterEmptyingTheList) {
  // The folder is created so that missing.bib is a missing file in an existing folder, distinct
  // from a path whose folder is absent.
  const auto dir = std::filesystem::temp_directory_path() / "torvel_bibtex_scanner_test";
  std::filesystem::create_directories(dir);
  struct Row {
    const char* label;
    std::string path;
    std::string message;
  } rows[] = {
      {"missing file", (dir / "missing.bib").string(), "The specified file was not found"},
      {"missing folder", (dir / "no_such_folder" / "x.bib").string(), "The specified path was not found"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    EntryList list;
    // Each case starts with one record, which a failed load must remove.
    list.Append().AddField(u"TY", u"BOOK");
    try {
      LoadBibTeX(row.path, list);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      // The two cases expect different messages, one for a missing file and one for a missing
      // folder.
      EXPECT_EQ(std::string(e.what()), row.message);
    }
    EXPECT_EQ(list.Count(), 0u);
  }
}

// Reference types as "TY=count" in alphabetical order.
std::string TypeCounts(const EntryList& list) {
  // std::map keeps the type names sorted, so the string lists them alphabetically whatever the
  // order of the entries.
  std::map<std::string, int> counts;
  for (const auto& entry : list) ++counts[U8(entry.GetOne(u"TY"))];
  std::string out;
  for (const auto& [ty, n] : counts) out += (out.empty() ? "" : " ") + ty + "=" + std::to_string(n);
  return out;
}

// Real files (see bib/README.md): one record per real entry, with the reference type of its
// entry type; @comment, @preamble and @string make none.
TEST(BibTeXScanner, ReadsRealFiles) {
  const struct {
    const char* file;
    int records;
    const char* types;
  } rows[] = {
      {"xampl.bib", 36, "BOOK=8 CHAP=6 CONF=3 ELEC=3 GEN=6 JOUR=4 RPRT=2 THES=4"},
      {"btxdoc.bib", 10, "BOOK=4 CHAP=1 ELEC=1 GEN=4"},
      {"biblatex-examples.bib", 90, "BOOK=45 CHAP=8 CONF=2 ELEC=5 GEN=6 JOUR=20 RPRT=2 THES=2"},
      {"serif.bib", 67, "JOUR=67"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    EntryList list;
    // LoadBibTeX returns the number of records it read, which must match the count of real
    // entries.
    EXPECT_EQ(LoadBibTeX(std::string(TORVEL_TEST_DATA_DIR) + "/bib/" + row.file, list), row.records);
    // The type counts pin down how each file's entry types map to reference types.
    EXPECT_EQ(TypeCounts(list), row.types);
  }
}

TEST(BibTeXScanner, RealFileInLegacyCodePageFails) {
  EntryList list;
  try {
    // This file is not UTF-8, so loading fails with the same decoding error as a bad byte in
    // memory and leaves the list empty.
    LoadBibTeX(std::string(TORVEL_TEST_DATA_DIR) + "/bib/musuos-bsp.bib", list);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), kDecodeErrorMessage);
  }
  EXPECT_EQ(list.Count(), 0u);
}

struct EntryRow {
  const char* label;
  const char16_t* entryText;
  bool ok;
  const char16_t* type;
  // Expected fields as lowercase name=value pairs joined by "|", in the order NameAt gives.
  std::string fields;  // name=value|...
};

std::string DumpFields(const BibFields& fields) {
  std::string out;
  for (std::size_t i = 0; i < fields.Size(); ++i) {
    if (i) out += "|";
    // Get returns the value with its outer delimiters removed, unlike GetRaw; the name comes back
    // as NameAt stores it.
    out += U8(fields.NameAt(i)) + "=" + U8(*fields.Get(fields.NameAt(i)));
  }
  return out;
}

TEST(BibTeXScanner, ParseBibEntrySplitsTypeAndFields) {
  const EntryRow rows[] = {
      {"empty text", u"", false, u"", ""},
      {"no opening delimiter", u"@book key", false, u"", ""},
      {"type and fields", u"@Book{key, Title = {T}, year = 2000}", true, u"Book", "title=T|year=2000"},
      {"blank before the brace is trimmed", u"@article {key, title = {T}}", true, u"article", "title=T"},
      {"type directly before the brace", u"@{key, title = {T}}", true, u"", "title=T"},
      {"parentheses", u"@misc(key, title = {T})", true, u"misc", "title=T"},
      {"parentheses drop one final parenthesis", u"@misc(key, note = {(x)})", true, u"misc", "note=(x)"},
      {"piece without equals sign is ignored", u"@misc{key, junk, title = {T}}", true, u"misc", "title=T"},
      {"piece beginning with equals sign", u"@misc{key, = {v}}", true, u"misc", "=v"},
      {"comma in quotes does not split", u"@misc{key, author = \"Doe, John and Roe, Richard\"}", true, u"misc",
       "author=Doe, John and Roe, Richard"},
      {"quotes inside braces do not count", u"@misc{key, title = {a \"b, c}, year = 1}", true, u"misc",
       "title=a \"b, c|year=1"},
      {"key comma is found without regard to braces", u"@misc{{a,b}, title = {T}}", true, u"misc", "b}, title=T"},
      {"no key when an equals sign comes before the first comma", u"@misc{title = {T}, year = 1}", true, u"misc",
       "title=T|year=1"},
      {"string definition without comma", u"@string{jss = {J}}", true, u"string", "jss=J"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    // type and fields start with stale content so each case shows what ParseBibEntry leaves: on
    // failure an empty type and no fields, on success only the fields of the text.
    TextView type = u"old";
    BibFields fields;
    fields.Set(u"stale", u"{x}");
    // Per the rows, field names are lowercased, the key before the first comma is dropped unless
    // an equals sign comes earlier, pieces without "=" are ignored, and a parenthesised entry
    // loses one closing parenthesis; the key's comma is found without regard to braces, so "{a,b}"
    // leaves "b}, title" as a field name.
    EXPECT_EQ(ParseBibEntry(row.entryText, type, fields), row.ok);
    EXPECT_EQ(U8(type), U8(row.type));
    EXPECT_EQ(DumpFields(fields), row.fields);
  }
}

// Names of one length and first letter, past the point where fields are found by hash.
TEST(BibTeXScanner, FieldsKeepOneValuePerNameAmongMany) {
  BibFields fields;
  std::vector<Text> names;
  // 2000 names, f10000 to f11999, all of one length and first letter.
  for (int i = 0; i < 2000; ++i) names.push_back(FromUtf8("f" + std::to_string(10000 + i)));
  for (const Text& name : names) fields.Set(name, u"{old}");
  // Setting a name in other case replaces the value but keeps the first spelling and position:
  // NameAt(500) is still "f10500".
  fields.Set(u"F10500", u"{new}");
  fields.Set(u"f10000", u"{first}");
  EXPECT_EQ(fields.Size(), 2000u);
  EXPECT_EQ(U8(fields.NameAt(500)), "f10500");
  EXPECT_EQ(U8(*fields.Get(u"f10500")), "new");
  EXPECT_EQ(U8(*fields.Get(u"f10000")), "first");
  EXPECT_EQ(U8(*fields.Get(u"f11999")), "old");
  // f12000 lies just past the range and was never set.
  EXPECT_FALSE(fields.Get(u"f12000").has_value());
  // Clear removes every name, so lookups of old names fail afterwards, while matching stays
  // case-insensitive: Title replaces title.
  fields.Clear();
  fields.Set(u"title", u"{T}");
  fields.Set(u"Title", u"{U}");
  EXPECT_EQ(fields.Size(), 1u);
  EXPECT_EQ(U8(*fields.Get(u"title")), "U");
  EXPECT_FALSE(fields.Get(u"f10500").has_value());
}

TEST(BibTeXScanner, FieldsKeepTheRawValue) {
  TextView type;
  BibFields fields;
  ParseBibEntry(u"@misc{k, journal = jss # \" x\", title = {{A}}}", type, fields);
  // GetRaw gives the value exactly as written; Get strips a delimiter only at each end and leaves
  // the concatenation unevaluated: "jss # \" x".
  EXPECT_EQ(U8(*fields.GetRaw(u"journal")), "jss # \" x\"");
  EXPECT_EQ(U8(*fields.Get(u"journal")), "jss # \" x");
  EXPECT_EQ(U8(*fields.GetRaw(u"title")), "{{A}}");
  // A field never set gives an empty optional.
  EXPECT_FALSE(fields.Get(u"year").has_value());
}

struct SplitRow {
  const char* label;
  const char16_t* s;
  const char16_t* sep;
  std::vector<std::string> pieces;
};

TEST(BibTeXScanner, SplitTopLevelSplitsOutsideBraces) {
  const SplitRow rows[] = {
      {"empty", u"", u",", {}},
      {"blank", u"   ", u",", {}},
      {"plain", u"a, b ,c", u",", {"a", "b", "c"}},
      {"inside braces", u"a={x, y}, b", u",", {"a={x, y}", "b"}},
      {"double quotes are ordinary", u"t=\"x, y\"", u",", {"t=\"x", "y\""}},
      {"separator first", u",a", u",", {"", "a"}},
      {"two separators", u"a,,b", u",", {"a", "", "b"}},
      {"separator last", u"a,", u",", {"a"}},
      {"unmatched closing brace stops splitting", u"a},b,{c", u",", {"a},b,{c"}},
      {"names", u"Doe, John and {Barnes and Noble} and Roe", u" and ", {"Doe, John", "{Barnes and Noble}", "Roe"}},
      {"capital AND does not split", u"Doe AND Roe", u" and ", {"Doe AND Roe"}},
      {"doubled and gives an empty name", u"Doe and  and Roe", u" and ", {"Doe", "", "Roe"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    std::vector<std::string> got;
    // The callback receives each piece in order; collecting them lets a case compare the whole
    // sequence.
    SplitTopLevel(row.s, row.sep, [&](TextView piece) { got.push_back(U8(piece)); });
    EXPECT_EQ(got, row.pieces);
  }
}

TEST(BibTeXScanner, StripBibValueRemovesOneLayerAndLineBreaks) {
  const struct {
    const char* label;
    const char16_t* s;
    const char* expected;
  } rows[] = {
      {"empty", u"", ""},
      {"braces", u" {Title} ", "Title"},
      {"quotes", u"\"Title\"", "Title"},
      {"mixed delimiters", u"{Title\"", "Title"},
      {"only an opening brace", u"{Title", "Title"},
      {"doubled braces keep the inner pair", u"{{DNA}}", "{DNA}"},
      {"bare number", u"2020", "2020"},
      {"blanks inside the delimiters", u"{  x  }", "x"},
      {"CR LF", u"{a\r\nb}", "a b"},
      {"LF", u"{a\nb}", "a b"},
      {"CR", u"{a\rb}", "a b"},
      {"two line ends", u"{a\n\nb}", "a  b"},
      {"concatenation", u"\"A\" # \"B\"", "A\" # \"B"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(U8(StripBibValue(row.s)), row.expected);
  }
}

}  // namespace
}  // namespace torvel
