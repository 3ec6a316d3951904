// SPDX-License-Identifier: MIT
#include "readers/bibliography.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "readers/ris_reader.h"
#include "support/test_support.h"
#include "text/error.h"
#include "text/file.h"
#include "text/utf8.h"

namespace torvel {
namespace {

namespace fs = std::filesystem;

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
      {"content percent comment first", "refs", std::nullopt, "% c\n@book{x,}", K::Ris},
      {"content ris", "refs", std::nullopt, "TY  - JOUR", K::Ris},
      {"empty content", "refs", std::nullopt, "", K::Ris},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    EntryList list;
    EXPECT_EQ(ReadBibliography(row.bytes, row.name, list, {.kind = row.kind}).kind, row.expected);
  }
}

class BibliographyFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("torvel-bibliography-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }
  // The message of a failed read, which must leave the list empty.
  static std::string FailureOf(const std::string& path, const ReadOptions& options) {
    EntryList list;
    list.Append().AddField(u"TY", u"JOUR");
    try {
      LoadBibliography(path, list, options);
    } catch (const Error& e) {
      EXPECT_EQ(list.Count(), 0u);
      return e.what();
    }
    return "no error";
  }
  fs::path dir_;
};

TEST_F(BibliographyFiles, FailuresAreWordedForTheKind) {
  const std::string missing = Path("missing");
  const std::string folder = dir_.string();
  { std::ofstream(Path("huge")); }
  fs::resize_file(Path("huge"), 2147483648ull);  // sparse: no disk is used
  const std::string notUtf8 = Write("latin1", "TY  - JOUR\nTI  - caf\xE9\n");
  const struct {
    const char* label;
    std::string path;
    ReadOptions options;
    std::string message;
  } rows[] = {
      {"RIS missing", missing, {.kind = InputKind::Ris},
       "Cannot open file \"" + missing + "\". No such file or directory"},
      {"BibTeX missing", missing, {.kind = InputKind::BibTeX}, "The specified file was not found"},
      {"BibTeX folder missing", Path("no/x.bib"), {.kind = InputKind::BibTeX}, "The specified path was not found"},
      {"kind by extension without content", Path("gone.bib"), {}, "The specified file was not found"},
      {"folder", folder, {.kind = InputKind::BibTeX}, "Cannot open file \"" + folder + "\". Is a directory"},
      {"too long RIS", Path("huge"), {.kind = InputKind::Ris}, "The specified file is too long."},
      {"too long BibTeX", Path("huge"), {.kind = InputKind::BibTeX}, "The specified file is too long."},
      {"not UTF-8", notUtf8, {}, std::string(kDecodeErrorMessage)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(FailureOf(row.path, row.options), row.message);
  }
}

// Files are decoded block by block: a character or a bad byte on a block's edge reads as in
// a file held whole.
TEST_F(BibliographyFiles, BlockEdgesChangeNothing) {
  for (const std::size_t filler : {262140u, 262141u, 262142u, 262143u, 524285u}) {
    SCOPED_TRACE(filler);
    const std::string record = "TY  - JOUR\nTI  - " + std::string(filler, 'x') + "\xF0\x9F\x98\x80 \xE2\x82\xAC\n";
    const std::string bytes = "\xEF\xBB\xBF" + record + record;
    EntryList fromFile, inMemory;
    EXPECT_EQ(LoadBibliography(Write("edge.ris", bytes), fromFile).count, 2);
    ReadRIS(bytes, inMemory);
    EXPECT_EQ(fromFile[1].GetOne(u"TI"), inMemory[1].GetOne(u"TI"));

    std::string broken = bytes;
    broken[3 + 17 + filler + 2] = 'x';  // the third byte of the four-byte sequence
    EXPECT_EQ(FailureOf(Write("broken.ris", broken), {}), kDecodeErrorMessage);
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

std::string Utf16Le(std::string_view ascii) {
  std::string bytes = "\xFF\xFE";
  for (const char c : ascii) bytes += {c, '\0'};
  return bytes;
}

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
    EXPECT_EQ(Outcome([&](EntryList& list) { return LoadBibliography(path, list, options); }), row.expected);
    EXPECT_EQ(Outcome([&](EntryList& list) { return ReadBibliography(row.bytes, row.name, list, options); }),
              row.expected);
  }
}

// A character of two bytes split between two blocks reads as in a file held whole.
TEST_F(BibliographyFiles, CodePageCharactersOnBlockEdges) {
  for (const std::size_t filler : {262100u, 262101u}) {
    SCOPED_TRACE(filler);
    std::string bytes = "% Encoding: Shift_JIS\n@book{k, title = {";
    const std::size_t before = filler - bytes.size();
    bytes += std::string(before, 'x') + "\x82\xA0\x82\xA0\x82\xA0" + std::string(80, 'x') + "\x82\xA0}}\n";
    EntryList fromFile;
    ASSERT_EQ(LoadBibliography(Write("sjis.bib", bytes), fromFile).count, 1);
    EXPECT_EQ(fromFile[0].GetOne(u"TI"), Text(before, u'x') + u"あああ" + Text(80, u'x') + u"あ");
  }
}

}  // namespace
}  // namespace torvel
