// SPDX-License-Identifier: MIT
#include "readers/bibliography.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "readers/ris_reader.h"
#include "support/test_support.h"
#include "text/error.h"
#include "text/file.h"
#include "text/utf8.h"

namespace torvel {
namespace {

namespace fs = std::filesystem;
using test::ReadWholeFile;

// An explicit kind option wins over everything. Otherwise the file-name extension decides, in any
// letter case. Otherwise the content decides, after a UTF-8 byte-order mark, blanks and lines
// starting with "%" are skipped. Content that matches no kind, empty content included, falls back
// to RIS.
TEST(Bibliography, KindFromOptionThenExtensionThenContent) {
  using K = InputKind;
  const struct {
    const char* label;
    std::string name;
    std::optional<K> kind;
    std::string bytes;
    K expected;
  } rows[] = {
      {"option wins", "a.ris", K::BibTeX, "TY  - JOUR", K::BibTeX},
      {"ris extension", "a.RIS", std::nullopt, "@article{x,}", K::Ris},
      {"bib extension any case", "a.Bib", std::nullopt, "TY  - JOUR", K::BibTeX},
      {"content at sign", "refs.txt", std::nullopt, "\xEF\xBB\xBF \r\n\t@book{x,}", K::BibTeX},
      {"content after comment lines", "refs", std::nullopt, "% Encoding: UTF-8\r\n%\n\n@book{x,}", K::BibTeX},
      {"comment lines alone", "refs", std::nullopt, "% c\n%", K::Ris},
      {"content ris", "refs", std::nullopt, "TY  - JOUR", K::Ris},
      {"empty content", "refs", std::nullopt, "", K::Ris},
      {"json extension", "refs.JSON", std::nullopt, "", K::CslJson},
      {"nbib extension", "pubmed.nbib", std::nullopt, "", K::Medline},
      {"medline extension", "pubmed.Medline", std::nullopt, "", K::Medline},
      {"xml extension", "refs.xml", std::nullopt, "", K::EndNoteXml},
      {"content json array", "refs", std::nullopt, "\xEF\xBB\xBF\n [ {\"title\": \"T\"}]", K::CslJson},
      {"content json object", "refs.txt", std::nullopt, "{\"items\": []}", K::CslJson},
      {"content empty json array", "refs", std::nullopt, "[\n]", K::CslJson},
      {"content bracket before no json", "refs", std::nullopt, "[1] Smith J. A title.", K::Ris},
      {"content medline", "refs", std::nullopt, "\r\nPMID- 1\nTI  - T\n", K::Medline},
      {"content endnote xml", "refs", std::nullopt, "<?xml version=\"1.0\"?><xml><records></records></xml>",
       K::EndNoteXml},
      {"content endnote xml without declaration", "refs", std::nullopt, "<xml><records><record/></records></xml>",
       K::EndNoteXml},
      {"content other xml", "refs", std::nullopt, "<?xml version=\"1.0\"?><mods/>", K::Ris},
      {"option csljson", "a.ris", K::CslJson, "", K::CslJson},
  };
  // Each row reads into a fresh list, so earlier rows cannot affect the kind reported.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    EntryList list;
    EXPECT_EQ(ReadBibliography(row.bytes, row.name, list, {.kind = row.kind}).kind, row.expected);
  }
}

// An open dialog's kind gives way to content that is clearly of another kind.
TEST(Bibliography, ClearContentOverridesTheDialogsKind) {
  using K = InputKind;
  // With contentOverridesKind set, content that clearly belongs to a recognised kind replaces the
  // kind chosen in the dialog. Content without such a mark, like a RIS tag with no TY line, keeps
  // the chosen kind.
  const struct {
    const char* label;
    K dialog;
    std::string bytes;
    K expected;
  } rows[] = {
      {"json in the RIS dialog", K::Ris, "[{\"title\": \"T\"}]", K::CslJson},
      {"medline in the BibTeX dialog", K::BibTeX, "PMID- 1\nTI  - T\n", K::Medline},
      {"endnote xml in the RIS dialog", K::Ris, "<xml><records><record/></records></xml>", K::EndNoteXml},
      {"bibtex in the RIS dialog", K::Ris, "% JabRef\n\n@book{x, title={T}}", K::BibTeX},
      {"ris in the BibTeX dialog", K::BibTeX, "\xEF\xBB\xBF\nTY  - JOUR\nER  - \n", K::Ris},
      {"anything else stays as chosen", K::BibTeX, "T1  - no type line\n", K::BibTeX},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    EntryList list;
    EXPECT_EQ(ReadBibliography(row.bytes, "chosen.txt", list, {.kind = row.dialog, .contentOverridesKind = true}).kind,
              row.expected);
    // Without contentOverridesKind, the same bytes keep the dialog's kind in every row.
    EXPECT_EQ(ReadBibliography(row.bytes, "chosen.txt", list, {.kind = row.dialog}).kind, row.dialog);
  }
}

// Every kind tells a thousand warnings, in line order with lines ended by CR, LF or CR LF,
// and counts the rest; a quiet read keeps none.
TEST(Bibliography, WarningsOfEveryKindStopAtAThousand) {
  // The result is head, then 1500 copies of unit, then tail, so each kind meets 500 more damaged
  // records than the limit keeps.
  const auto repeat = [](const std::string& head, const std::string& unit, const std::string& tail) {
    std::string bytes = head;
    for (int i = 0; i < 1500; ++i) bytes += unit;
    return bytes + tail;
  };
  const struct {
    InputKind kind;
    std::string bytes;
    std::size_t line999;  ///< the line of the thousandth warning
  } rows[] = {
      {InputKind::BibTeX, repeat("", "@book{k, title = {T}\r", ""), 1000},
      {InputKind::CslJson, repeat("[0", ",\r\n0", "]"), 1000},
      {InputKind::Medline, repeat("", "PMID- 1\rdamaged\r", ""), 2000},
      {InputKind::EndNoteXml, repeat("<xml><records>", "\r<record><authors>x</authors></record>", "</records></xml>"),
       1001},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.kind));
    EntryList list;
    const ReadResult result = ReadBibliography(row.bytes, "damaged", list, {.kind = row.kind});
    // The result holds 1000 warnings with line numbers, plus one summary warning.
    ASSERT_EQ(result.warnings.size(), 1001u);
    EXPECT_EQ(result.warnings[999].line, row.line999);
    // The summary warning points at no line, so its line is 0.
    EXPECT_EQ(result.warnings[1000].line, 0u);
    const std::string& last = result.warnings[1000].message;
    EXPECT_TRUE(last.ends_with("more warnings are not shown")) << last;
    // keepWarnings false reads the same damaged bytes but returns no warnings at all.
    const ReadOptions quiet{.kind = row.kind, .keepWarnings = false};
    EXPECT_TRUE(ReadBibliography(row.bytes, "damaged", list, quiet).warnings.empty());
  }
}

// InputKindNamed takes the exact lower-case names shown. "json" is not one of them, so it gives
// nullopt rather than CslJson.
TEST(Bibliography, NamesOfKinds) {
  EXPECT_EQ(NoRecordsMessage(InputKind::CslJson), "No CSL-JSON records were found.");
  EXPECT_EQ(NoRecordsMessage(InputKind::Medline), "No MEDLINE records were found.");
  EXPECT_EQ(NoRecordsMessage(InputKind::EndNoteXml), "No EndNote XML records were found.");
  EXPECT_EQ(InputKindNamed("csljson"), InputKind::CslJson);
  EXPECT_EQ(InputKindNamed("medline"), InputKind::Medline);
  EXPECT_EQ(InputKindNamed("endnotexml"), InputKind::EndNoteXml);
  EXPECT_EQ(InputKindNamed("ris"), InputKind::Ris);
  EXPECT_EQ(InputKindNamed("bibtex"), InputKind::BibTeX);
  EXPECT_EQ(InputKindNamed("json"), std::nullopt);
}

// Each test gets a per-process scratch directory, created in SetUp and removed with all its
// contents in TearDown. Path and Write build file names inside it.
class BibliographyFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("torvel-bibliography-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before its path is returned.
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }
  // The message of a failed read, which must leave the list empty, and its detail.
  static std::string FailureOf(const std::string& path, const ReadOptions& options, std::string* detail = nullptr) {
    // The list starts with one entry, so the count check in the catch shows that a failed load
    // leaves the list empty, not just unchanged.
    EntryList list;
    list.Append().AddField(u"TY", u"JOUR");
    try {
      LoadBibliography(path, list, options);
    } catch (const Error& e) {
      EXPECT_EQ(list.Count(), 0u);
      if (detail != nullptr) *detail = e.Detail();
      return e.what();
    }
    // A load that does not throw returns "no error", which can never equal an expected message, so
    // such a row fails visibly.
    return "no error";
  }
  fs::path dir_;
};

TEST_F(BibliographyFiles, FailuresAreWordedForTheKind) {
  const std::string missing = Path("missing");
  const std::string folder = dir_.string();
  { std::ofstream(Path("huge")); }
  // 2147483648 bytes is 2 GiB, one more than the largest signed 32-bit value; the file is sparse,
  // so it takes no space.
  fs::resize_file(Path("huge"), 2147483648ull);  // sparse: no disk is used
  // The lone 0xE9 is not valid UTF-8. "TY  - JOUR\n" is 11 bytes and "TI  - caf" is 9, so the bad
  // byte is at offset 20, as the "not UTF-8" row expects.
  const std::string notUtf8 = Write("latin1", "TY  - JOUR\nTI  - caf\xE9\n");
  const auto named = [](const std::string& path) { return "File \"" + path + "\"."; };
  // RIS failures put the system's reason into the message and leave the detail empty. BibTeX
  // failures use fixed wording and put the file name in the detail, and they tell a missing folder
  // ("path") from a missing file. A .bib extension alone is enough to get the BibTeX wording.
  const struct {
    const char* label;
    std::string path;
    ReadOptions options;
    std::string message, detail;
  } rows[] = {
      {"RIS missing",
       missing,
       {.kind = InputKind::Ris},
       "Cannot open file \"" + missing + "\". No such file or directory",
       ""},
      {"BibTeX missing", missing, {.kind = InputKind::BibTeX}, "The specified file was not found", named(missing)},
      {"BibTeX folder missing",
       Path("no/x.bib"),
       {.kind = InputKind::BibTeX},
       "The specified path was not found",
       named(Path("no/x.bib"))},
      {"kind by extension without content",
       Path("gone.bib"),
       {},
       "The specified file was not found",
       named(Path("gone.bib"))},
      {"folder", folder, {.kind = InputKind::BibTeX}, "Cannot open file \"" + folder + "\". Is a directory", ""},
      {"too long RIS", Path("huge"), {.kind = InputKind::Ris}, "The specified file is too long.", named(Path("huge"))},
      {"too long BibTeX",
       Path("huge"),
       {.kind = InputKind::BibTeX},
       "The specified file is too long.",
       named(Path("huge"))},
      {"not UTF-8", notUtf8, {}, std::string(kDecodeErrorMessage), "File \"" + notUtf8 + "\", byte offset 20."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    std::string detail;
    EXPECT_EQ(FailureOf(row.path, row.options, &detail), row.message);
    EXPECT_EQ(detail, row.detail);
  }
}

// The kinds read whole: from a file as in memory, warnings and errors with the file's path.
TEST_F(BibliographyFiles, ReadsFilesOfTheNewKindsWhole) {
  // Long enough to take several blocks and the growth of the buffer.
  std::string json = "[";
  // The closing ", 5]" adds an element that is not an object. It gives the single warning, while
  // the 6000 objects still count.
  for (int i = 0; i < 6000; ++i) json += std::string(i ? "," : "") + "{\"title\": \"Title " + std::to_string(i) + "\"}";
  json += ", 5]";
  const std::string path = Write("big.json", json);
  EntryList fromFile, inMemory;
  const ReadResult read = LoadBibliography(path, fromFile);
  EXPECT_EQ(read.kind, InputKind::CslJson);
  EXPECT_EQ(read.count, 6000);
  ASSERT_EQ(read.warnings.size(), 1u);
  // The same bytes read from memory give the same count as the file read.
  EXPECT_EQ(ReadBibliography(json, path, inMemory).count, 6000);
  EXPECT_EQ(fromFile[5999].GetOne(u"TI"), u"Title 5999");

  // fromFile is reused; count is the number of records found by this read alone.
  EXPECT_EQ(LoadBibliography(Write("p.nbib", "PMID- 1\nTI  - T\n"), fromFile).count, 1);
  const std::string emptyRecords = "<xml><records><record/><record></record></records></xml>";
  // Records with no fields still count: the empty and self-closing record make 2.
  EXPECT_EQ(LoadBibliography(Write("e.xml", emptyRecords), fromFile).count, 2);
  EXPECT_EQ(FailureOf(Write("bad.json", "[{\"title\": }]"), {}),
            "\"" + Path("bad.json") +
                "\" is not valid JSON: a comma, colon, bracket or value is missing or out of "
                "place (line 1, column 12).");
  EXPECT_EQ(FailureOf(Path("missing.xml"), {}),
            "Cannot open file \"" + Path("missing.xml") + "\". No such file or directory");
}

// Both ways of reading report each block, the last with the file's size, and stop at once
// when the callback throws.
TEST_F(BibliographyFiles, BlockCallbackFollowsTheReadAndCanStopIt) {
  // Each kind gets 20000 records, enough for the read to report more than one block.
  std::string ris, json = "[";
  for (int i = 0; i < 20000; ++i) {
    ris += "TY  - JOUR\nTI  - Title " + std::to_string(i) + "\nER  - \n";
    json += std::string(i ? "," : "") + "{\"title\": \"Title " + std::to_string(i) + "\"}";
  }
  json += "]";
  // Stop is not an Error, so it can reach the test only if LoadBibliography lets the callback's
  // exception pass through untouched.
  struct Stop {};
  for (const std::string& path : {Write("blocks.ris", ris), Write("blocks.json", json)}) {
    SCOPED_TRACE(path);
    const auto size = static_cast<std::uint64_t>(fs::file_size(path));
    std::vector<std::uint64_t> seen;
    ReadOptions options;
    // The callback receives a running byte total. The checks require the totals to rise or stay
    // level, and the last to equal the file's size.
    options.blockRead = [&](std::uint64_t n) { seen.push_back(n); };
    EntryList list;
    EXPECT_EQ(LoadBibliography(path, list, options).count, 20000);
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), size);
    int calls = 0;
    // The first call throws, so exactly one block is reported and the list stays empty even though
    // it held 20000 entries from the previous load.
    options.blockRead = [&](std::uint64_t) {
      if (++calls == 1) throw Stop{};
    };
    EXPECT_THROW(LoadBibliography(path, list, options), Stop);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(list.Count(), 0u);
  }
}

// A pipe has no size: its bytes arrive until it ends.
TEST_F(BibliographyFiles, ReadsTheNewKindsFromAPipe) {
  const std::string fifo = Path("pipe.json");
  // mkfifo makes a named pipe, a file with no fixed size, so the reader must take bytes until the
  // writer closes.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string json = "[";
  for (int i = 0; i < 3000; ++i) json += std::string(i ? "," : "") + "{\"page\": \"" + std::to_string(i) + "\"}";
  json += "]";
  // Opening a FIFO for writing blocks until a reader opens it, so the writer runs on its own
  // thread while LoadBibliography reads.
  std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << json; });
  EntryList list;
  const ReadResult read = LoadBibliography(fifo, list);
  // The writer is joined only after the read, since the read is what lets the writer's open and
  // output finish.
  writer.join();
  EXPECT_EQ(read.count, 3000);
  // The CSL-JSON "page" value is stored under SP.
  EXPECT_EQ(list[2999].GetOne(u"SP"), u"2999");
}

// Files are decoded block by block: a character or a bad byte on a block's edge reads as in
// a file held whole.
TEST_F(BibliographyFiles, BlockEdgesChangeNothing) {
  for (const std::size_t filler : {262140u, 262141u, 262142u, 262143u, 524285u}) {
    SCOPED_TRACE(filler);
    // Each record holds a run of filler letters, then a four-byte emoji and a three-byte euro
    // sign. Varying the filler moves these multibyte sequences to different offsets in the file.
    const std::string record = "TY  - JOUR\nTI  - " + std::string(filler, 'x') + "\xF0\x9F\x98\x80 \xE2\x82\xAC\n";
    const std::string bytes = "\xEF\xBB\xBF" + record + record;
    EntryList fromFile, inMemory;
    EXPECT_EQ(LoadBibliography(Write("edge.ris", bytes), fromFile).count, 2);
    ReadRIS(bytes, inMemory);
    // The second record's title must match the one read from memory, where no block edges exist.
    EXPECT_EQ(fromFile[1].GetOne(u"TI"), inMemory[1].GetOne(u"TI"));

    std::string broken = bytes;
    // The first record's emoji starts at 3 (byte-order mark) + 17 ("TY  - JOUR\nTI  - ") + filler.
    // Two bytes further on lies its third byte, and the error detail reports the offset where the
    // broken sequence begins.
    broken[3 + 17 + filler + 2] = 'x';  // the third byte of the four-byte sequence
    std::string detail;
    EXPECT_EQ(FailureOf(Write("broken.ris", broken), {}, &detail), kDecodeErrorMessage);
    EXPECT_EQ(detail, "File \"" + Path("broken.ris") + "\", byte offset " + std::to_string(3 + 17 + filler) + ".");
  }
}

// A row's outcome: the first record's TI (and AU when it has one), or the error's message.
std::string Outcome(const std::function<ReadResult(EntryList&)>& read) {
  EntryList list;
  try {
    read(list);
  } catch (const Error& e) {
    EXPECT_EQ(list.Count(), 0u);
    return std::string("error: ") + e.what();
  }
  if (list.Count() == 0) return "no records";
  std::string out = test::U8(list[0].GetOne(u"TI"));
  if (!list[0].GetOne(u"AU").empty()) out += " | " + test::U8(list[0].GetOne(u"AU"));
  return out;
}

// Writes a UTF-16 little-endian byte-order mark, then each character followed by a zero byte. This
// is correct only for ASCII input.
std::string Utf16Le(std::string_view ascii) {
  std::string bytes = "\xFF\xFE";
  for (const char c : ascii) bytes += {c, '\0'};
  return bytes;
}

// A "% Encoding:" line before a BibTeX file's first entry names its code page, and a chosen
// encoding overrides that header. A UTF-8 byte-order mark wins over the header. A header naming
// UTF-8, UTF-16 or an unknown code page keeps the strict UTF-8 rule. RIS files never read the
// header.
TEST_F(BibliographyFiles, DeclaredAndChosenCodePages) {
  const std::string decodeError = "error: " + std::string(kDecodeErrorMessage);
  const std::string fixtures = std::string(TORVEL_TEST_DATA_DIR) + "/files/";
  const struct {
    const char* label;
    std::string name, bytes;
    std::string encoding;
    std::string expected;
  } rows[] = {
      {"JabRef header", "jabref_latin1.bib", ReadWholeFile(fixtures + "jabref_latin1.bib"), "",
       "Café à Paris | Müller, Hans"},
      {"the same entry without the header", "latin1.bib", ReadWholeFile(fixtures + "latin1.bib"), "", decodeError},
      {"header naming windows-1252", "a.bib", "% Encoding: windows-1252\r\n@book{k, title = {5 \x80}}", "", "5 €"},
      {"byte that the declared code page lacks", "a.bib", "% Encoding: US-ASCII\n@book{k, title = {Caf\xE9}}", "",
       decodeError},
      {"header naming UTF-8 keeps the strict rule", "a.bib", "% Encoding: UTF-8\n@book{k, title = {Caf\xE9}}", "",
       decodeError},
      {"unknown code page keeps the strict rule", "a.bib", "% Encoding: Klingon\n@book{k, title = {Caf\xE9}}", "",
       decodeError},
      {"UTF-16 named in an ASCII header keeps the strict rule", "a.bib",
       "% Encoding: UTF-16\n@book{k, title = {Caf\xE9}}", "", decodeError},
      {"byte-order mark says UTF-8 whatever the header says", "a.bib",
       "\xEF\xBB\xBF% Encoding: ISO8859_1\n@book{k, title = {Caf\xC3\xA9}}", "", "Café"},
      {"header below the first entry is no header", "a.bib",
       "@book{a, title = {A}}\n% Encoding: ISO8859_1\n@book{k, title = {Caf\xE9}}", "", decodeError},
      {"header in RIS is not read", "a.ris", "% Encoding: ISO8859_1\nTY  - JOUR\nTI  - Caf\xE9\nER  - \n", "",
       decodeError},
      {"chosen code page for RIS", "a.ris", "TY  - JOUR\nTI  - Caf\xE9\nER  - \n", "ISO-8859-1", "Café"},
      {"chosen code page over the declared one", "a.bib", "% Encoding: ISO8859_1\n@book{k, title = {5 \x80}}",
       "windows-1252", "5 €"},
      {"chosen UTF-8 is the strict rule", "a.bib", "@book{k, title = {Caf\xE9}}", "utf8", decodeError},
      {"chosen UTF-16", "a.ris", Utf16Le("TY  - JOUR\r\nTI  - Title\r\nER  - \r\n"), "UTF-16", "Title"},
      {"unknown chosen code page", "a.ris", "TY  - JOUR\n", "Klingon", "error: Unknown encoding \"Klingon\""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    ReadOptions options;
    options.encoding = row.encoding;
    const std::string path = Write(row.name, row.bytes);
    // Each row must give the same outcome whether the bytes come from a file or from memory.
    EXPECT_EQ(Outcome([&](EntryList& list) { return LoadBibliography(path, list, options); }), row.expected);
    EXPECT_EQ(Outcome([&](EntryList& list) { return ReadBibliography(row.bytes, row.name, list, options); }),
              row.expected);
  }
}

// A character of two bytes split between two blocks reads as in a file held whole.
TEST_F(BibliographyFiles, CodePageCharactersOnBlockEdges) {
  for (const std::size_t filler : {262100u, 262101u}) {
    SCOPED_TRACE(filler);
    // In Shift_JIS, あ is the two bytes 0x82 0xA0. Padding the header to filler bytes places these
    // pairs at fixed offsets, and two consecutive filler values shift each pair by one byte.
    std::string bytes = "% Encoding: Shift_JIS\n@book{k, title = {";
    const std::size_t before = filler - bytes.size();
    bytes += std::string(before, 'x') + "\x82\xA0\x82\xA0\x82\xA0" + std::string(80, 'x') + "\x82\xA0}}\n";
    EntryList fromFile;
    ASSERT_EQ(LoadBibliography(Write("sjis.bib", bytes), fromFile).count, 1);
    // The title must come out whole, with no character lost or doubled where a pair lies across a
    // block edge.
    EXPECT_EQ(fromFile[0].GetOne(u"TI"), Text(before, u'x') + u"あああ" + Text(80, u'x') + u"あ");
  }
}

}  // namespace
}  // namespace torvel
