// SPDX-License-Identifier: MIT
#pragma once
// Helpers shared by the test suites: UTF-8 views of texts, fixture files.

#include <ostream>
#include <string>
#include <string_view>

#include "text/text.h"

namespace torvel::test {

/// The UTF-8 form of a Text, for EXPECT_EQ messages that read as text.
std::string U8(TextView s);

/// A row of a table of cases: a text in and the text expected out.
struct TextCase {
  const char* label;
  Text input;
  Text expected;
};

/// Contents of a file, read as bytes; fails the test when it cannot be read.
std::string ReadFixture(const std::string& path);

/// The whole file at `path`, read through the product's InputFile. Throws its FileError.
std::string ReadWholeFile(const std::string& path);

/// Replaces the file at `path` with `bytes` through the product's AtomicFileWriter.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace torvel::test
