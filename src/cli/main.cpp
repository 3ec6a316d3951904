// SPDX-License-Identifier: MIT
// torvel: a bibliography file in, the TORVEL reference list out.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>

#include "cli/options.h"
#include "format/document.h"
#include "readers/bibtex_scanner.h"
#include "readers/ris_reader.h"
#include "richtext/render.h"
#include "richtext/rtf_reader.h"
#include "text/error.h"
#include "text/file.h"

namespace {

using namespace torvel;
using torvel::cli::InputKind;
using torvel::cli::Output;

void AppendJsonString(std::string& out, TextView s) {
  out += '"';
  std::string utf8 = ToUtf8(s);
  for (unsigned char c : utf8) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

// One object per entry, its tags sorted, each with its values as stored (untrimmed).
std::string RecordsJson(const EntryList& entries) {
  std::string out = "[";
  bool firstEntry = true;
  for (const auto& entry : entries) {
    std::map<std::string, std::vector<TextView>> tags;
    entry.ForEachField([&](TextView key, TextView value) { tags[ToUtf8(key)].push_back(value); });
    out += firstEntry ? "\n  {" : ",\n  {";
    firstEntry = false;
    bool firstTag = true;
    for (const auto& [key, values] : tags) {
      out += firstTag ? "" : ", ";
      firstTag = false;
      AppendJsonString(out, FromUtf8(key));
      out += ": [";
      for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += ", ";
        AppendJsonString(out, values[i]);
      }
      out += ']';
    }
    out += '}';
  }
  out += firstEntry ? "]\n" : "\n]\n";
  return out;
}

void WriteOutput(const std::string& outFile, const std::string& bytes) {
  if (!outFile.empty() && outFile != "-") {
    WriteFileAtomically(outFile, bytes);
    return;
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
    throw Error("cannot write to standard output");
}

int RunCommand(const cli::Options& options) {
  const InputKind provisional = options.from.value_or(
      cli::DetectInputKind(options, std::string_view()));
  std::string bytes = ReadWholeFile(
      options.file, provisional == InputKind::BibTeX ? OpenMessages::Detailed : OpenMessages::CannotOpen);
  const InputKind kind = cli::DetectInputKind(options, bytes);

  EntryList entries;
  const int count = kind == InputKind::BibTeX ? ReadBibTeX(bytes, entries) : ReadRIS(bytes, entries);
  std::string().swap(bytes);  // the entries hold their own text; keep peak memory down
  const char* none = kind == InputKind::BibTeX ? "No BibTeX records were found." : "No RIS records were found.";

  if (options.output == Output::Json) {
    WriteOutput(options.outFile, RecordsJson(entries));
  } else if (count > 0) {
    const Today today = options.today ? *options.today : cli::SystemToday();
    std::string doc = BuildDocumentBytes(entries, today);
    if (options.output != Output::Rtf) {
      entries.Clear();  // the records are no longer needed; keep peak memory down
      const auto rich = ReadRtf(doc);
      const RichDocument plain = rich ? RichDocument() : ReadPlainText(doc);
      doc = options.output == Output::Text ? RenderPlainText(rich ? *rich : plain)
                                           : RenderHtml(rich ? *rich : plain);
    }
    WriteOutput(options.outFile, doc);
  }
  if (count <= 0) {
    std::cerr << "torvel: " << none << '\n';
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
  app.add_option("--today", today,
                 "the date of retrieval for web pages without one, as YYYY-MM-DD "
                 "(default: today, month named by LC_TIME)")
      ->type_name("YYYY-MM-DD");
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
