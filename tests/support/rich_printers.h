// SPDX-License-Identifier: MIT
#pragma once
// Readable failure messages for RichDocument comparisons, and a short way to build one.

#include <ostream>
#include <string>
#include <vector>

#include "richtext/rich_document.h"
#include "support/test_support.h"

namespace torvel {

inline void PrintTo(const RunFormat& f, std::ostream* os) {
  *os << (f.bold ? "b" : "") << (f.italic ? "i" : "") << (f.underline ? "u" : "") << " f" << f.font << " fs"
      << f.halfPoints;
}

inline void PrintTo(const Run& run, std::ostream* os) {
  *os << '[';
  PrintTo(run.format, os);
  *os << " \"" << test::U8(run.text) << "\"]";
}

inline void PrintTo(const RichDocument& doc, std::ostream* os) {
  *os << "deff" << doc.defaultFont << " fonts{";
  for (const auto& f : doc.fonts) *os << " " << f.number << ":\"" << test::U8(f.name) << '"';
  *os << " }";
  for (const auto& p : doc.paragraphs) {
    *os << "\n  para:";
    for (const auto& r : p.runs) {
      *os << ' ';
      PrintTo(r, os);
    }
  }
}

namespace test {

/// A run from UTF-8 text.
inline Run R(const std::string& utf8, RunFormat format = {}) { return Run{FromUtf8(utf8), format}; }

// clang-format off
inline RunFormat Bold(RunFormat f = {}) { f.bold = true; return f; }
inline RunFormat Italic(RunFormat f = {}) { f.italic = true; return f; }
inline RunFormat Underline(RunFormat f = {}) { f.underline = true; return f; }
// clang-format on

}  // namespace test
}  // namespace torvel
