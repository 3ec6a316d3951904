// SPDX-License-Identifier: MIT
#pragma once
// Example files: cases that read as documentation, each an input and its expected output.
//
// A case opens with a line "## heading", optionally ending in "[key value, key value]"
// (attributes such as the reference number). Its input lines follow, then a line holding
// "." alone, then the expected lines, up to the next heading or the end of the file.
// Empty lines that open or end a section are dropped. A line may end in "⏎", which is
// removed: it marks where the line ends, so a line that must end in a blank ends in "⏎",
// a lone "⏎" is an empty line that counts, and a line ending in a blank without it is an
// error (editors strip such blanks unseen). Text before the first heading is commentary.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace torvel::test {

struct Case {
  std::string file;     ///< the path the file was read from
  int line = 0;         ///< line of the heading, from 1
  std::string heading;  ///< without "## " and the attributes
  std::map<std::string, std::string> attributes;
  std::string input;  ///< the input lines, each followed by "\n"
  std::vector<std::string> expectedLines;

  /// The expected lines joined by `lineEnd`, with nothing after the last line.
  std::string Expected(std::string_view lineEnd = "\n") const;
  /// The attribute's value, or `fallback` when the heading does not give it.
  std::string Attribute(const std::string& key, const std::string& fallback = "") const;
};

/// Every case of the file, in order; a malformed file or line adds a test failure that
/// names the file and line. Use `testing::ScopedTrace t(c.file.c_str(), c.line, c.heading)`.
std::vector<Case> ReadCases(const std::string& path);

}  // namespace torvel::test
