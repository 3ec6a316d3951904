// SPDX-License-Identifier: MIT
// torvel: bibliography files in, the TORVEL reference list out.

#include <fcntl.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <iostream>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "cli/options.h"
#include "lists/records_json.h"
#include "lists/reference_list.h"
#include "readers/bibliography.h"
#include "readers/decoding.h"
#include "text/error.h"
#include "text/file.h"

namespace {

using namespace torvel;
using torvel::cli::Output;

// A standard stream that was closed (`2>&-`) keeps its number taken, so that no file opened
// later gets it and what is meant for the stream (warnings) lands there: /dev/null opened the
// wrong way round fails every use as the closed stream would, and messages are dropped.
void KeepClosedStreamsClosed() {
  // Each open takes the lowest free number: the stream's own, as those below it are open.
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF)
      (void)::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
}

// The message, then its detail (which file, where) as a further sentence.
std::string Describe(const std::exception& e) {
  std::string text = e.what();
  const auto* error = dynamic_cast<const Error*>(&e);
  if (error != nullptr && !error->Detail().empty())
    text.append(text.ends_with('.') ? " " : ". ").append(error->Detail());
  return text;
}

// Reads every file into one list, in order; prints each file's warnings under its name.
// Returns the files that held no records, with their kinds.
std::vector<std::pair<std::string, InputKind>> ReadAll(const cli::Options& options, EntryList& entries) {
  std::vector<std::pair<std::string, InputKind>> empty;
  for (const std::string& file : options.files) {
    EntryList part;
    const ReadOptions how{.kind = options.from, .encoding = options.encoding, .keepWarnings = !options.quiet};
    const ReadResult read = LoadBibliography(file, entries.Count() == 0 ? entries : part, how);
    const std::string name = MessageName(file);
    if (!options.quiet) {
      for (const ReadWarning& w : read.warnings) {
        std::cerr << "torvel: " << name;
        if (w.line > 0) std::cerr << ':' << w.line;
        std::cerr << ": warning: " << OneLine(w.message) << '\n';
      }
    }
    entries.AppendList(std::move(part));
    if (read.count <= 0) empty.emplace_back(name, read.kind);
  }
  return empty;
}

int RunCommand(const cli::Options& options) {
  // The output is opened first, as the shell opens it: a target that cannot be written is
  // told before any reading, and a target that is replaced stays as it was unless all goes well.
  const bool toStandardOutput = options.outFile == kStandardStream;
  AtomicFileWriter out(options.outFile);

  EntryList entries;
  const auto empty = ReadAll(options, entries);
  const bool several = options.files.size() > 1;
  if (entries.Count() == 0) {
    // Standard output still shows the empty record array; a file is left as it was.
    if (options.output == Output::Json && toStandardOutput) WriteRecordsJson(entries, out);
    for (const auto& [name, kind] : empty)
      std::cerr << "torvel: " << (several ? name + ": " : "") << NoRecordsMessage(kind) << '\n';
    return 1;
  }
  if (!options.quiet) {
    for (const auto& [name, kind] : empty)
      std::cerr << "torvel: " << name << ": warning: " << NoRecordsMessage(kind) << '\n';
  }
  if (options.output == Output::Json) {
    WriteRecordsJson(entries, out);
  } else {
    const Today today = options.today ? *options.today : cli::SystemToday();
    const ListFormat format = options.output == Output::Text   ? ListFormat::PlainText
                              : options.output == Output::Html ? ListFormat::Html
                                                               : ListFormat::Rtf;
    WriteReferenceList(entries, today, format, out);
  }
  out.Commit();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  KeepClosedStreamsClosed();
  CLI::App app{
      "Formats bibliographies (RIS, BibTeX, CSL-JSON, MEDLINE or EndNote XML) as one numbered\n"
      "TORVEL reference list.\n"
      "Writes RTF to standard output unless -o is given.",
      "torvel"};
  cli::Options options;
  std::string to = "rtf", from, today;
  app.add_option("FILE", options.files,
                 "the RIS (.ris), BibTeX (.bib), CSL-JSON (.json), MEDLINE (.nbib, .medline) or EndNote XML "
                 "(.xml) files to read, numbered on across them; - is standard input")
      ->required();
  app.add_option(
         "-o,--output", options.outFile,
         "write to OUT (a file is replaced only when complete) instead of standard output; - is standard output")
      ->type_name("OUT")
      ->check(CLI::Validator(
          [](std::string& value) { return value.empty() ? std::string("an empty name names no file") : std::string(); },
          ""));
  app.add_option("--to", to, "output: rtf (default), text, html, or json (the records as read)")
      ->check(CLI::IsMember({"rtf", "text", "html", "json"}));
  app.add_option("--from", from,
                 "input kind: ris, bibtex, csljson, medline or endnotexml (default: by extension, then content)")
      ->check(CLI::IsMember({"ris", "bibtex", "csljson", "medline", "endnotexml"}));
  app.add_option("--encoding", options.encoding,
                 "read the files from this code page (ISO-8859-1, windows-1252, ...) instead of UTF-8")
      ->type_name("NAME");
  app.add_option("--today", today,
                 "the date of retrieval for web pages without one, as YYYY-MM-DD "
                 "(default: today, month named by LC_TIME)")
      ->type_name("YYYY-MM-DD");
  app.add_flag("-q,--quiet", options.quiet, "do not print warnings about damaged or doubtful input");
  app.set_version_flag("--version", std::string("torvel ") + TORVEL_VERSION);
  app.footer(
      "Exit status: 0 on success, 1 when a file cannot be read or written or no file holds\n"
      "records, 2 on a usage error. See torvel(1).");

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return 2;
  }
  options.output = to == "text"   ? Output::Text
                   : to == "html" ? Output::Html
                   : to == "json" ? Output::Json
                                  : Output::Rtf;
  if (!from.empty()) options.from = InputKindNamed(from);
  if (!options.encoding.empty() && !IsKnownEncoding(options.encoding)) {
    std::cerr << "torvel: --encoding: unknown code page \"" << options.encoding << "\"\n";
    return 2;
  }
  if (!today.empty()) {
    options.today = cli::ParseTodayOption(today);
    if (!options.today) {
      std::cerr << "torvel: --today takes a date of the calendar as YYYY-MM-DD\n";
      return 2;
    }
  }
  try {
    return RunCommand(options);
  } catch (const std::exception& e) {
    std::cerr << "torvel: " << OneLine(Describe(e)) << '\n';
    return 1;
  }
}
