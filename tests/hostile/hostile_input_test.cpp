// SPDX-License-Identifier: MIT
// Hostile and broken inputs, each read as a file by every reader (RIS, BibTeX, CSL-JSON,
// MEDLINE, EndNote XML) that the row names, written in every form the list takes (text, RTF,
// HTML, the JSON records) as torvel streams them, and read as RTF. Every row runs in a child
// process: a crash or a hang (the child's alarm) fails only that row, and the child's peak
// memory is held to a few times the input's size.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/fanotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "format/today.h"
#include "lists/records_json.h"
#include "lists/reference_list.h"
#include "lists/render.h"
#include "readers/bibliography.h"
#include "richtext/rtf_reader.h"
#include "support/test_support.h"
#include "text/error.h"
#include "text/file.h"
#include "text/utf8.h"

namespace {

namespace fs = std::filesystem;
using namespace torvel;
using torvel::test::ReadWholeFile;
using torvel::test::U8;

constexpr std::size_t kMiB = std::size_t{1} << 20;
// The sizes users' worst files reach. Unoptimised code spends about ten seconds on a 100 MB
// line, so a Debug build reads a tenth of it: the same paths, the same bound per byte.
#ifdef NDEBUG
constexpr std::size_t kLineBytes = 100 * kMiB;
#else
constexpr std::size_t kLineBytes = 10 * kMiB;
#endif
constexpr std::string_view kLineHead = "GEN @misc{k, title = {";
constexpr std::size_t kAts = 1000000;
constexpr std::string_view kJournal = "TY  - JOUR\nTI  - A journal article\nJO  - Journal of Tests\n";
constexpr std::size_t kDepth = 100000;
constexpr std::size_t kAuthors = 100000;
constexpr std::uint64_t kSparseBytes = std::uint64_t{1} << 31;  // one byte over the limit
// Entries as small as entries get: "TY  - @a{}" is a record to both readers. Two million in
// an optimised build; unoptimised code takes a tenth, as for the long line.
#ifdef NDEBUG
constexpr std::size_t kTinyEntries = 2000000;
#else
constexpr std::size_t kTinyEntries = 200000;
#endif
constexpr std::string_view kTinyEntry = "TY  - @a{}\n";
// A file cut to this size at its first read, its size then put back for the next reader.
constexpr std::uint64_t kCutFrom = std::uint64_t{256} << 20, kCutTo = kMiB;

// Files of millions of tiny pieces, each of which a reader could take to cost it many times
// its bytes; unoptimised code reads a quarter.
#ifdef NDEBUG
constexpr std::size_t kPiecesBytes = 32 * kMiB;
#else
constexpr std::size_t kPiecesBytes = 8 * kMiB;
#endif
constexpr std::size_t kWarningBytes = 8 * kMiB;
constexpr std::size_t kXmlDepth = 20000;
constexpr std::size_t kAttributes = 100000;

constexpr std::size_t kMacroChainBytes = 802;
constexpr std::size_t kSameBucketFields = 160000;
constexpr std::size_t kRedefinitions = 160000;
constexpr std::size_t kChained = 100000;

// "@string" macros that each double the one before, as many as fit in `bytes`; the last is
// a title. Expanded in full they would take gigabytes.
std::string MacroChain(std::size_t bytes) {
  std::string bib = "@string{a0 = {xx}}\n", tail = "@misc{k, title = a0}\n";
  for (int i = 1;; ++i) {
    const std::string prev = "a" + std::to_string(i - 1), name = "a" + std::to_string(i);
    const std::string line = "@string{" + name + " = " + prev + " # " + prev + "}\n";
    const std::string nextTail = "@misc{k, title = " + name + "}\n";
    if (bib.size() + line.size() + nextTail.size() > bytes) break;
    bib += line;
    tail = nextTail;
  }
  bib += tail;
  bib.append(bytes - bib.size(), '\n');
  return bib;
}

// A row's child that is still at work after this long is taken for hung.
constexpr unsigned kRowSeconds = 300;
// Peak memory allowed beyond what the test process held before the row: a few times the input.
constexpr std::size_t kMemoryFactor = 8;
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TORVEL_UNDER_ASAN
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(TORVEL_UNDER_ASAN)
// AddressSanitizer holds freed blocks back from reuse (its quarantine): here 64 MB of them,
// which with their headers and red zones take up to four times that when the blocks are small
// (millions of tiny entries). Its default of 256 MB would be 1 GB for those.
constexpr std::size_t kMemorySlack = (64 + 256) * kMiB;
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=64"; }
#else
constexpr std::size_t kMemorySlack = 64 * kMiB;
#endif

void WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that both readers take: a RIS record (the BibTeX scanner passes over text without
// "@"), then a BibTeX entry (after the ER line the RIS reader ignores every line up to a TY).
std::string RisThenBib(std::string_view ris, std::string_view bib) {
  return std::string(ris) + "ER  - \n\n" + std::string(bib) + "\n";
}

// What one reader gives: the error message ("{path}" stands for the file's absolute path)
// and, when given, its detail or only the start of the message; or the number of records,
// checks on them and a piece the text of the document must hold. Warnings are checked when a
// check is given.
struct Outcome {
  std::string error;
  std::size_t count = 0;
  std::function<void(const EntryList&)> records;
  std::string textHas;
  std::string detail = {};
  bool errorStartsOnly = false;
  std::function<void(const std::vector<ReadWarning>&)> warnings = nullptr;
};

// What each reader gives; a reader without an outcome does not read the row.
struct Reads {
  std::optional<Outcome> ris, bib, csl, medline, xml;
};

// The RTF reader on the file's bytes: nothing (not RTF) or the document as plain text.
using RtfOutcome = std::optional<std::string>;

struct Row {
  const char* label;
  // Writes the input into the folder and returns the path the reader is given.
  std::function<fs::path(const fs::path& dir)> make;
  Reads reads;
  RtfOutcome rtf;
  // Run in a process of its own while the readers read, ended after the row.
  std::function<void(const fs::path& path, int ready)> meddle = nullptr;
  std::string encoding = {};  ///< the code page the readers are told to read
};

fs::path Write(const fs::path& path, const std::string& bytes) {
  WriteFile(path, bytes);
  return path;
}

// `head`, then `unit` as often as it fits in `bytes` with `tail`, then `tail`.
fs::path Fill(const fs::path& path, std::string_view head, std::string_view unit, std::string_view tail,
              std::size_t bytes) {
  std::string text(head);
  text.reserve(bytes);
  while (text.size() + unit.size() + tail.size() <= bytes) text += unit;
  return Write(path, text + std::string(tail));
}

Outcome Records(std::size_t count, std::function<void(const EntryList&)> records = {}, std::string textHas = {}) {
  return Outcome{{}, count, std::move(records), std::move(textHas)};
}
Outcome Fails(std::string message, std::string detail = {}) {
  Outcome outcome{std::move(message), 0, {}, {}};
  outcome.detail = std::move(detail);
  return outcome;
}
// A file that is not valid `language`, wherever that shows.
Outcome NotValid(std::string_view language) {
  Outcome outcome = Fails("\"{path}\" is not valid " + std::string(language) + ": ");
  outcome.errorStartsOnly = true;
  return outcome;
}
Outcome Warning(Outcome outcome, std::function<void(const std::vector<ReadWarning>&)> warnings) {
  outcome.warnings = std::move(warnings);
  return outcome;
}

// Every reader alike.
Reads Every(const Outcome& outcome) { return {outcome, outcome, outcome, outcome, outcome}; }
// A file of another kind than the newer readers read: not JSON, no MEDLINE record, not XML.
Reads RisAndBib(Outcome ris, Outcome bib) {
  return {std::move(ris), std::move(bib), NotValid("JSON"), Records(0), NotValid("XML")};
}

const std::string kDecodeError(kDecodeErrorMessage);
const std::string kTooLong = "The specified file is too long.";

std::string AbsolutePath(const fs::path& path) { return fs::absolute(path).lexically_normal().string(); }

std::string Expand(std::string message, const fs::path& path) {
  for (std::size_t at; (at = message.find("{path}")) != std::string::npos;) message.replace(at, 6, AbsolutePath(path));
  return message;
}

// The text list as it streams out, as `torvel --to text` writes it: one line per record,
// each opening with its number, and a piece the whole must hold. Nothing is kept but the
// line being checked, so the row's memory is the product's own.
class TextChecker final : public ByteOutput {
 public:
  explicit TextChecker(std::string textHas) : textHas_(std::move(textHas)) {}
  void Write(std::string_view bytes) override {
    for (const char c : bytes) {
      if (atLineStart_) {
        ++lines_;
        expect_ = std::to_string(lines_) + ".";
        matched_ = 0;
      }
      atLineStart_ = c == '\n';
      if (matched_ < expect_.size()) {
        if (c != expect_[matched_]) {
          if (!misnumbered_) ADD_FAILURE() << "line " << lines_ << " does not open with its number";
          misnumbered_ = true;
          matched_ = expect_.size();
        } else {
          ++matched_;
        }
      }
      if (!textHas_.empty() && !found_) {
        window_.push_back(c);
        if (window_.size() > textHas_.size()) window_.erase(0, 1);
        found_ = window_ == textHas_;
      }
    }
    bytes_ += bytes.size();
  }
  void Check(std::size_t records) const {
    EXPECT_EQ(lines_, records) << "not one line per record";
    EXPECT_TRUE(bytes_ == 0 || atLineStart_) << "the last line has no line end";
    EXPECT_TRUE(textHas_.empty() || found_) << textHas_;
  }

 private:
  std::string textHas_, expect_, window_;
  std::size_t lines_ = 0, matched_ = 0, bytes_ = 0;
  bool atLineStart_ = true, misnumbered_ = false, found_ = false;
};

// Another form of the list as it streams out: its size and how it ends.
class TailKeeper final : public ByteOutput {
 public:
  void Write(std::string_view bytes) override {
    tail_.append(bytes.substr(bytes.size() > 64 ? bytes.size() - 64 : 0));
    if (tail_.size() > 64) tail_.erase(0, tail_.size() - 64);
    bytes_ += bytes.size();
  }
  bool EndsWith(std::string_view end) const { return std::string_view(tail_).ends_with(end); }

 private:
  std::string tail_;
  std::size_t bytes_ = 0;
};

// Writes the list in every form torvel writes, each streamed as torvel streams it.
void CheckEveryForm(EntryList& list, const std::string& textHas) {
  const Today today = EnglishToday(2025, 3, 7);
  TextChecker text(textHas);
  WriteReferenceList(list, today, ListFormat::PlainText, text);
  text.Check(list.Count());
  const struct {
    const char* name;
    ListFormat format;
    std::string_view end;
  } lists[] = {{"RTF", ListFormat::Rtf, "}"}, {"HTML", ListFormat::Html, "</html>\n"}};
  for (const auto& form : lists) {
    TailKeeper out;
    WriteReferenceList(list, today, form.format, out);
    EXPECT_TRUE(out.EndsWith(form.end)) << form.name;
  }
  TailKeeper json;
  WriteRecordsJson(list, json);
  EXPECT_TRUE(json.EndsWith("]\n")) << "JSON";
  list.Clear();
}

void CheckReader(const char* name, InputKind kind, const Row& row, const fs::path& path, const Outcome& want) {
  SCOPED_TRACE(name);
  EntryList list;
  list.Append().AddField(u"TY", u"JOUR");  // left from an earlier read: must go in every case
  std::string error, detail;
  ReadResult read;
  try {
    read = LoadBibliography(path.string(), list, {.kind = kind, .encoding = row.encoding});
  } catch (const Error& e) {
    error = e.what();
    detail = e.Detail();
  }
  const std::string expected = Expand(want.error, path);
  if (want.errorStartsOnly) {
    EXPECT_TRUE(error.starts_with(expected)) << error;
  } else {
    EXPECT_EQ(error, expected);
  }
  if (!want.detail.empty()) {
    EXPECT_EQ(detail, Expand(want.detail, path));
  }
  if (!error.empty()) {
    EXPECT_EQ(list.Count(), 0u);
    return;
  }
  EXPECT_EQ(read.count, static_cast<int>(want.count));
  ASSERT_EQ(list.Count(), want.count);
  if (want.records) want.records(list);
  if (want.warnings) want.warnings(read.warnings);
  std::vector<ReadWarning>().swap(read.warnings);
  CheckEveryForm(list, want.textHas);
}

void RunRow(const Row& row, const fs::path& path) {
  bool anyRead = false;
  for (const auto& [name, kind, want] : {std::tuple{"RIS", InputKind::Ris, &row.reads.ris},
                                         {"BibTeX", InputKind::BibTeX, &row.reads.bib},
                                         {"CSL-JSON", InputKind::CslJson, &row.reads.csl},
                                         {"MEDLINE", InputKind::Medline, &row.reads.medline},
                                         {"EndNote XML", InputKind::EndNoteXml, &row.reads.xml}}) {
    if (!*want) continue;
    CheckReader(name, kind, row, path, **want);
    anyRead = anyRead || (*want)->error.empty();
  }
  if (!anyRead) return;  // nothing to read as RTF
  std::string bytes = ReadWholeFile(path.string());
  const auto doc = ReadRtf(bytes);
  std::string().swap(bytes);
  EXPECT_EQ(doc.has_value(), row.rtf.has_value()) << "read as RTF or not";
  if (doc && row.rtf) {
    EXPECT_EQ(RenderPlainText(*doc), *row.rtf);
  }
}

// Peak resident memory of this process so far, in bytes.
std::size_t OwnPeak() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
}

// Makes the row's input, then reads it in a child; failures of the checks are printed there
// and make it exit with 1.
void RunRowInChild(const Row& row, const fs::path& dir) {
  const fs::path path = row.make(dir);
  pid_t meddler = -1;
  if (row.meddle) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    std::fflush(stdout);
    meddler = fork();
    ASSERT_GE(meddler, 0) << "fork failed";
    if (meddler == 0) {
      close(ready[0]);
      row.meddle(path, ready[1]);
      _exit(0);
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the meddling process did not start";
    close(ready[0]);
  }
  struct EndMeddler {
    pid_t pid;
    ~EndMeddler() {
      if (pid <= 0) return;
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  } endMeddler{meddler};
  // What the readers may take in: the file, unless it is refused unread for its size.
  std::error_code error;
  const std::uintmax_t size = fs::is_regular_file(path, error) ? fs::file_size(path, error) : 0;
  const std::size_t inputBytes = !error && size <= kMaxFileSize ? static_cast<std::size_t>(size) : 0;
  const std::size_t before = OwnPeak();
  const auto start = std::chrono::steady_clock::now();
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0) << "fork failed";
  if (pid == 0) {
    alarm(kRowSeconds);
    const auto* result = testing::UnitTest::GetInstance()->current_test_info()->result();
    const int parts = result->total_part_count();
    // Nothing may leave the child but its exit status: an escaping exception would run the
    // rest of the table a second time here.
    try {
      RunRow(row, path);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "exception escaped: " << e.what();
    }
    bool failed = false;
    for (int i = parts; i < result->total_part_count(); ++i) failed |= result->GetTestPartResult(i).failed();
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(failed ? 1 : 0);
  }
  int status = 0;
  rusage usage{};
  ASSERT_EQ(wait4(pid, &status, 0, &usage), pid);
  if (WIFSIGNALED(status)) {
    ADD_FAILURE() << (WTERMSIG(status) == SIGALRM ? "hung: still running after the alarm"
                                                  : "crashed with signal " + std::to_string(WTERMSIG(status)));
    return;
  }
  const bool passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  EXPECT_TRUE(passed) << "checks failed in the row's child (above)";
  const std::size_t peak = static_cast<std::size_t>(usage.ru_maxrss) * 1024;
  const std::size_t bound = before + kMemoryFactor * inputBytes + kMemorySlack;
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("%s: peak %zu MiB, %.1f s\n", row.label, peak / kMiB, took.count());
  EXPECT_LE(peak, bound) << "peak memory " << peak / kMiB << " MiB for " << inputBytes / kMiB << " MiB of input";
}

TEST(HostileInput, ClearOutcomeForEveryRow) {
  const auto ofAuthors = [](std::size_t n) {
    return [n](const EntryList& list) {
      EXPECT_EQ(list[0].CountOf(u"AU"), n);
      EXPECT_EQ(list[0].GetMany(u"AU").back(), FromUtf8("Author" + std::to_string(n - 1) + ", A."));
    };
  };
  const auto titled = [](Text title) {
    return [title](const EntryList& list) { EXPECT_EQ(U8(list[0].GetOne(u"TI")), U8(title)); };
  };
  const auto warned = [](std::vector<std::string> lines) {
    return [lines](const std::vector<ReadWarning>& warnings) {
      std::vector<std::string> told;
      for (const ReadWarning& w : warnings) told.push_back(std::to_string(w.line) + ": " + w.message);
      EXPECT_EQ(told, lines);
    };
  };
  const auto only = [](InputKind kind, Outcome outcome) {
    Reads reads;
    (kind == InputKind::CslJson ? reads.csl : kind == InputKind::Medline ? reads.medline : reads.xml) = outcome;
    return reads;
  };
  const std::string cafe = "<xml><records><record><titles><title>Caf\xE9</title></titles></record></records></xml>";
  // A thousand warnings told, the rest counted.
  const auto manyWarnings = [](const std::vector<ReadWarning>& warnings) {
    ASSERT_EQ(warnings.size(), 1001u);
    EXPECT_TRUE(warnings.back().message.ends_with("more warnings are not shown")) << warnings.back().message;
  };
  const auto xmlRecords = [](const std::string& records) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xml><records>" + records + "</records></xml>\n";
  };
  const auto manyAuthors = [](std::string_view head, std::string_view tail, const auto& author) {
    return [=](const fs::path& d) {
      std::string text(head);
      for (std::size_t i = 0; i < kAuthors; ++i) text += author(i);
      return Write(d / "authors", text + std::string(tail));
    };
  };

  const Row rows[] = {
      {"empty file", [](const fs::path& d) { return Write(d / "empty.ris", ""); }, Every(Records(0)), std::nullopt},
      {"byte-order mark only", [](const fs::path& d) { return Write(d / "bom.ris", "\xEF\xBB\xBF"); },
       Every(Records(0)), std::nullopt},
      {"UTF-16 with its byte-order mark",
       [](const fs::path& d) {
         std::string bytes = "\xFF\xFE";
         for (const char c : std::string_view("TY  - JOUR\r\nTI  - Title\r\nER  - \r\n")) bytes += {c, '\0'};
         return Write(d / "utf16.ris", bytes);
       },
       {Fails(kDecodeError), Fails(kDecodeError), Fails(kDecodeError), Fails(kDecodeError), NotValid("XML")},
       std::nullopt},
      {"cp1252 letters",
       [](const fs::path& d) {
         return Write(d / "cp1252.bib",
                      RisThenBib("TY  - JOUR\r\nAU  - M\xFCller, Hans\r\n", "@article{k, author = {M\xFCller, Hans}}"));
       },
       Every(Fails(kDecodeError, "File \"{path}\", byte offset 19.")), std::nullopt},
      {"NUL bytes only", [](const fs::path& d) { return Write(d / "nul.ris", std::string(kMiB, '\0')); },
       Every(Records(0)), std::nullopt},
      {"a 100 MB single line (10 MB unoptimised)",
       // One line that is a RIS type line and holds a BibTeX entry whose title fills it.
       [](const fs::path& d) {
         const fs::path path = d / "line.bib";
         std::ofstream out(path, std::ios::binary);
         out << "TY  - " << kLineHead;
         const std::string chunk(kMiB, 'x');
         for (std::size_t n = 0; n < kLineBytes / kMiB; ++n) out << chunk;
         out << "}}";
         return path;
       },
       RisAndBib(
           Records(1,
                   [](const EntryList& list) {
                     EXPECT_EQ(list[0].GetOne(u"TY").size(), kLineHead.size() + kLineBytes + 2);
                   }),
           Records(1, [](const EntryList& list) { EXPECT_EQ(list[0].GetOne(u"TI").size(), kLineBytes); },
                   std::string(1000, 'x'))),
       std::nullopt},
      {"a million \"@\"", [](const fs::path& d) { return Write(d / "ats.bib", std::string(kAts, '@')); },
       RisAndBib(Records(0), Records(0)), std::nullopt},
      {"100,000 nested braces in BibTeX",
       [](const fs::path& d) {
         return Write(d / "braces.bib",
                      "@article{k, title = " + std::string(kDepth, '{') + "Deep" + std::string(kDepth, '}') + "}\n");
       },
       RisAndBib(Records(0), Records(1, titled(u"Deep"), "Deep")), std::nullopt},
      {"100,000 nested braces in RTF",
       [](const fs::path& d) {
         return Write(d / "braces.rtf",
                      "{\\rtf1\\ansi " + std::string(kDepth, '{') + "lost" + std::string(kDepth, '}') + "kept}");
       },
       RisAndBib(Records(0), Records(0)), "kept\n"},
      {"a record with 100,000 authors",
       [](const fs::path& d) {
         std::string ris = "TY  - JOUR\nTI  - Many hands\n", bib = "@article{k, title = {Many hands}, author = {";
         for (std::size_t i = 0; i < kAuthors; ++i) {
           ris += "AU  - Author" + std::to_string(i) + ", A.\n";
           bib += (i ? " and Author" : "Author") + std::to_string(i) + ", A.";
         }
         return Write(d / "authors.bib", RisThenBib(ris, bib + "}}"));
       },
       RisAndBib(Records(1, ofAuthors(kAuthors), "AUTHOR99999"), Records(1, ofAuthors(kAuthors), "AUTHOR99999")),
       std::nullopt},
      {"a folder given as the file",
       [](const fs::path& d) {
         fs::create_directory(d / "folder.ris");
         return d / "folder.ris";
       },
       Every(Fails("Cannot open file \"{path}\". Is a directory")), std::nullopt},
      {"a path with blanks and non-ASCII letters",
       [](const fs::path& d) {
         const fs::path folder = d / "Dossier à lire";
         fs::create_directory(folder);
         return Write(folder / "Bibliografía de Müller – 2024.bib",
                      RisThenBib("TY  - BOOK\nTI  - Über Dünen\n", "@book{k, title = {Über Dünen}}"));
       },
       RisAndBib(Records(1, titled(u"Über Dünen"), "Über Dünen"),
                 Records(1, titled(u"Über Dünen"), "Über Dünen")),
       std::nullopt},
      {"a file that vanishes between the dialog and the read",
       [](const fs::path& d) {
         const fs::path path = Write(d / "Gone soon é.ris", std::string(kJournal));
         fs::remove(path);
         return path;
       },
       {Fails("Cannot open file \"{path}\". No such file or directory"), Fails("The specified file was not found"),
        Fails("Cannot open file \"{path}\". No such file or directory"),
        Fails("Cannot open file \"{path}\". No such file or directory"),
        Fails("Cannot open file \"{path}\". No such file or directory")},
       std::nullopt},
      {"two million minimal entries (200,000 unoptimised)",
       [](const fs::path& d) {
         const fs::path path = d / "tiny.txt";
         std::ofstream out(path, std::ios::binary);
         const std::string block = [] {
           std::string b;
           for (int i = 0; i < 1000; ++i) b += kTinyEntry;
           return b;
         }();
         for (std::size_t n = 0; n < kTinyEntries / 1000; ++n) out << block;
         return path;
       },
       RisAndBib(Records(kTinyEntries), Records(kTinyEntries)), std::nullopt},
      {"byte-order marks of files joined one after another",
       [](const fs::path& d) {
         std::string bytes;
         for (int i = 0; i < 3; ++i)
           bytes += "\xEF\xBB\xBFTY  - JOUR\r\nTI  - Part " + std::to_string(i) + "\r\nER  - \r\n";
         return Write(d / "joined.ris", bytes);
       },
       RisAndBib(Records(3, [](const EntryList& list) { EXPECT_EQ(U8(list[2].GetOne(u"TI")), "Part 2"); },
                         "3. . Part 2."),
                 Records(0)),
       std::nullopt},
      {"a file cut short while it is read",
       [](const fs::path& d) {
         const fs::path path = Write(d / "cut.ris", std::string(kJournal) + "TI  - Cut short\n");
         fs::resize_file(path, kCutFrom);  // sparse: the rest reads as NUL bytes
         return path;
       },
       Every(Fails("Cannot read file \"{path}\". It changed size while it was read.")), std::nullopt,
       [](const fs::path& path, int ready) {
         // Each open and each read of the file waits for this process, so the file is cut at
         // a reader's first read, whatever the load, and has its size back when the next
         // reader opens it. Tests run as root, as fanotify's permission events need.
         const int fan = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_LARGEFILE);
         if (fan < 0 || fanotify_mark(fan, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_ACCESS_PERM, AT_FDCWD, path.c_str()) < 0)
           _exit(1);
         if (write(ready, "r", 1) != 1) _exit(1);
         alignas(fanotify_event_metadata) char events[4096];
         for (;;) {
           const ssize_t n = read(fan, events, sizeof events);
           if (n <= 0) _exit(0);
           auto* event = reinterpret_cast<fanotify_event_metadata*>(events);
           for (ssize_t left = n; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
             const bool opening = (event->mask & FAN_OPEN_PERM) != 0;
             struct stat st {};
             if (fstat(event->fd, &st) != 0) _exit(1);
             const auto want = static_cast<off_t>(opening ? kCutFrom : kCutTo);
             if (st.st_size != want && (opening || st.st_size == static_cast<off_t>(kCutFrom)) &&
                 truncate(path.c_str(), want) != 0)
               _exit(1);
             const fanotify_response allow{event->fd, FAN_ALLOW};
             if (write(fan, &allow, sizeof allow) != sizeof allow) _exit(1);
             close(event->fd);
           }
         }
       }},
      {"an 802-byte chain of doubling string macros",
       [](const fs::path& d) { return Write(d / "chain.bib", MacroChain(kMacroChainBytes)); },
       RisAndBib(Records(0), Records(1,
                                     [](const EntryList& list) {
                                       const TextView title = list[0].GetOne(u"TI");
                                       EXPECT_LE(title.size() * sizeof(char16_t), 2 * kMacroChainBytes)
                                           << "expansion past twice the file";
                                       EXPECT_EQ(title.find_first_not_of(u'x'), TextView::npos);
                                     })),
       std::nullopt},
      {"160,000 field names of one length and first letter in one entry",
       [](const fs::path& d) {
         std::string bib = "@misc{k, ";
         for (std::size_t i = 0; i < kSameBucketFields; ++i) bib += "f" + std::to_string(1000000 + i) + " = {v}, ";
         return Write(d / "fields.bib", bib + "title = {Last}}\n");
       },
       RisAndBib(Records(0), Records(1, titled(u"Last"), "Last")), std::nullopt},
      {"a string macro redefined from itself 160,000 times",
       [](const fs::path& d) {
         std::string bib = "@string{a = {}}\n";
         for (std::size_t i = 0; i < kRedefinitions; ++i) bib += "@string{a = a # {xy}}\n";
         return Write(d / "grown.bib", bib + "@misc{k, title = a}\n");
       },
       RisAndBib(Records(0), Records(1, [](const EntryList& list) {
                   EXPECT_EQ(list[0].GetOne(u"TI").size(), 2 * kRedefinitions);
                 })),
       std::nullopt},
      {"100,000 entries in one crossref chain, each naming the next",
       [](const fs::path& d) {
         std::string bib;
         for (std::size_t i = 0; i < kChained; ++i)
           bib += "@incollection{e" + std::to_string(i) + ", title = {T" + std::to_string(i) + "}, crossref = {e" +
                  std::to_string(i + 1) + "}}\n";
         return Write(d / "chain.bib", bib);
       },
       RisAndBib(Records(0),
                 Records(kChained, [](const EntryList& list) { EXPECT_EQ(U8(list[0].GetOne(u"BT")), "T1"); })),
       std::nullopt},
      {"100,000 entries whose braces never balance",
       [](const fs::path& d) {
         std::string bib;
         for (std::size_t i = 0; i < kChained; ++i) bib += "@book{k, title = {T" + std::to_string(i) + "}\n";
         return Write(d / "unbalanced.bib", bib);
       },
       RisAndBib(Records(0), Records(kChained, titled(u"T0"))), std::nullopt},
      {"CSL-JSON in the code page the user names",
       [](const fs::path& d) { return Write(d / "latin1.json", "[{\"title\": \"Caf\xE9\"}]"); },
       only(InputKind::CslJson, Records(1, titled(u"Café"))), std::nullopt, nullptr, "ISO-8859-1"},
      {"MEDLINE in the code page the user names",
       [](const fs::path& d) { return Write(d / "latin1.nbib", "PMID- 1\nTI  - Caf\xE9\n"); },
       only(InputKind::Medline, Records(1, titled(u"Café"))), std::nullopt, nullptr, "ISO-8859-1"},
      {"EndNote XML that declares nothing in the code page the user names",
       [cafe](const fs::path& d) { return Write(d / "latin1.xml", cafe); },
       only(InputKind::EndNoteXml, Records(1, titled(u"Café"))), std::nullopt, nullptr, "ISO-8859-1"},
      {"EndNote XML that declares its encoding read from another code page",
       [cafe](const fs::path& d) {
         return Write(d / "declared.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + cafe);
       },
       only(InputKind::EndNoteXml, Fails("\"{path}\" declares the encoding \"UTF-8\" and cannot be read from the code "
                                         "page \"ISO-8859-1\".")),
       std::nullopt, nullptr, "ISO-8859-1"},
      {"an XML declaration of UTF-16 in single bytes",
       [](const fs::path& d) {
         return Write(d / "utf16.xml", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><xml><records/></xml>");
       },
       only(InputKind::EndNoteXml, Fails("\"{path}\" is not valid XML: its declaration names the encoding \"UTF-16\", "
                                         "in which the declaration does not read as written (line 1, column 1).")),
       std::nullopt},
      {"7-bit ISO-2022-JP that passes for UTF-8",
       [](const fs::path& d) { return Write(d / "jis.bib", "@book{k, title = {\x1B$B$3$s$K$A$O\x1B(B}}\n"); },
       RisAndBib(Records(0), Records(1, titled(u"こんにちは"))), std::nullopt},
      {"a JabRef header naming a code page on a file saved as UTF-8 since",
       [](const fs::path& d) {
         return Write(d / "jabref.bib", "% Encoding: Cp1252\n\n@book{k, title = {Caf\xC3\xA9}}\n");
       },
       RisAndBib(Records(0), Warning(Records(1, titled(u"Café")),
                                     warned({"1: the header names the code page \"Cp1252\", but the file is UTF-8 "
                                             "text: it is read as UTF-8"}))),
       std::nullopt},
      {"EndNote XML records ended by \"</record >\"",
       [xmlRecords](const fs::path& d) {
         std::string records;
         for (int i = 0; i < 5; ++i)
           records += "<record><titles><title>T" + std::to_string(i) + "</title></titles></record >";
         return Write(d / "end.xml", xmlRecords(records));
       },
       only(InputKind::EndNoteXml,
            Records(5, [](const EntryList& list) { EXPECT_EQ(U8(list[4].GetOne(u"TI")), "T4"); }, "5. . T4.")),
       std::nullopt},
      {"EndNote XML nested 20,000 levels inside a record",
       [xmlRecords](const fs::path& d) {
         std::string style;
         for (std::size_t i = 0; i < kXmlDepth; ++i) style += "<style face=\"normal\">";
         style += "Deep";
         for (std::size_t i = 0; i < kXmlDepth; ++i) style += "</style>";
         return Write(d / "deep.xml", xmlRecords("<record><titles><title>" + style + "</title></titles></record>"));
       },
       only(InputKind::EndNoteXml, Records(1, titled(u"Deep"), "Deep")), std::nullopt},
      {"an EndNote XML start tag of 100,000 quoted attributes",
       [xmlRecords](const fs::path& d) {
         std::string attributes;
         for (std::size_t i = 0; i < kAttributes; ++i) attributes += " a" + std::to_string(i) + "=\"x\"";
         return Write(d / "attributes.xml",
                      xmlRecords("<record><titles><title" + attributes + ">Tagged</title></titles></record>"));
       },
       only(InputKind::EndNoteXml, Records(1, titled(u"Tagged"), "Tagged")), std::nullopt},
      {"a reference to NUL in an EndNote XML value",
       [xmlRecords](const fs::path& d) {
         return Write(d / "nul.xml", xmlRecords("<record><titles><title>Cut&#0;here</title></titles></record>"));
       },
       only(InputKind::EndNoteXml,
            Fails("\"{path}\" is not valid XML: a character reference names no character (line 2, column 41).")),
       std::nullopt},
      {"EndNote XML of millions of tiny elements in a record",
       [](const fs::path& d) {
         return Fill(d / "pieces.xml", "<xml><records><record><titles><title>Small</title></titles>", "x<a/>",
                     "</record></records></xml>", kPiecesBytes);
       },
       only(InputKind::EndNoteXml, Records(1, titled(u"Small"))), std::nullopt},
      {"EndNote XML of 8 MB of warnings",
       [](const fs::path& d) {
         return Fill(d / "warnings.xml", "<xml><records>", "<record><authors>x</authors></record>\n",
                     "</records></xml>", kWarningBytes);
       },
       only(InputKind::EndNoteXml, Warning(Records(kWarningBytes / 38), manyWarnings)), std::nullopt},
      {"CSL-JSON of 8 MB of warnings",
       [](const fs::path& d) { return Fill(d / "warnings.json", "[0", ",\n0", "]", kWarningBytes); },
       only(InputKind::CslJson, Warning(Records(0), manyWarnings)), std::nullopt},
      {"MEDLINE of 8 MB of warnings",
       [](const fs::path& d) { return Fill(d / "warnings.nbib", "PMID- 1\n", "x\n", "", kWarningBytes); },
       only(InputKind::Medline, Warning(Records(1), manyWarnings)), std::nullopt},
      {"millions of empty CSL-JSON names",
       [](const fs::path& d) {
         return Fill(d / "names.json", "[{\"title\": \"Nameless\", \"author\": [{}", ", {}", "]}]", kPiecesBytes);
       },
       only(InputKind::CslJson, Records(1, titled(u"Nameless"))), std::nullopt},
      {"millions of tiny CSL-JSON items",
       [](const fs::path& d) { return Fill(d / "items.json", "[{\"type\": \"book\"}", ",{}", "]", kPiecesBytes); },
       only(InputKind::CslJson, Records(1)), std::nullopt},
      {"millions of two-line MEDLINE records",
       [](const fs::path& d) { return Fill(d / "records.nbib", "", "PMID- 1\nTI  - T\n", "", kPiecesBytes); },
       only(InputKind::Medline, Records(kPiecesBytes / 16)), std::nullopt},
      {"a CSL-JSON item with 100,000 authors",
       manyAuthors("[{\"title\": \"Many hands\", \"author\": [", "]}]",
                   [](std::size_t i) {
                     return std::string(i ? "," : "") + "{\"family\": \"Author" + std::to_string(i) +
                            "\", \"given\": \"A.\"}";
                   }),
       only(InputKind::CslJson, Records(1, ofAuthors(kAuthors), "AUTHOR99999")), std::nullopt},
      {"a MEDLINE record with 100,000 authors",
       manyAuthors("PMID- 1\nTI  - Many hands\n", "",
                   [](std::size_t i) { return "FAU - Author" + std::to_string(i) + ", A.\n"; }),
       only(InputKind::Medline, Records(1, ofAuthors(kAuthors), "AUTHOR99999")), std::nullopt},
      {"an EndNote XML record with 100,000 authors",
       manyAuthors("<xml><records><record><titles><title>Many hands</title></titles><contributors><authors>",
                   "</authors></contributors></record></records></xml>",
                   [](std::size_t i) { return "<author>Author" + std::to_string(i) + ", A.</author>"; }),
       only(InputKind::EndNoteXml, Records(1, ofAuthors(kAuthors), "AUTHOR99999")), std::nullopt},
      {"MEDLINE exports joined with their byte-order marks",
       [](const fs::path& d) {
         return Write(d / "joined.nbib", "\xEF\xBB\xBFPMID- 1\nTI  - One\n\n\xEF\xBB\xBFPMID- 2\nTI  - Two\n");
       },
       only(InputKind::Medline,
            Warning(Records(2, [](const EntryList& list) { EXPECT_EQ(U8(list[1].GetOne(u"TI")), "Two"); }),
                    warned({}))),
       std::nullopt},
      {"MEDLINE lines before the first record",
       [](const fs::path& d) { return Write(d / "before.nbib", "Search: soil\nTI  - Lost\nPMID- 1\nTI  - One\n"); },
       only(InputKind::Medline,
            Warning(Records(1, titled(u"One")),
                    warned({"1: text before the first \"PMID-\" line belongs to no record: left out"}))),
       std::nullopt},
      {"MEDLINE tag lines without a blank after the hyphen",
       [](const fs::path& d) {
         std::string text;
         for (int i = 1; i <= 5; ++i)
           text += "PMID-2266422" + std::to_string(i) + "\nTI  -Title " + std::to_string(i) + "\n\n";
         return Write(d / "compact.nbib", text);
       },
       only(InputKind::Medline,
            Records(5, [](const EntryList& list) { EXPECT_EQ(U8(list[4].GetOne(u"TI")), "Title 5"); })),
       std::nullopt},
      {"a sparse file above 2 GB",
       [](const fs::path& d) {
         const fs::path path = Write(d / "huge.bib", std::string(kJournal));
         fs::resize_file(path, kSparseBytes);
         return path;
       },
       Every(Fails(kTooLong)), std::nullopt},
  };

  const fs::path root = fs::path(testing::TempDir()) / ("torvel-hostile-" + std::to_string(getpid()));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const fs::path dir = root / std::to_string(&row - rows);
    fs::create_directories(dir);
    RunRowInChild(row, dir);
    fs::remove_all(dir);
  }
  fs::remove_all(root);
}

}  // namespace
