// SPDX-License-Identifier: MIT
#include "readers/endnote_xml_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "reader_test_support.h"
#include "support/test_support.h"
#include "text/error.h"
#include "text/utf8.h"

namespace torvel {
namespace {

using test::Dump;

// Directory of the input fixtures, built from the TORVEL_TEST_DATA_DIR macro.
const std::string kFiles = std::string(TORVEL_TEST_DATA_DIR) + "/inputs/";

// Reads the text as a file named "refs.xml" into a fresh list, checks that the returned count
// equals the entries added, and returns the dump for one string comparison.
std::string Read(const std::string& xml, std::vector<ReadWarning>* warnings = nullptr) {
  EntryList list;
  const int n = ReadEndNoteXml(xml, "refs.xml", list, warnings);
  EXPECT_EQ(n, static_cast<int>(list.Count()));
  return Dump(list);
}

std::string Records(const std::string& records) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xml><records>" + records + "</records></xml>\n";
}

// A value in a run of EndNote's default style, as every export writes it.
std::string Styled(const std::string& element, const std::string& value) {
  // The reader must take the text inside the style run as the element's value, ignoring the run's
  // attributes.
  return "<" + element + "><style face=\"normal\" font=\"default\" size=\"100%\">" + value + "</style></" + element +
         ">";
}

// One case: a label for failure output, the markup inside one record, and the dump it should give.
struct Row {
  const char* label;
  std::string record;  ///< the inside of one <record>
  std::string expected;
};

// Entities are decoded, "&amp;" to "&", and the year with a "May 12" publication date gives
// 2020/05/12. The isbn element goes to SN here but to M1 in a report. Pages of a book, edited book
// or thesis go to PG unless they form a range, and a periodical's full title fills T2 only without
// a secondary title. Tags come out in a fixed order, URLs after the date.
TEST(EndNoteXmlReader, MapsElementsToRisTags) {
  const Row rows[] = {
      {"journal article",
       "<rec-number>1</rec-number><ref-type name=\"Journal Article\">17</ref-type><contributors><authors>" +
           Styled("author", "Smith, John A.") + Styled("author", "World Health Organization,") +
           "</authors></contributors><titles>" + Styled("title", "Soil &amp; roots") +
           Styled("secondary-title", "Journal of Soil") + "</titles>" + Styled("pages", "233-241") +
           Styled("volume", "12") + Styled("number", "3") + "<dates>" + Styled("year", "2020") + "<pub-dates>" +
           Styled("date", "May 12") + "</pub-dates></dates>" + Styled("electronic-resource-num", "10.1000/x1") +
           Styled("isbn", "1234-5678") + Styled("abstract", "Short.") + "<urls><related-urls>" +
           Styled("url", "https://example.org/a?b=1&amp;c=2") + "</related-urls></urls>",
       "TY=[JOUR] AU=[Smith, John A.] AU=[World Health Organization,] TI=[Soil & roots] T2=[Journal of Soil] VL=[12] "
       "IS=[3] SP=[233] EP=[241] DO=[10.1000/x1] AB=[Short.] Y1=[2020/05/12] UR=[https://example.org/a?b=1&c=2] "
       "SN=[1234-5678]\n"},
      {"the periodical's title when there is no secondary title",
       "<ref-type name=\"Journal Article\">17</ref-type><periodical>" + Styled("full-title", "J Soil") +
           "</periodical>",
       "TY=[JOUR] T2=[J Soil]\n"},
      {"the alternate journal is the journal's short name",
       "<ref-type name=\"Journal Article\">17</ref-type><alt-periodical><full-title>x</full-title></alt-periodical>"
       "<titles><alt-title>J. Soil</alt-title></titles>",
       "TY=[JOUR] J2=[J. Soil]\n"},
      {"book",
       "<ref-type name=\"Book\">6</ref-type><titles><title>B</title></titles><publisher>Pub</publisher>"
       "<pub-location>Oslo</pub-location><edition>2</edition><num-vols>3</num-vols>",
       "TY=[BOOK] TI=[B] NV=[3] ET=[2] PB=[Pub] CY=[Oslo]\n"},
      {"edited book: its authors are the editors, its secondary authors the series' editors",
       "<ref-type name=\"Edited Book\">28</ref-type><contributors><authors><author>Ed, Ann</author></authors>"
       "<secondary-authors><author>Series, Sam</author></secondary-authors></contributors><titles><title>E</title>"
       "</titles>",
       "TY=[BOOK] A2=[Ed, Ann] A3=[Series, Sam] TI=[E]\n"},
      {"book: the secondary authors are the series' editors",
       "<ref-type name=\"Book\">6</ref-type><contributors><authors><author>Doe, Jane</author></authors>"
       "<secondary-authors><author>Series, Sam</author></secondary-authors></contributors>",
       "TY=[BOOK] AU=[Doe, Jane] A3=[Series, Sam]\n"},
      {"book, edited book and thesis: the pages are the number of pages, a range the pages cited",
       "<ref-type name=\"Book\">6</ref-type><pages>xii, 350</pages>", "TY=[BOOK] PG=[xii, 350]\n"},
      {"edited book's number of pages", "<ref-type name=\"Edited Book\">28</ref-type><pages>96</pages>",
       "TY=[BOOK] PG=[96]\n"},
      {"thesis's number of pages", "<ref-type name=\"Thesis\">32</ref-type><pages>312</pages>", "TY=[THES] PG=[312]\n"},
      {"pages of a book cited", "<ref-type name=\"Book\">6</ref-type><pages>45\u201367</pages>",
       "TY=[BOOK] SP=[45] EP=[67]\n"},
      {"book section",
       "<ref-type name=\"Book Section\">5</ref-type><contributors><authors><author>Roe, Rita</author></authors>"
       "<secondary-authors><author>Ed, Ann</author></secondary-authors></contributors><titles><title>C</title>"
       "<secondary-title>The Book</secondary-title></titles><pages>10-20</pages>",
       "TY=[CHAP] AU=[Roe, Rita] A2=[Ed, Ann] TI=[C] T2=[The Book] SP=[10] EP=[20]\n"},
      {"conference paper",
       "<ref-type name=\"Conference Paper\">47</ref-type><titles><title>P</title>"
       "<secondary-title>Proc. X</secondary-title></titles><pub-location>Rome</pub-location>",
       "TY=[CONF] TI=[P] T2=[Proc. X] CY=[Rome]\n"},
      {"thesis",
       "<ref-type name=\"Thesis\">32</ref-type><titles><title>T</title></titles><publisher>Uni</publisher>"
       "<work-type>PhD thesis</work-type>",
       "TY=[THES] TI=[T] PB=[Uni] M3=[PhD thesis]\n"},
      {"report", "<ref-type name=\"Report\">27</ref-type><titles><title>R</title></titles><number>TR-7</number>",
       "TY=[RPRT] TI=[R] IS=[TR-7]\n"},
      {"report: the ISBN field holds the report number",
       "<ref-type name=\"Report\">27</ref-type><contributors><secondary-authors><author>Series, Sam</author>"
       "</secondary-authors></contributors><isbn>NREL/TP-5400</isbn>",
       "TY=[RPRT] A3=[Series, Sam] M1=[NREL/TP-5400]\n"},
      {"newspaper edition",
       "<ref-type name=\"Newspaper Article\">23</ref-type><titles><secondary-title>Daily"
       "</secondary-title></titles><edition>late</edition>",
       "TY=[NEWS] T2=[Daily] ET=[late]\n"},
      {"web page",
       "<ref-type name=\"Web Page\">12</ref-type><titles><title>W</title></titles><urls><related-urls>"
       "<url>https://example.org/w</url><url>https://example.org/x</url></related-urls></urls>"
       "<access-date>2024-03-07</access-date>",
       "TY=[ELEC] TI=[W] Y2=[2024/03/07] UR=[https://example.org/w] UR=[https://example.org/x]\n"},
      {"runs of several styles are joined",
       "<titles><title><style face=\"normal\">The </style><style face=\"italic\">E. coli</style><style "
       "face=\"normal\"> </style><style face=\"bold\">genome</style></title></titles>",
       "TY=[GEN] TI=[The E. coli genome]\n"},
      {"text without style runs, CDATA and character references",
       "<titles><title>Caf&#xE9; <![CDATA[<b>]]> &#x1F600;</title></titles>", "TY=[GEN] TI=[Café <b> 😀]\n"},
      {"a year alone", "<dates><year>1999</year></dates>", "TY=[GEN] Y1=[1999]\n"},
      {"a full publication date wins over the year",
       "<dates><year>1999</year><pub-dates><date>2000-01-31</date></pub-dates></dates>", "TY=[GEN] Y1=[2000/01/31]\n"},
      {"a year that is no year stays as written", "<dates><year>in press</year></dates>", "TY=[GEN] Y1=[in press]\n"},
      {"the work type is the kind of work", "<ref-type name=\"Report\">27</ref-type><work-type>Memo</work-type>",
       "TY=[RPRT] M3=[Memo]\n"},
      {"the first of a field given twice", "<titles><title>A</title><title>B</title></titles>", "TY=[GEN] TI=[A]\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    std::vector<ReadWarning> warnings;
    // Each row becomes one record in the standard frame, and none may warn.
    EXPECT_EQ(Read(Records("<record>" + row.record + "</record>"), &warnings), row.expected);
    EXPECT_TRUE(warnings.empty());
  }
}

// A known name attribute decides, compared without regard to case, whatever number follows:
// "Thesis" with 17 gives THES. An unknown name falls back to the number, so "Something New" with
// 17 gives JOUR, and a record with no ref-type is GEN.
TEST(EndNoteXmlReader, MapsReferenceTypesByNameElseNumber) {
  const struct {
    std::string refType;
    const char* ris;
  } rows[] = {
      {"<ref-type name=\"Journal Article\">17</ref-type>", "JOUR"},
      {"<ref-type>17</ref-type>", "JOUR"},
      {"<ref-type name=\"journal article\"/>", "JOUR"},
      {"<ref-type>6</ref-type>", "BOOK"},
      {"<ref-type>5</ref-type>", "CHAP"},
      {"<ref-type>28</ref-type>", "BOOK"},
      {"<ref-type>10</ref-type>", "CONF"},
      {"<ref-type>47</ref-type>", "CONF"},
      {"<ref-type>32</ref-type>", "THES"},
      {"<ref-type>27</ref-type>", "RPRT"},
      {"<ref-type>23</ref-type>", "NEWS"},
      {"<ref-type>12</ref-type>", "ELEC"},
      {"<ref-type name=\"Electronic Article\">43</ref-type>", "EJOUR"},
      {"<ref-type name=\"Magazine Article\">19</ref-type>", "MGZN"},
      {"<ref-type name=\"Government Document\">46</ref-type>", "GOVDOC"},
      {"<ref-type name=\"Electronic Book\">44</ref-type>", "EBOOK"},
      {"<ref-type name=\"Electronic Book Section\">60</ref-type>", "ECHAP"},
      {"<ref-type name=\"Dictionary\">52</ref-type>", "DICT"},
      {"<ref-type>53</ref-type>", "ENCYC"},
      {"<ref-type name=\"Blog\">56</ref-type>", "ELEC"},
      {"<ref-type>45</ref-type>", "ELEC"},
      {"<ref-type name=\"Thesis\">17</ref-type>", "THES"},
      {"<ref-type name=\"Something New\">17</ref-type>", "JOUR"},
      {"<ref-type name=\"Map\">20</ref-type>", "GEN"},
      {"", "GEN"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.refType);
    // The record holds only its ref-type, so the dump is the TY line alone.
    EXPECT_EQ(Read(Records("<record>" + row.refType + "</record>")), std::string("TY=[") + row.ris + "]\n");
  }
}

// Records end where the markup says: an end tag that a comment, a CDATA section or an
// attribute holds is none, and one with blanks before its ">" is one.
TEST(EndNoteXmlReader, FindsTheEndOfEachRecord) {
  // Each case hides the text "</record>" or a bare ">" where it is not markup.
  const Row rows[] = {
      {"an end tag inside CDATA", "<titles><title><![CDATA[</record>]]></title></titles>", "TY=[GEN] TI=[</record>]\n"},
      {"an end tag inside a comment", "<!-- </record> --><titles><title>T</title></titles>", "TY=[GEN] TI=[T]\n"},
      {"an end tag inside an attribute", "<x a=\"</record>\" b='>'/><titles><title>T</title></titles>",
       "TY=[GEN] TI=[T]\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    // A second record follows each case; had the first ended at the hidden "</record>", the first
    // entry and the count of lines would both differ from the expected two.
    EXPECT_EQ(Read(Records("<record>" + row.record + "</record><record><titles><title>Next</title></titles></record>")),
              row.expected + "TY=[GEN] TI=[Next]\n");
  }
  // Neither an entity value in the internal DTD subset nor a comment before the top element starts
  // a record, so exactly one entry comes out.
  EXPECT_EQ(Read("<?xml version=\"1.0\"?>\n<!DOCTYPE xml [<!ENTITY x \"<record>\">]>\n<!-- <record> -->\n"
                 "<xml><records><record><titles><title>T</title></titles></record></records></xml>"),
            "TY=[GEN] TI=[T]\n");
  // A space or a line break may stand before the ">" of an end tag; all three records must still
  // read.
  EXPECT_EQ(Read(Records("<record><titles><title>A</title></titles></record >"
                         "<record><titles><title>B</title></titles></record>"
                         "<record><titles><title>C</title></titles></record\n>")),
            "TY=[GEN] TI=[A]\nTY=[GEN] TI=[B]\nTY=[GEN] TI=[C]\n");
}

// A record larger than the parser reads at once reads as a small one: nested deeply, of many
// runs, or with a start tag of many attributes.
TEST(EndNoteXmlReader, ReadsRecordsOfAnySize) {
  // deep holds one x inside 20,000 nested style elements, runs holds 40,000 style runs of "ab",
  // and attributes holds 40,000 attributes.
  std::string deep, runs, attributes;
  for (int i = 0; i < 20000; ++i) deep += "<style>";
  deep += "x";
  for (int i = 0; i < 20000; ++i) deep += "</style>";
  std::string ab;
  // The comma operator appends to both strings in one statement, so ab ends as the
  // 80,000-character title the runs must join to.
  for (int i = 0; i < 40000; ++i) runs += "<style face=\"normal\">ab</style>", ab += "ab";
  // Every value holds ">", so ending a start tag at the first ">" without regard to quotes would
  // cut it short.
  for (int i = 0; i < 40000; ++i) attributes += " a" + std::to_string(i) + "=\"x>\"";
  // In the third row the empty secondary-title yields no T2, and the ref-type after both huge tags
  // still sets BOOK, showing reading went on past them.
  const Row rows[] = {
      {"nested 20,000 deep", "<titles><title>" + deep + "</title></titles>", "TY=[GEN] TI=[x]\n"},
      {"40,000 runs", "<titles><title>" + runs + "</title></titles><pages>1-2</pages>",
       "TY=[GEN] TI=[" + ab + "] SP=[1] EP=[2]\n"},
      {"a start tag of 40,000 attributes",
       "<titles><title" + attributes + ">T</title><secondary-title" + attributes +
           "/></titles><ref-type name=\"Book\">6</ref-type>",
       "TY=[BOOK] TI=[T]\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    std::vector<ReadWarning> warnings;
    // The "Next" record after each case shows the large record ended where it should and left the
    // reader ready for the following one.
    EXPECT_EQ(Read(Records("<record>" + row.record + "</record><record><titles><title>Next</title></titles></record>"),
                   &warnings),
              row.expected + "TY=[GEN] TI=[Next]\n");
    EXPECT_TRUE(warnings.empty());
  }
}

TEST(EndNoteXmlReader, WarnsAboutUnexpectedShapes) {
  const struct {
    const char* label;
    std::string xml;
    std::string expected;
    std::string warning;
  } rows[] = {
      {"text directly in <authors>",
       Records("\n<record><contributors><authors>Smith, J.<author>Doe, Jane</author></authors></contributors>"
               "</record>"),
       "TY=[GEN] AU=[Doe, Jane]\n", "3: text directly in <authors>: left out"},
      {"a record inside a record",
       Records("<record>\n\n<record><titles><title>Inner</title></titles></record><titles><title>Outer</title>"
               "</titles></record>"),
       "TY=[GEN] TI=[Outer]\n", "4: a <record> inside a <record>: left out"},
      {"another kind of XML", "<mods><titleInfo><title>T</title></titleInfo></mods>", "",
       "1: the top element is <mods>, not <xml>: not an EndNote export"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    std::vector<ReadWarning> warnings;
    EXPECT_EQ(Read(row.xml, &warnings), row.expected);
    // ASSERT rather than EXPECT, because the next line reads warnings[0].
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(std::to_string(warnings[0].line) + ": " + warnings[0].message, row.warning);
  }
}

// Each message follows the fixed prefix naming the file, with columns counted from 1. The NUL rows
// give the string length explicitly so the embedded NUL stays in the text instead of ending it.
TEST(EndNoteXmlReader, RefusesTextThatIsNotXml) {
  const struct {
    const char* label;
    std::string xml;
    std::string message;
  } rows[] = {
      {"cut short in a record", "<xml><records>\n<record><titles><title>T</title>",
       "the text ends before the elements are closed (line 2, column 33)"},
      {"cut short after a record", "<xml><records>\n<record></record>\n",
       "the text ends before the elements are closed (line 3, column 1)"},
      {"mismatched end tag", "<xml><records>\n<record><titles><title>T</titles></record></records></xml>",
       "an end tag does not match its start tag (line 2, column 27)"},
      {"mismatched end tag around the records", "<xml><records><record></record></xml></records>",
       "an end tag does not match its start tag (line 1, column 34)"},
      {"text outside the top element", "<xml><records></records></xml>\njunk",
       "there is text outside the top element (line 2, column 1)"},
      {"a second top element", "<xml/>\n<xml/>", "there is a second top element (line 2, column 1)"},
      {"a comment not closed", "<xml><!-- x", "a comment is malformed or not closed (line 1, column 12)"},
      {"a start tag not closed", "<xml><records><record", "a start tag is malformed or not closed (line 1, column 22)"},
      {"a reference to no character", "<xml><records><record><title>&#xD800;</title></record></records></xml>",
       "a character reference names no character (line 1, column 15)"},
      {"a reference to NUL", "<xml><records><record><title>a&#x00;b</title></record></records></xml>",
       "a character reference names no character (line 1, column 31)"},
      {"a NUL character", std::string("<xml><records><record><title>a\0b</title></record></records></xml>", 66),
       "the text holds a NUL character (line 1, column 31)"},
      {"nested too deeply",
       [] {
         // "<xml>" takes five columns and each "<a>" three, so the k-th <a> starts at column 3k +
         // 3; column 300003 is the 100,000th, which with <xml> makes 100,001 open elements.
         std::string xml = "<xml>";
         for (int i = 0; i < 100000; ++i) xml += "<a>";
         return xml;
       }(),
       "elements are nested more than 100000 deep (line 1, column 300003)"},
      {"a document type declaration inside the top element", "<xml><!DOCTYPE x></xml>",
       "the document type declaration is malformed (line 1, column 6)"},
      {"an unknown encoding", "<?xml version=\"1.0\" encoding=\"x-unknown\"?><xml/>",
       "its declaration names the encoding \"x-unknown\", which is not known (line 1, column 1)"},
      {"a malformed encoding name", std::string("<?xml version=\"1.0\" encoding=\"win\n\0\"?><xml/>", 44),
       "the declared encoding is malformed (line 1, column 1)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    // FailureOf gives the lambda an empty list and returns the error text, so every row must
    // throw.
    EXPECT_EQ(test::FailureOf([&](EntryList& list) { ReadEndNoteXml(row.xml, "refs.xml", list); }),
              "\"refs.xml\" is not valid XML: " + row.message + ".");
  }
}

// UTF-8 strictly, with or without its mark; another encoding when the file declares it or
// starts with a UTF-16 mark.
TEST(EndNoteXmlReader, Encodings) {
  // Every route below must decode to this same UTF-8 title.
  const std::string expected = "TY=[GEN] TI=[Café]\n";
  EXPECT_EQ(Read(Records("<record><titles><title>Café</title></titles></record>")), expected);
  EXPECT_EQ(Read("\xEF\xBB\xBF" + Records("<record><titles><title>Café</title></titles></record>")), expected);
  // Both fixture files must give the same title as the UTF-8 text.
  EXPECT_EQ(Read(test::ReadFixture(kFiles + "windows-1252.xml")), expected);
  EXPECT_EQ(Read(test::ReadFixture(kFiles + "utf-16le.xml")), expected);
  // Empty input and a byte order mark followed by blanks give no entries and no error.
  EXPECT_EQ(Read(""), "");
  EXPECT_EQ(Read("\xEF\xBB\xBF \n"), "");
  // A control character between the declaration and the top element is a blank (found by
  // fuzzing: it crashed the reader).
  EXPECT_EQ(Read("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\x0F\n" +
                 Records("<record><titles><title>Caf\xE9</title></titles></record>").substr(39)),
            expected);
  // With no declaration the text must be UTF-8, so the same lone 0xE9 byte that read as é above
  // now fails with the shared decode message.
  EXPECT_EQ(test::FailureOf([](EntryList& list) {
              ReadEndNoteXml(Records("<record><titles><title>Caf\xE9</title></titles></record>"), "refs.xml", list);
            }),
            kDecodeErrorMessage);
}

}  // namespace
}  // namespace torvel
