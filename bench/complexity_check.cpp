// SPDX-License-Identifier: MIT
// torvel_complexity_check: runs torvel on inputs of one pathological shape each, at 1 MB and
// 8 MB (with --64 also at 64 MB, where a reader's memory shows beyond the 64 MB allowed on
// top), in every output form, and fails when the time per byte more than doubles from one
// size to the next (a sign of work that grows faster than the input) or when the peak memory
// passes 8 times the input plus 64 MB.
//
// Usage: torvel_complexity_check TORVEL_BINARY [--64] [SHAPE...]   (SHAPE: part of a shape's name)

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr double kMaxGrowth = 2.0;  // of the time per byte from one size to the next
// From 8 to 64 MB the tables of a file of millions of fields or macros outgrow the processor's
// caches, and each look-up costs some more: up to about twice as much was measured, where work
// that grows as the square of the input takes 8 times as long per byte.
constexpr double kMaxGrowthPastCaches = 3.0;
constexpr std::size_t kMemoryFactor = 8, kMemorySlack = 64 * kMiB;
constexpr int kRuns = 3;  // the fastest of these counts

struct Shape {
  const char* name;
  const char* from;  // --from
  // Appends units to the input until it holds at least `bytes` bytes.
  std::function<std::string(std::size_t bytes)> make;
  // One table of a million entries already at 1 MB: it outgrows the caches from the first
  // step, so that step gets their allowance too (measured 1.85 quiet, 2.5 beside a fuzzer).
  bool bigTable = false;
};

// `head`, then `unit(i)` for i = 0, 1, ... until `bytes` is reached, then `tail`.
std::string Repeat(std::size_t bytes, std::string_view head, const std::function<std::string(std::size_t)>& unit,
                   std::string_view tail) {
  std::string s(head);
  for (std::size_t i = 0; s.size() + tail.size() < bytes; ++i) s += unit(i);
  s += tail;
  return s;
}

// The same with one `unit` over and over.
std::string Repeat(std::size_t bytes, std::string_view head, std::string_view unit, std::string_view tail) {
  std::string s(head);
  s.reserve(bytes + unit.size() + tail.size());
  while (s.size() + tail.size() < bytes) s += unit;
  s += tail;
  return s;
}

// Five lower-case letters counting up: names of one length and one first letter.
std::string Letters(std::size_t i) {
  std::string s(5, 'a');
  for (std::size_t k = 5; k-- > 0; i /= 26) s[k] = static_cast<char>('a' + i % 26);
  return s;
}

const std::vector<Shape>& Shapes() {
  // clang-format off
  static const std::vector<Shape> shapes = {
      {"BibTeX macro chain", "bibtex",
       [](std::size_t n) {
         // Each macro is the one before it twice over: stored expanded, it doubles per line.
         std::string s = "@string{m0 = \"ab\"}\n";
         std::size_t k = 1;
         for (; s.size() + 40 < n; ++k)
           s += "@string{m" + std::to_string(k) + " = m" + std::to_string(k - 1) + " # m" + std::to_string(k - 1) + "}\n";
         return s + "@misc{k, title = m" + std::to_string(k - 1) + "}\n";
       }},
      {"BibTeX fields of one length and first letter", "bibtex",
       [](std::size_t n) {
         return Repeat(n, "@misc{k, title = {Fields}", [](std::size_t i) { return ", f" + Letters(i) + " = {x}"; }, "}\n");
       },
       true},
      {"BibTeX string redefined from itself", "bibtex",
       [](std::size_t n) {
         return Repeat(n, "@string{s = {}}\n", "@string{s = s # {xy}}\n",
                       "@misc{k, title = s}\n");
       }},
      {"RIS tiny entries", "ris", [](std::size_t n) { return Repeat(n, "", "TY  - @a{}\n", ""); }},
      {"BibTeX tiny entries", "bibtex",
       [](std::size_t n) { return Repeat(n, "", "TY  - @a{}\n", ""); }},
      {"RIS long line", "ris", [](std::size_t n) { return "TY  - JOUR\nTI  - " + std::string(n, 'x') + "\n"; }},
      {"BibTeX long line", "bibtex", [](std::size_t n) { return "@misc{k, title = {" + std::string(n, 'x') + "}}\n"; }},
      {"BibTeX deep braces", "bibtex",
       [](std::size_t n) { return "@misc{k, title = " + std::string(n / 2, '{') + "Deep" + std::string(n / 2, '}') + "}\n"; }},
      {"RIS many authors", "ris",
       [](std::size_t n) {
         return Repeat(n, "TY  - JOUR\nTI  - Many hands\n",
                       [](std::size_t i) { return "AU  - Author" + std::to_string(i) + ", A.\n"; }, "ER  - \n");
       }},
      {"BibTeX many authors", "bibtex",
       [](std::size_t n) {
         return Repeat(n, "@article{k, title = {Many hands}, author = {A, A.",
                       [](std::size_t i) { return " and Author" + std::to_string(i) + ", A."; }, "}}\n");
       }},
      {"RIS continuation lines", "ris",
       [](std::size_t n) {
         return Repeat(n, "TY  - JOUR\nTI  - A title\n", "   and more words\n", "ER  - \n");
       }},
      {"CSL-JSON many authors", "csljson",
       [](std::size_t n) {
         const auto name = [](std::size_t i) {
           return ", {\"family\": \"Author" + std::to_string(i) + "\", \"given\": \"A.\"}";
         };
         return Repeat(n, R"([{"type": "article-journal", "title": "Many hands", "author": [{"family": "A"})", name,
                       "]}]\n");
       }},
      {"CSL-JSON tiny names", "csljson",
       [](std::size_t n) {
         return Repeat(n, "[{\"title\": \"Tiny\", \"author\": [{\"given\": \"a\"}",
                       ",{\"given\":\"a\"}", "]}]\n");
       }},
      {"CSL-JSON empty names", "csljson",
       [](std::size_t n) {
         return Repeat(n, "[{\"title\": \"Nameless\", \"author\": [{}", ",{}",
                       "]}]\n");
       }},
      {"CSL-JSON tiny items", "csljson",
       [](std::size_t n) {
         return Repeat(n, "[{\"type\":\"a\"}", ",{\"type\":\"a\"}", "]\n");
       }},
      {"CSL-JSON empty items", "csljson",
       [](std::size_t n) { return Repeat(n, "[{\"title\":\"T\"}", ",{}", "]\n"); }},
      {"CSL-JSON warnings", "csljson",
       [](std::size_t n) { return Repeat(n, "[{\"title\":\"T\"}", ",\n0", "]\n"); }},
      {"CSL-JSON deep lists", "csljson",
       [](std::size_t n) {
         return Repeat(n, "[{\"title\":\"T\"}", ",[[[[[[[[[[[[[[[[0]]]]]]]]]]]]]]]]",
                       "]\n");
       }},
      {"MEDLINE many authors", "medline",
       [](std::size_t n) {
         return Repeat(n, "PMID- 1\nTI  - Many hands\n",
                       [](std::size_t i) { return "FAU - Author" + std::to_string(i) + ", Ann\nAU  - Author A\n"; },
                       "");
       }},
      {"MEDLINE tiny records", "medline",
       [](std::size_t n) { return Repeat(n, "", "PMID- 1\nTI  - T\n", ""); }},
      {"MEDLINE warnings", "medline",
       [](std::size_t n) { return Repeat(n, "PMID- 1\nTI  - T\n", "x\n", ""); }},
      {"MEDLINE continuation lines", "medline",
       [](std::size_t n) {
         return Repeat(n, "PMID- 1\nAB  - An abstract\n", "      and more words\n",
                       "");
       }},
      {"MEDLINE lone CRs", "medline",
       [](std::size_t n) { return Repeat(n, "PMID- 1\r", "TI  - T\r", ""); }},
      {"EndNote XML many authors", "endnotexml",
       [](std::size_t n) {
         return Repeat(n, "<xml><records><record><titles><title>Many hands</title></titles><contributors><authors>",
                       [](std::size_t i) {
                         return "<author><style>Author" + std::to_string(i) + ", A.</style></author>";
                       },
                       "</authors></contributors></record></records></xml>\n");
       }},
      {"EndNote XML records ended by \"</record >\"", "endnotexml",
       [](std::size_t n) {
         return Repeat(n, "<xml><records>",
                       "<record><titles><title>T</title></titles></record >",
                       "</records></xml>\n");
       }},
      {"EndNote XML attributes", "endnotexml",
       [](std::size_t n) {
         return Repeat(n, "<xml><records><record><titles><title", " a=\"x\"",
                       ">T</title></titles></record></records></xml>\n");
       }},
      {"EndNote XML tiny elements", "endnotexml",
       [](std::size_t n) {
         return Repeat(n, "<xml><records><record><titles><title>Tiny</title></titles>",
                       "x<a/>", "</record></records></xml>\n");
       }},
      {"EndNote XML tiny elements outside records", "endnotexml",
       [](std::size_t n) {
         return Repeat(n, "<xml><records><record><titles><title>T</title></titles></record>",
                       "<a/>", "</records></xml>\n");
       }},
      {"EndNote XML tiny records", "endnotexml",
       [](std::size_t n) {
         return Repeat(n, "<xml><records>", "<record/>", "</records></xml>\n");
       }},
      {"EndNote XML nested records", "endnotexml",
       [](std::size_t n) {
         // Records nested a thousand levels each, one after the other.
         const std::string record = "<record><titles><title>" + [] {
           std::string deep;
           for (int i = 0; i < 1000; ++i) deep += "<style>";
           deep += "x";
           for (int i = 0; i < 1000; ++i) deep += "</style>";
           return deep;
         }() + "</title></titles></record>";
         return Repeat(n, "<xml><records>", [&](std::size_t) { return record; }, "</records></xml>\n");
       }},
      {"EndNote XML warnings", "endnotexml",
       [](std::size_t n) {
         return Repeat(n, "<xml><records>",
                       "<record><authors>x</authors></record>\n",
                       "</records></xml>\n");
       }},
  };
  // clang-format on
  return shapes;
}

struct Run {
  bool ok = false;
  std::string why;  // when not ok
  double seconds = 0;
  std::size_t peak = 0;
};

// Runs torvel once on `input` in a child with a CPU limit, its output to a file.
Run RunOnce(const std::string& torvel, const fs::path& input, const char* from, const char* to, const fs::path& out,
            unsigned cpuSeconds, std::size_t inputBytes) {
  const pid_t pid = fork();
  if (pid < 0) return {false, "fork failed", 0, 0};
  if (pid == 0) {
    const rlimit cpu{cpuSeconds, cpuSeconds + 1};
    setrlimit(RLIMIT_CPU, &cpu);
    // Far above the bound checked below; it only keeps a runaway input from the whole machine.
    const rlim_t space = 16 * inputBytes + 2048 * kMiB;
    const rlimit as{space, space};
    setrlimit(RLIMIT_AS, &as);
    const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) _exit(126);
    execl(torvel.c_str(), torvel.c_str(), "-q", "--today", "2025-03-07", "--from", from, "--to", to, input.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return {false, "wait failed", 0, 0};
  Run run;
  run.seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  run.peak = static_cast<std::size_t>(usage.ru_maxrss) * 1024;
  if (WIFSIGNALED(status)) {
    run.why = WTERMSIG(status) == SIGXCPU ? "over its time" : "signal " + std::to_string(WTERMSIG(status));
  } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    run.why = "exit status " + std::to_string(WEXITSTATUS(status));
  } else {
    run.ok = true;
  }
  return run;
}

// The fastest of a few runs (two when a run is slow anyway); the highest peak.
Run Measure(const std::string& torvel, const fs::path& input, const char* from, const char* to, const fs::path& out,
            unsigned cpuSeconds, std::size_t inputBytes) {
  Run best;
  for (int i = 0; i < kRuns; ++i) {
    const Run run = RunOnce(torvel, input, from, to, out, cpuSeconds, inputBytes);
    if (!run.ok) return run;
    if (i == 0 || run.seconds < best.seconds) best.seconds = run.seconds;
    best.peak = std::max(best.peak, run.peak);
    best.ok = true;
    if (run.seconds > 1.0 && i > 0) break;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: torvel_complexity_check TORVEL_BINARY [--64] [SHAPE...]\n", stderr);
    return 2;
  }
  const std::string torvel = argv[1];
  std::vector<std::string_view> only(argv + 2, argv + argc);
  const auto longMode = std::find(only.begin(), only.end(), "--64");
  std::vector<std::size_t> sizes = {kMiB, 8 * kMiB};
  if (longMode != only.end()) {
    sizes.push_back(64 * kMiB);
    only.erase(longMode);
  }
  const fs::path dir = fs::temp_directory_path() / ("torvel-complexity-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const char* forms[] = {"text", "html", "rtf", "json"};

  std::printf("%-46s %-5s", "shape", "to");
  for (const std::size_t size : sizes) std::printf(" %6zu MB ms", size / kMiB);
  std::printf(" %7s %9s  %s\n", "growth", "peak MB", "result");
  int failures = 0;
  for (const Shape& shape : Shapes()) {
    if (!only.empty() && std::none_of(only.begin(), only.end(), [&](std::string_view o) {
          return std::string_view(shape.name).find(o) != std::string_view::npos;
        }))
      continue;
    std::vector<fs::path> paths;
    std::vector<std::size_t> bytes;
    for (const std::size_t size : sizes) {
      const std::string text = shape.make(size);
      paths.push_back(dir / ("input" + std::to_string(size / kMiB)));
      std::ofstream(paths.back(), std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
      bytes.push_back(text.size());
    }
    const fs::path out = dir / "out";
    bool shapeFailed = false;
    for (const char* to : forms) {
      std::printf("%-46s %-5s", shape.name, to);
      if (shapeFailed) {
        for (std::size_t k = 0; k < sizes.size(); ++k) std::printf(" %12s", "-");
        std::printf(" %7s %9s  %s\n", "-", "-", "skipped");
        continue;
      }
      std::string result = "ok";
      double growth = 0;
      std::size_t peak = 0;
      Run previous;
      std::size_t k = 0;
      for (; k < sizes.size() && result == "ok"; ++k) {
        // Linear work takes about as many times as long as the input is larger; far more is
        // cut short, within two minutes.
        const double ratio = k == 0 ? 1.0 : static_cast<double>(bytes[k]) / static_cast<double>(bytes[k - 1]);
        const double seconds = k == 0 ? 30.0 : std::clamp(20.0 * ratio * previous.seconds, 5.0, 120.0);
        const auto limit = static_cast<unsigned>(seconds);
        const Run run = Measure(torvel, paths[k], shape.from, to, out, limit, bytes[k]);
        std::printf(" %12.1f", run.seconds * 1000);
        const std::size_t bound = kMemoryFactor * bytes[k] + kMemorySlack;
        if (!run.ok) {
          result = std::to_string(sizes[k] / kMiB) + " MB: " + run.why;
        } else if (run.peak > bound) {
          result = std::to_string(sizes[k] / kMiB) + " MB: memory above " + std::to_string(bound / kMiB) + " MB";
        } else if (k > 0) {
          // Below a few milliseconds the clock's grain decides; a small run counts as 5 ms.
          const double perByte = run.seconds / static_cast<double>(bytes[k]);
          const double before = std::max(previous.seconds, 0.005) / static_cast<double>(bytes[k - 1]);
          growth = std::max(growth, perByte / before);
          const double allowed = sizes[k] > 8 * kMiB || shape.bigTable ? kMaxGrowthPastCaches : kMaxGrowth;
          if (perByte / before > allowed) result = "time per byte grows";
        }
        peak = run.peak;
        previous = run;
      }
      for (; k < sizes.size(); ++k) std::printf(" %12s", "-");
      const bool failed = result != "ok";
      failures += failed;
      shapeFailed = failed;
      std::printf(" %7.2f %9zu  %s\n", growth, peak / kMiB, result.c_str());
      std::fflush(stdout);
    }
  }
  fs::remove_all(dir);
  std::printf("%s\n", failures == 0 ? "all shapes linear" : (std::to_string(failures) + " failed").c_str());
  return failures == 0 ? 0 : 1;
}
