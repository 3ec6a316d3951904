// SPDX-License-Identifier: MIT
#include "readers/csl_json_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "reader_test_support.h"
#include "text/error.h"
#include "text/utf8.h"

namespace torvel {
namespace {

using test::Dump;

// Reads the text as a file named "refs.json" into a fresh list and returns its dump, one line per
// entry with each tag's value in brackets, so a test compares one string. Callers that pass no
// warnings vector leave warnings unchecked.
std::string Read(const std::string& json, std::vector<ReadWarning>* warnings = nullptr) {
  EntryList list;
  const int n = ReadCslJson(json, "refs.json", list, warnings);
  // The reader's return value must equal the number of entries it added, so every call through
  // this helper also checks that count.
  EXPECT_EQ(n, static_cast<int>(list.Count()));
  return Dump(list);
}

// One case: the label names it in failure output, the item is a single JSON object without the
// surrounding list brackets, and the expected text is the dump of the one entry it should give.
struct Row {
  const char* label;
  std::string item;
  std::string expected;
};

// Tags come out in one fixed order whatever order the keys have: the book's "edition" precedes
// "number-of-pages" in the JSON, yet ET follows PG and NV. Dates become year/month/day with
// two-digit parts, so [2020, 5, 12] gives 2020/05/12. A page range with a hyphen or an en dash
// splits into SP and EP, while a list of pages stays whole in SP.
TEST(CslJsonReader, MapsFieldsToRisTags) {
  const Row rows[] = {
      {"journal article",
       R"({"type": "article-journal", "author": [{"family": "Smith", "given": "John A."}],
           "title": "A <i>study</i> of soil", "container-title": "Journal of Soil", "volume": 12,
           "issue": "3", "page": "233-241", "issued": {"date-parts": [[2020, 5, 12]]},
           "DOI": "10.1000/x1", "ISSN": "1234-5678", "abstract": "Short.", "id": "smith2020"})",
       "TY=[JOUR] AU=[Smith, John A.] TI=[A <i>study</i> of soil] T2=[Journal of Soil] VL=[12] IS=[3] SP=[233] "
       "EP=[241] DO=[10.1000/x1] SN=[1234-5678] AB=[Short.] Y1=[2020/05/12]\n"},
      {"magazine article", R"({"type": "article-magazine", "title": "T", "container-title": "Weekly"})",
       "TY=[MGZN] TI=[T] T2=[Weekly]\n"},
      {"book with editors",
       R"({"type": "book", "editor": [{"family": "Ed", "given": "Ann"}], "title": "B", "publisher": "Pub",
           "publisher-place": "Oslo", "edition": 2, "number-of-pages": "320", "number-of-volumes": 2,
           "ISBN": "978-0-00"})",
       "TY=[BOOK] A2=[Ed, Ann] TI=[B] PG=[320] NV=[2] ET=[2] PB=[Pub] CY=[Oslo] SN=[978-0-00]\n"},
      {"the journal's short name, the first page alone",
       R"({"type": "article-journal", "container-title-short": "J. Soil", "page-first": "233"})",
       "TY=[JOUR] J2=[J. Soil] SP=[233]\n"},
      {"chapter",
       R"({"type": "chapter", "author": [{"family": "Roe", "given": "Rita"}], "editor": [{"family": "Ed",
           "given": "Ann"}], "title": "C", "container-title": "The Book", "page": "10–20", "publisher": "P"})",
       "TY=[CHAP] AU=[Roe, Rita] A2=[Ed, Ann] TI=[C] T2=[The Book] SP=[10] EP=[20] PB=[P]\n"},
      {"conference paper: container and publisher place win",
       R"({"type": "paper-conference", "title": "P", "container-title": "Proc. X", "event-title": "X 2020",
           "publisher-place": "Rome", "event-place": "Oslo"})",
       "TY=[CONF] TI=[P] T2=[Proc. X] CY=[Rome]\n"},
      {"conference paper: event title and place stand in",
       R"({"type": "paper-conference", "title": "P", "event-title": "X 2020", "event-place": "Oslo"})",
       "TY=[CONF] TI=[P] T2=[X 2020] CY=[Oslo]\n"},
      {"conference paper: the older event name", R"({"type": "paper-conference", "event": "Y 2019"})",
       "TY=[CONF] T2=[Y 2019]\n"},
      {"thesis", R"({"type": "thesis", "title": "T", "genre": "PhD thesis", "publisher": "Uni"})",
       "TY=[THES] TI=[T] PB=[Uni] M3=[PhD thesis]\n"},
      {"report number", R"({"type": "report", "title": "R", "number": "TR-7", "publisher": "Agency"})",
       "TY=[RPRT] TI=[R] IS=[TR-7] PB=[Agency]\n"},
      {"the number stands in for the issue; the genre is the kind of work", R"({"type": "book", "number": "5",
           "genre": "x"})",
       "TY=[BOOK] IS=[5] M3=[x]\n"},
      {"newspaper edition", R"({"type": "article-newspaper", "title": "N", "container-title": "Daily",
           "edition": "late", "page": "A1"})",
       "TY=[NEWS] TI=[N] T2=[Daily] SP=[A1] ET=[late]\n"},
      {"web page", R"({"type": "webpage", "title": "W", "URL": "https://example.org/w",
           "accessed": {"date-parts": [[2024, 3, 7]]}})",
       "TY=[ELEC] TI=[W] UR=[https://example.org/w] Y2=[2024/03/07]\n"},
      {"names",
       R"({"author": [{"literal": "World Health Organization"}, {"family": "Plato"},
           {"family": "Gogh", "given": "Vincent", "non-dropping-particle": "van"},
           {"family": "Beethoven", "given": "Ludwig", "dropping-particle": "van"},
           {"family": "Cruz", "given": "Luis", "dropping-particle": "de", "non-dropping-particle": "la"},
           {"family": "King", "given": "Martin Luther", "suffix": "Jr."}, {"given": "Madonna"}, {}]})",
       "TY=[GEN] AU=[World Health Organization,] AU=[Plato,] AU=[van Gogh, Vincent] AU=[van Beethoven, Ludwig] "
       "AU=[de la Cruz, Luis] AU=[King, Martin Luther, Jr.] AU=[Madonna,]\n"},
      {"an empty editor list edits nothing", R"({"type": "book", "editor": []})", "TY=[BOOK]\n"},
      {"pages: a list stays whole", R"({"page": "233-41, 250"})", "TY=[GEN] SP=[233-41, 250]\n"},
      {"pages: one page", R"({"page": "e1234"})", "TY=[GEN] SP=[e1234]\n"},
      {"date: year and month", R"({"issued": {"date-parts": [[2020, 5]]}})", "TY=[GEN] Y1=[2020/05]\n"},
      {"date: parts as texts", R"({"issued": {"date-parts": [["2019", "11", "3"]]}})", "TY=[GEN] Y1=[2019/11/03]\n"},
      {"date: a range gives its start", R"({"issued": {"date-parts": [[2020, 1], [2020, 3]]}})",
       "TY=[GEN] Y1=[2020/01]\n"},
      {"date: raw", R"({"issued": {"raw": "2017-02-14"}})", "TY=[GEN] Y1=[2017/02/14]\n"},
      {"date: raw with a month name", R"({"issued": {"raw": "March 2016"}})", "TY=[GEN] Y1=[2016/03]\n"},
      {"date: a literal without a year stays as written", R"({"issued": {"literal": "in press"}})",
       "TY=[GEN] Y1=[in press]\n"},
      {"date: an EDTF text", R"({"issued": "2015-06"})", "TY=[GEN] Y1=[2015/06]\n"},
      {"lists of texts give their first (as Crossref writes them)",
       R"({"type": "article-journal", "title": ["First", "Second"], "container-title": ["J"]})",
       "TY=[JOUR] TI=[First] T2=[J]\n"},
      {"escapes and line ends inside values", R"({"title": "Caf\u00e9 \"two\"\nlines \ud83d\ude00"})",
       "TY=[GEN] TI=[Café \"two\" lines 😀]\n"},
      {"null is no value", R"({"title": null, "author": null, "issued": null})", "TY=[GEN]\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    std::vector<ReadWarning> warnings;
    // Each object is wrapped in a one-element list, the usual top-level shape of the file.
    EXPECT_EQ(Read("[" + row.item + "]", &warnings), row.expected);
    // Every row is well formed, so none may warn. The streamed message is built only when the
    // expectation fails, that is when the vector is not empty, so front() never runs on an empty
    // vector.
    EXPECT_TRUE(warnings.empty()) << warnings.front().message;
  }
}

// Type names match exactly: "Book" with a capital is not "book" and falls back to GEN, as does a
// type with no mapping such as "manuscript"; several online kinds share ELEC.
TEST(CslJsonReader, MapsTypes) {
  // clang-format off
  const struct {
    const char* csl;
    const char* ris;
  } rows[] = {
      {"article-journal", "JOUR"}, {"article-magazine", "MGZN"},  {"book", "BOOK"},
      {"chapter", "CHAP"},         {"paper-conference", "CONF"},  {"thesis", "THES"},
      {"report", "RPRT"},          {"article-newspaper", "NEWS"}, {"webpage", "ELEC"},
      {"post-weblog", "ELEC"},     {"post", "ELEC"},              {"dataset", "ELEC"},
      {"entry-encyclopedia", "ENCYC"}, {"entry-dictionary", "DICT"}, {"review", "JOUR"},
      {"manuscript", "GEN"},       {"Book", "GEN"},
  };
  // clang-format on
  for (const auto& row : rows) {
    SCOPED_TRACE(row.csl);
    // Each item holds only "type", which counts as a read field, so every row yields one entry
    // with just its TY line.
    EXPECT_EQ(Read(std::string(R"([{"type": ")") + row.csl + "\"}]"), std::string("TY=[") + row.ris + "]\n");
  }
  // An item of no field that is read would be an empty reference.
  std::vector<ReadWarning> warnings;
  // Neither {} nor an item of only "id" and "note" gives an entry, since neither holds a key that
  // is read; each costs one warning and the dump stays empty.
  EXPECT_EQ(Read(R"([{}, {"id": "x", "note": "n"}])", &warnings), "");
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[1].message, "an item holds none of the fields that are read: left out");
}

// Besides a list, the reader takes an object whose "items" list holds the items, ignoring its
// other keys, and a lone object read as one item. Empty input, blanks alone and a byte order mark
// alone give no entries rather than an error.
TEST(CslJsonReader, TopLevelShapes) {
  EXPECT_EQ(Read(R"({"items": [{"title": "A"}, {"title": "B"}], "other": [1, {"x": null}]})"),
            "TY=[GEN] TI=[A]\nTY=[GEN] TI=[B]\n");
  EXPECT_EQ(Read(R"({"type": "book", "title": "Alone"})"), "TY=[BOOK] TI=[Alone]\n");
  EXPECT_EQ(Read("[]"), "");
  EXPECT_EQ(Read(""), "");
  EXPECT_EQ(Read(" \r\n\t"), "");
  EXPECT_EQ(Read("\xEF\xBB\xBF"), "");
  // The UTF-8 byte order mark is skipped, so the text after it reads the same as without it.
  EXPECT_EQ(Read("\xEF\xBB\xBF[{\"title\": \"T\"}]"), Read("[{\"title\": \"T\"}]"));
}

// A field of an unexpected shape is left out with a warning on its line; the rest is read.
TEST(CslJsonReader, WarnsAboutUnexpectedShapes) {
  // The warning is compared as "line: message", so each row also fixes the line the warning points
  // at.
  const struct {
    const char* label;
    std::string json;
    std::string expected;
    std::string warning;
  } rows[] = {
      {"number for text", "[{\"type\": \"book\",\n\"title\": 42, \"volume\": 3}]", "TY=[BOOK] VL=[3]\n",
       "2: \"title\" is a number, not text: left out"},
      {"true for a volume", "[{\n\"volume\": true}]", "TY=[GEN]\n",
       "2: \"volume\" is true or false, not text: left out"},
      {"names as text", "[{\"title\": \"T\",\n\"author\": \"Smith, J.\"}]", "TY=[GEN] TI=[T]\n",
       "2: \"author\" is text, not a list of names: left out"},
      {"a name as text", "[{\"author\": [{\"family\": \"Doe\"},\n\"Smith\"]}]", "TY=[GEN] AU=[Doe,]\n",
       "2: a name of \"author\" is text, not an object: left out"},
      {"a name part as a number", "[{\"editor\": [{\"family\": \"Doe\", \"given\":\n7}]}]", "TY=[GEN] A2=[Doe,]\n",
       "2: \"given\" is a number, not text: left out"},
      {"date as a number", "[{\"issued\":\n2020}]", "TY=[GEN]\n", "2: \"issued\" is a number, not a date: left out"},
      {"date parts as text", "[{\"issued\": {\"date-parts\":\n\"2020\", \"raw\": \"2019\"}}]", "TY=[GEN] Y1=[2019]\n",
       "2: \"issued\" has \"date-parts\" of an unexpected shape"},
      {"a list holding more than text", "[{\"title\":\n[\"A\", 1]}]", "TY=[GEN] TI=[A]\n",
       "2: \"title\" is a list that holds more than text"},
      {"an item that is no object", "[{\"title\": \"A\"},\n5, {\"title\": \"B\"}]",
       "TY=[GEN] TI=[A]\nTY=[GEN] TI=[B]\n", "2: an item is a number, not an object: left out"},
      {"items that are no list", "{\"items\":\n\"x\"}", "", "2: \"items\" is text, not a list of items"},
      {"a lone text", "\n\"hello\"", "", "2: the file holds text, not a list of items"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    std::vector<ReadWarning> warnings;
    EXPECT_EQ(Read(row.json, &warnings), row.expected);
    // ASSERT rather than EXPECT, because the next line reads warnings[0].
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(std::to_string(warnings[0].line) + ": " + warnings[0].message, row.warning);
  }
}

// Text that is not JSON fails with the file's name, the line and the column, and leaves the
// list empty.
TEST(CslJsonReader, RefusesTextThatIsNotJson) {
  // Each message is what follows the fixed prefix naming the file. Columns count from 1: in "cut
  // short in an item" the second line holds 15 characters, so the text ends at column 16.
  const struct {
    const char* label;
    std::string json;
    std::string message;
  } rows[] = {
      {"cut short after an item", "[{\"title\": \"A\"},\n",
       "the text ends inside a list or an object (line 2, column 1)"},
      {"cut short in an item", "[\n  {\"title\": \"A\"",
       "the text ends inside a list or an object (line 2, column 16)"},
      {"string not closed", "[{\"title\": \"A}]\n", "a string is not closed (line 1, column 12)"},
      {"missing comma", "[{\"title\": \"A\"}\n {\"title\": \"B\"}]",
       "a comma, colon, bracket or value is missing or out of place (line 2, column 2)"},
      {"a misspelt word in a field nobody reads", "[{\"note\": tru}]",
       "a word is not true, false or null (line 1, column 11)"},
      {"a malformed number", "[{\"volume\": 012}]", "a number is malformed (line 1, column 13)"},
      {"a malformed escape", "[{\"title\": \"a\\qb\"}]", "a string holds a malformed escape (line 1, column 12)"},
      {"a raw tab in a string", "[{\"title\": \"a\tb\"}]",
       "a control character stands unescaped in a string (line 1, column 14)"},
      {"text after the end", "[{\"title\": \"A\"}]\n]", "there is more text after the end (line 2, column 1)"},
      {"a lone number with more", "42 x", "there is more text after the end (line 1, column 4)"},
      {"nesting too deep", "[{\"x\": " + std::string(300, '[') + std::string(300, ']') + "}]",
       "lists and objects are nested too deeply (line 1, column 264)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    // FailureOf hands the lambda an empty list and returns the error text. Rows such as the
    // misspelt "tru" under "note" must fail too, so the whole text is checked as JSON, not only
    // the fields that are mapped.
    EXPECT_EQ(test::FailureOf([&](EntryList& list) { ReadCslJson(row.json, "refs.json", list); }),
              "\"refs.json\" is not valid JSON: " + row.message + ".");
  }
  try {
    EntryList list;
    ReadCslJson("[\n  {\"title\": }]", "dir/refs.json", list);
    // Reached only when the read did not throw.
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.Detail(), "dir/refs.json:2:13");
  }
  // A lone 0xE9 byte followed by a quote is not valid UTF-8, so the read fails with the shared
  // decode message rather than a JSON syntax message.
  EXPECT_EQ(test::FailureOf([](EntryList& list) { ReadCslJson("[{\"title\": \"caf\xE9\"}]", "refs.json", list); }),
            kDecodeErrorMessage);
}

// Files read whole are parsed where they lie, whatever the bytes after them hold.
TEST(CslJsonReader, ParsesBytesWhereTheyLie) {
  // ParseCslJson gets a view that stops at the JSON's end while kCslJsonPadding more bytes follow
  // in memory. Each fill byte is one a JSON scanner reacts to: NUL, a quote, a closing bracket, a
  // backslash. The entry must match reading the bare text, so nothing past the view's end may
  // change the parse.
  const std::string json = R"([{"title": "T", "page": "1-2"}])";
  for (const char after : {'\0', '"', ']', '\\'}) {
    SCOPED_TRACE(after);
    std::string padded = json + std::string(kCslJsonPadding, after);
    EntryList list;
    // The return value is the number of entries read; the one object gives 1.
    EXPECT_EQ(ParseCslJson(std::string_view(padded.data(), json.size()), "a.json", list), 1);
    EXPECT_EQ(Dump(list), Read(json));
  }
}

}  // namespace
}  // namespace torvel
