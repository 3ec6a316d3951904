// SPDX-License-Identifier: MIT
// torvel_complexity_check: runs torvel on inputs of one pathological shape each, at 1 MB and
// 8 MB, in every output form, and fails when the time per byte more than doubles from the
// small input to the large one (a sign of work that grows faster than the input) or when
// the peak memory passes 8 times the input plus 64 MB.
//
// Usage: torvel_complexity_check TORVEL_BINARY [SHAPE...]   (SHAPE: part of a shape's name)

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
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
constexpr std::size_t kSmall = kMiB, kLarge = 8 * kMiB;
constexpr double kMaxGrowth = 2.0;  // of the time per byte from kSmall to kLarge
constexpr std::size_t kMemoryFactor = 8, kMemorySlack = 64 * kMiB;
constexpr int kRuns = 3;  // the fastest of these counts

struct Shape {
  const char* name;
  const char* from;  // --from
  // Appends units to the input until it holds at least `bytes` bytes.
  std::function<std::string(std::size_t bytes)> make;
};

// `head`, then `unit(i)` for i = 0, 1, ... until `bytes` is reached, then `tail`.
std::string Repeat(std::size_t bytes, std::string_view head, const std::function<std::string(std::size_t)>& unit,
                   std::string_view tail) {
  std::string s(head);
  for (std::size_t i = 0; s.size() + tail.size() < bytes; ++i) s += unit(i);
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
       }},
      {"BibTeX string redefined from itself", "bibtex",
       [](std::size_t n) {
         return Repeat(n, "@string{s = {}}\n", [](std::size_t) { return std::string("@string{s = s # {xy}}\n"); },
                       "@misc{k, title = s}\n");
       }},
      {"RIS tiny entries", "ris", [](std::size_t n) { return Repeat(n, "", [](std::size_t) { return std::string("TY  - @a{}\n"); }, ""); }},
      {"BibTeX tiny entries", "bibtex",
       [](std::size_t n) { return Repeat(n, "", [](std::size_t) { return std::string("TY  - @a{}\n"); }, ""); }},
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
         return Repeat(n, "TY  - JOUR\nTI  - A title\n", [](std::size_t) { return std::string("   and more words\n"); },
                       "ER  - \n");
       }},
  };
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

// The fastest of a few runs (one when a run is slow anyway); the highest peak.
Run Measure(const std::string& torvel, const fs::path& input, const char* from, const char* to, const fs::path& out,
            unsigned cpuSeconds, std::size_t inputBytes) {
  Run best;
  for (int i = 0; i < kRuns; ++i) {
    const Run run = RunOnce(torvel, input, from, to, out, cpuSeconds, inputBytes);
    if (!run.ok) return run;
    if (i == 0 || run.seconds < best.seconds) best.seconds = run.seconds;
    best.peak = std::max(best.peak, run.peak);
    best.ok = true;
    if (run.seconds > 1.0) break;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: torvel_complexity_check TORVEL_BINARY [SHAPE...]\n", stderr);
    return 2;
  }
  const std::string torvel = argv[1];
  const std::vector<std::string_view> only(argv + 2, argv + argc);
  const fs::path dir = fs::temp_directory_path() / ("torvel-complexity-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const char* forms[] = {"text", "html", "rtf", "json"};

  std::printf("%-46s %-5s %9s %9s %7s %9s  %s\n", "shape", "to", "1 MB ms", "8 MB ms", "growth", "peak MB", "result");
  int failures = 0;
  for (const Shape& shape : Shapes()) {
    if (!only.empty() &&
        std::none_of(only.begin(), only.end(), [&](std::string_view o) { return std::string_view(shape.name).find(o) != std::string_view::npos; }))
      continue;
    const fs::path small = dir / "small", large = dir / "large", out = dir / "out";
    std::size_t sizes[2] = {};
    for (const auto& [path, bytes, size] : {std::tuple{small, kSmall, &sizes[0]}, std::tuple{large, kLarge, &sizes[1]}}) {
      const std::string text = shape.make(bytes);
      std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
      *size = text.size();
    }
    bool shapeFailed = false;
    for (const char* to : forms) {
      if (shapeFailed) {
        std::printf("%-46s %-5s %9s %9s %7s %9s  %s\n", shape.name, to, "-", "-", "-", "-", "skipped");
        continue;
      }
      const Run one = Measure(torvel, small, shape.from, to, out, 30, sizes[0]);
      Run eight;
      if (one.ok) {
        // Linear work takes about 8 times as long; far more is cut short, within a minute.
        const auto limit = static_cast<unsigned>(std::clamp(20.0 * kLarge / kSmall * one.seconds, 5.0, 60.0));
        eight = Measure(torvel, large, shape.from, to, out, limit, sizes[1]);
      }
      const double perByte1 = one.seconds / static_cast<double>(sizes[0]);
      const double perByte8 = eight.seconds / static_cast<double>(sizes[1]);
      // Below a few milliseconds the clock's grain decides; the small run counts as 5 ms.
      const double growth = perByte8 / std::max(perByte1, 0.005 / static_cast<double>(sizes[0]));
      const std::size_t bound = kMemoryFactor * sizes[1] + kMemorySlack;
      std::string result = "ok";
      if (!one.ok) {
        result = "1 MB: " + one.why;
      } else if (!eight.ok) {
        result = "8 MB: " + eight.why;
      } else if (growth > kMaxGrowth) {
        result = "time per byte grows";
      } else if (eight.peak > bound) {
        result = "memory above " + std::to_string(bound / kMiB) + " MB";
      }
      const bool failed = result != "ok";
      failures += failed;
      shapeFailed = failed;
      std::printf("%-46s %-5s %9.1f %9.1f %7.2f %9zu  %s\n", shape.name, to, one.seconds * 1000, eight.seconds * 1000,
                  one.ok && eight.ok ? growth : 0.0, eight.peak / kMiB, result.c_str());
      std::fflush(stdout);
    }
  }
  fs::remove_all(dir);
  std::printf("%s\n", failures == 0 ? "all shapes linear" : (std::to_string(failures) + " failed").c_str());
  return failures == 0 ? 0 : 1;
}
