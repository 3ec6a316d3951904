// SPDX-License-Identifier: MIT
// Writes starting inputs for the reader and pipeline fuzzers: every bibliography file with one
// of the given extensions under the given folders, and the input of every case of the
// example files (tests/*/cases/*.txt) whose input is of that kind.
//
// Usage: torvel_fuzz_inputs OUT_DIR EXT[,EXT...] DIR...   (EXT as in ".ris")

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The inputs of the cases of an example file: the lines between a "## " heading and the
// line "." (see tests/support/cases.h), with the end marker "⏎" removed.
std::vector<std::string> CaseInputs(const std::string& text) {
  std::vector<std::string> inputs;
  std::string input;
  bool inInput = false;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.rfind("## ", 0) == 0) {
      inInput = true;
      input.clear();
    } else if (inInput && line == ".") {
      inInput = false;
      if (!input.empty()) inputs.push_back(input);
    } else if (inInput) {
      constexpr std::string_view kMark = "\xE2\x8F\x8E";
      if (line.size() >= kMark.size() && line.compare(line.size() - kMark.size(), kMark.size(), kMark) == 0)
        line.resize(line.size() - kMark.size());
      input += line + "\n";
    }
  }
  return inputs;
}

bool LooksLike(const std::string& input, const std::vector<std::string>& exts) {
  for (const auto& ext : exts) {
    if (ext == ".ris" && input.find("  - ") != std::string::npos) return true;
    if (ext == ".bib" && input.find('@') != std::string::npos) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: torvel_fuzz_inputs OUT_DIR EXT[,EXT...] DIR...\n");
    return 2;
  }
  const fs::path out(argv[1]);
  std::vector<std::string> exts;
  for (std::string_view list(argv[2]); !list.empty();) {
    const auto comma = list.find(',');
    exts.emplace_back(list.substr(0, comma));
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
  }
  std::error_code error;
  fs::remove_all(out, error);
  fs::create_directories(out);
  int written = 0;
  const auto write = [&](const std::string& bytes) {
    std::ofstream(out / ("start-" + std::to_string(++written)), std::ios::binary) << bytes;
  };
  for (int i = 3; i < argc; ++i) {
    if (!fs::is_directory(argv[i], error)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(argv[i])) {
      if (!entry.is_regular_file()) continue;
      const auto& path = entry.path();
      const std::string ext = path.extension().string();
      bool wanted = false;
      for (const auto& e : exts) wanted = wanted || e == ext;
      if (wanted) {
        write(Slurp(path));
      } else if (ext == ".txt" && path.parent_path().filename() == "cases") {
        for (const auto& input : CaseInputs(Slurp(path)))
          if (LooksLike(input, exts)) write(input);
      }
    }
  }
  std::printf("torvel_fuzz_inputs: %d inputs in %s\n", written, out.string().c_str());
  return 0;
}
