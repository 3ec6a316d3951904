// SPDX-License-Identifier: MIT
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "text/file.h"

namespace torvel::test {

std::string U8(TextView s) { return ToUtf8(s); }

std::string ReadFixture(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string ReadWholeFile(const std::string& path) {
  InputFile file(path);
  std::string bytes;
  // One byte more than the size, so the end of the file shows without growing the buffer.
  bytes.resize(file.Size() ? static_cast<std::size_t>(*file.Size()) + 1 : 65536);
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) bytes.resize(bytes.size() * 2);
    const std::size_t n = file.Read(bytes.data() + used, bytes.size() - used);
    if (n == 0) break;
    used += n;
  }
  bytes.resize(used);
  return bytes;
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
  AtomicFileWriter writer(path);
  writer.Write(bytes);
  writer.Commit();
}

}  // namespace torvel::test
