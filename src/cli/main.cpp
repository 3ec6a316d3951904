// SPDX-License-Identifier: MIT
// torvel: a bibliography file in, the TORVEL reference list out.

#include <CLI/CLI.hpp>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <memory>

#include "cli/options.h"
#include "readers/bibliography.h"
#include "readers/bibtex_encoding.h"
#include "records/records_json.h"
#include "richtext/reference_list.h"
#include "text/error.h"
#include "text/file.h"

namespace {

using namespace torvel;
using torvel::cli::Output;

class StandardOutput final : public ByteOutput {
 public:
  void Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw Error("cannot write to standard output");
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }
};

// Writes through `write` to standard output, or to the -o file, which is replaced only once
// everything has been written.
template <class WriteAll>
void WriteOutput(const std::string& outFile, WriteAll&& write) {
  if (outFile.empty() || outFile == "-") {
    StandardOutput out;
    write(out);
    return;
  }
  AtomicFileWriter out(outFile);
  write(out);
  out.Commit();
}

int RunCommand(const cli::Options& options) {
  EntryList entries;
  const ReadResult read =
      LoadBibliography(options.file, entries, {.kind = options.from, .encoding = options.encoding});
  if (!options.quiet) {
    for (const ReadWarning& w : read.warnings) {
      std::cerr << "torvel: " << options.file;
      if (w.line > 0) std::cerr << ':' << w.line;
      std::cerr << ": warning: " << w.message << '\n';
    }
  }
  if (options.output == Output::Json) {
    WriteOutput(options.outFile, [&](ByteOutput& out) { WriteRecordsJson(entries, out); });
  } else if (read.count > 0) {
    const Today today = options.today ? *options.today : cli::SystemToday();
    const ListFormat format = options.output == Output::Text   ? ListFormat::PlainText
                              : options.output == Output::Html ? ListFormat::Html
                                                               : ListFormat::Rtf;
    WriteOutput(options.outFile, [&](ByteOutput& out) { WriteReferenceList(entries, today, format, out); });
  }
  if (read.count <= 0) {
    std::cerr << "torvel: " << NoRecordsMessage(read.kind) << '\n';
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Formats a RIS or BibTeX bibliography as a numbered TORVEL reference list.\n"
               "Writes RTF to standard output unless -o is given.",
               "torvel"};
  cli::Options options;
  std::string to = "rtf", from, today;
  app.add_option("FILE", options.file, "the RIS (.ris) or BibTeX (.bib) file to read")->required();
  app.add_option("-o,--output", options.outFile,
                 "write to OUT (replaced only when complete) instead of standard output")
      ->type_name("OUT");
  app.add_option("--to", to, "output: rtf (default), text, html, or json (the records as read)")
      ->check(CLI::IsMember({"rtf", "text", "html", "json"}));
  app.add_option("--from", from, "input kind: ris or bibtex (default: by extension, then content)")
      ->check(CLI::IsMember({"ris", "bibtex"}));
  app.add_option("--encoding", options.encoding,
                 "read FILE from this code page (ISO-8859-1, windows-1252, ...) instead of UTF-8")
      ->type_name("NAME");
  app.add_option("--today", today,
                 "the date of retrieval for web pages without one, as YYYY-MM-DD "
                 "(default: today, month named by LC_TIME)")
      ->type_name("YYYY-MM-DD");
  app.add_flag("-q,--quiet", options.quiet, "do not print warnings about damaged or doubtful input");
  app.set_version_flag("--version", std::string("torvel ") + TORVEL_VERSION);
  app.footer("Exit status: 0 on success, 1 when the file cannot be read or holds no records,\n"
             "2 on a usage error. See torvel(1).");

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return 2;
  }
  options.output = to == "text" ? Output::Text : to == "html" ? Output::Html
                   : to == "json" ? Output::Json : Output::Rtf;
  if (!from.empty()) options.from = from == "bibtex" ? InputKind::BibTeX : InputKind::Ris;
  if (!options.encoding.empty() && !IsKnownEncoding(options.encoding)) {
    std::cerr << "torvel: --encoding: unknown code page \"" << options.encoding << "\"\n";
    return 2;
  }
  if (!today.empty()) {
    options.today = cli::ParseTodayOption(today);
    if (!options.today) {
      std::cerr << "torvel: --today takes a date as YYYY-MM-DD\n";
      return 2;
    }
  }
  try {
    return RunCommand(options);
  } catch (const std::exception& e) {
    std::cerr << "torvel: " << e.what() << '\n';
    return 1;
  }
}
