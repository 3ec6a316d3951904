// SPDX-License-Identifier: MIT
#pragma once
// The reference list's RTF document as one string, for tests, benchmarks and fuzzers; the
// product hands it on in blocks and never holds it whole.

#include <string>
#include <string_view>

#include "lists/reference_list.h"

namespace torvel::test {

/// Bytes appended to a string.
class StringOutput final : public ByteOutput {
 public:
  explicit StringOutput(std::string& bytes) : bytes_(bytes) {}
  void Write(std::string_view bytes) override { bytes_.append(bytes); }

 private:
  std::string& bytes_;
};

/// What `torvel` writes as RTF for `entries`.
inline std::string DocumentBytes(const EntryList& entries, const Today& today) {
  std::string bytes;
  StringOutput output(bytes);
  WriteReferenceList(entries, today, ListFormat::Rtf, output);
  return bytes;
}

}  // namespace torvel::test
