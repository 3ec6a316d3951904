// SPDX-License-Identifier: MIT
#pragma once
// What the reader tests share: entries as text to compare at a glance, and failed reads.

#include <gtest/gtest.h>

#include <string>

#include "records/entry.h"
#include "support/test_support.h"
#include "text/error.h"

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

/// The message of `read(list)` on a list that holds an earlier entry, which a failure must
/// leave empty; "no error" when it does not fail.
template <class Read>
std::string FailureOf(Read read) {
  EntryList list;
  list.Append().AddField(u"TY", u"JOUR");
  try {
    read(list);
  } catch (const Error& e) {
    EXPECT_EQ(list.Count(), 0u);
    return e.what();
  }
  return "no error";
}

}  // namespace torvel::test
