// SPDX-License-Identifier: MIT
#pragma once
// Entries as text that a test can compare at a glance.

#include <string>

#include "records/entry.h"
#include "support/test_support.h"

namespace torvel::test {

/// One line per entry: every stored value as KEY=[raw value], in the order stored.
inline std::string Dump(const EntryList& list) {
  std::string out;
  for (const auto& entry : list) {
    std::string line;
    entry.ForEachField([&](TextView key, TextView value) {
      if (!line.empty()) line += ' ';
      line += U8(key) + "=[" + U8(value) + "]";
    });
    out += line + "\n";
  }
  return out;
}

}  // namespace torvel::test
