// SPDX-License-Identifier: MIT
#include "support/cases.h"

#include <gtest/gtest.h>

#include <fstream>

namespace torvel::test {

namespace {

// Compared as bytes, so the case file must hold the mark in UTF-8.
constexpr std::string_view kEndMark = "\xE2\x8F\x8E";  // ⏎
constexpr std::string_view kHeading = "## ";
constexpr std::string_view kSeparator = ".";

// Only space and tab count as blanks here.
bool EndsWithBlank(std::string_view s) { return !s.empty() && (s.back() == ' ' || s.back() == '\t'); }

void DropTrailingEmptyLines(std::vector<std::string>& lines, std::vector<bool>& marked) {
  // Stops at an empty line that was marked, so a closing "⏎" line survives; the two vectors stay
  // the same length.
  while (!lines.empty() && lines.back().empty() && !marked.back()) {
    lines.pop_back();
    marked.pop_back();
  }
}

// "Title [number 3, today 2025-03-07]" gives the title and the two attributes.
void SplitHeading(std::string_view text, Case& c) {
  // rfind takes the last " [", so a bracket earlier in the title stays in the heading. When the
  // text is empty, npos short-circuits before text.back() is read.
  const auto open = text.rfind(" [");
  if (open == std::string_view::npos || text.back() != ']') {
    c.heading = text;
    return;
  }
  c.heading = text.substr(0, open);
  // Drops the " [" before and the "]" after: "T [number 3]" gives "number 3".
  std::string_view attrs = text.substr(open + 2, text.size() - open - 3);
  while (!attrs.empty()) {
    const auto comma = attrs.find(',');
    std::string_view item = attrs.substr(0, comma);
    // Without a comma this item is the last, and the emptied attrs ends the loop.
    attrs = comma == std::string_view::npos ? std::string_view() : attrs.substr(comma + 1);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    const auto space = item.find(' ');
    if (space == std::string_view::npos) {
      // A key without a value maps to "". A repeated key keeps its last value, since the map is
      // assigned.
      c.attributes[std::string(item)] = "";
    } else {
      c.attributes[std::string(item.substr(0, space))] = std::string(item.substr(space + 1));
    }
  }
}

}  // namespace

std::string Case::Expected(std::string_view lineEnd) const {
  std::string out;
  for (std::size_t i = 0; i < expectedLines.size(); ++i) {
    // No separator after the last line; no lines give "".
    if (i) out += lineEnd;
    out += expectedLines[i];
  }
  return out;
}

std::string Case::Attribute(const std::string& key, const std::string& fallback) const {
  const auto it = attributes.find(key);
  return it == attributes.end() ? fallback : it->second;
}

std::vector<Case> ReadCases(const std::string& path) {
  std::vector<Case> cases;
  std::ifstream in(path, std::ios::binary);
  // The failure is recorded and an empty list returned, so the caller's loop runs no cases.
  if (!in) {
    ADD_FAILURE() << "cannot read the case file " << path;
    return cases;
  }
  enum class Section { Commentary, Input, Expected } section = Section::Commentary;
  std::vector<std::string> inputLines, expectedLines;
  std::vector<bool> inputMarked, expectedMarked;

  // Closes the current case. A case still in its input section has no "." line: it is reported at
  // its heading but keeps its input.
  auto finish = [&] {
    if (section == Section::Commentary) return;
    Case& c = cases.back();
    if (section == Section::Input) {
      ADD_FAILURE_AT(path.c_str(), c.line) << "case \"" << c.heading << "\" has no \".\" line";
    }
    DropTrailingEmptyLines(inputLines, inputMarked);
    DropTrailingEmptyLines(expectedLines, expectedMarked);
    // Every input line, the last included, is followed by "\n".
    for (const auto& l : inputLines) c.input += l + "\n";
    c.expectedLines = std::move(expectedLines);
    // The vectors are reused for the next case; expectedLines is moved from and must be cleared
    // before reuse.
    inputLines.clear();
    expectedLines.clear();
    inputMarked.clear();
    expectedMarked.clear();
  };

  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // Drops a CR so files with CRLF line ends read the same as LF ones.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string_view view = line;
    // Checked first in every section, so a "## " line always starts a new case, even among
    // expected lines.
    if (view.substr(0, kHeading.size()) == kHeading) {
      finish();
      Case& c = cases.emplace_back();
      c.file = path;
      c.line = number;
      SplitHeading(view.substr(kHeading.size()), c);
      section = Section::Input;
      continue;
    }
    if (section == Section::Commentary) continue;
    // "." separates only in the input section; among expected lines it is content.
    if (section == Section::Input && view == kSeparator) {
      section = Section::Expected;
      continue;
    }
    // A line shorter than the mark cannot hold it.
    const bool marked = view.size() >= kEndMark.size() && view.substr(view.size() - kEndMark.size()) == kEndMark;
    if (marked) {
      view.remove_suffix(kEndMark.size());
    } else if (EndsWithBlank(view)) {
      ADD_FAILURE_AT(path.c_str(), number) << "line ends in a blank: end it with \"⏎\"";
    }
    auto& lines = section == Section::Input ? inputLines : expectedLines;
    auto& marks = section == Section::Input ? inputMarked : expectedMarked;
    // Leading empty lines separate the heading from the section; they are not content.
    if (lines.empty() && view.empty() && !marked) continue;
    lines.emplace_back(view);
    marks.push_back(marked);
  }
  // The loop only finishes a case when a new heading arrives, so the last case is closed here.
  finish();
  if (cases.empty()) ADD_FAILURE() << "no cases in " << path;
  return cases;
}

}  // namespace torvel::test
