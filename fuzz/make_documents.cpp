// SPDX-License-Identifier: MIT
// Writes starting documents for the RTF fuzzers: the reference list of every RIS and BibTeX file
// found under the given folders, whole and one entry at a time.
//
// Usage: torvel_fuzz_documents OUT_DIR DIR...

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "format/today.h"
#include "readers/bibtex_reader.h"
#include "readers/ris_reader.h"
#include "support/document_bytes.h"

namespace {

namespace fs = std::filesystem;
using namespace torvel;

// Enough single-entry documents per file to cover each kind of reference; more only repeat.
constexpr std::size_t kMaxEntriesPerFile = 64;

int Write(const fs::path& path, const std::string& bytes) {
  if (bytes.empty()) return 0;  // nothing to start from
  std::ofstream(path, std::ios::binary) << bytes;
  return 1;
}

int DocumentsOf(const fs::path& file, const fs::path& root, const fs::path& out) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EntryList entries;
  try {
    if (file.extension() == ".bib")
      ReadBibTeX(bytes, entries);
    else
      ReadRIS(bytes, entries);
  } catch (const std::exception&) {
    return 0;  // fixtures of unreadable files have no document
  }
  if (entries.Count() == 0) return 0;

  std::string stem = fs::relative(file, root).generic_string();
  for (char& c : stem)
    if (c == '/' || c == '.') c = '_';
  const Today today = EnglishToday(2025, 3, 7);
  int written = Write(out / (stem + ".rtf"), test::DocumentBytes(entries, today));
  for (std::size_t k = 0; k < entries.Count() && k < kMaxEntriesPerFile; ++k) {
    EntryList one;
    TRisEntry& copy = one.Append();
    entries[k].ForEachField([&](TextView tag, TextView value) { copy.AddField(tag, value); });
    written += Write(out / (stem + "-" + std::to_string(k + 1) + ".rtf"), test::DocumentBytes(one, today));
  }
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: torvel_fuzz_documents OUT_DIR DIR...\n");
    return 2;
  }
  const fs::path out(argv[1]);
  std::error_code error;
  fs::remove_all(out, error);
  fs::create_directories(out);
  int documents = 0;
  for (int i = 2; i < argc; ++i) {
    const fs::path root(argv[i]);
    if (!fs::is_directory(root, error)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      const auto ext = entry.path().extension();
      if (entry.is_regular_file() && (ext == ".ris" || ext == ".bib"))
        documents += DocumentsOf(entry.path(), root, out);
    }
  }
  std::printf("torvel_fuzz_documents: %d documents in %s\n", documents, out.string().c_str());
  return 0;
}
