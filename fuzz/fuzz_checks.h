// SPDX-License-Identifier: MIT
#pragma once
// Invariant checks that several fuzz targets share.

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string_view>

#include "readers/bibtex_encoding.h"
#include "records/entry.h"
#include "text/error.h"
#include "text/utf8.h"

namespace torvel::fuzz {

/// Stops the run with the broken invariant named, so that libFuzzer keeps the input.
inline void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

/// Runs `read` (ReadRIS or ReadBibTeX) over a list that still holds an earlier read. It may
/// fail only on bytes that do not decode (as UTF-8, or from the `encoding` that a BibTeX file
/// declares), with the decoding message and the list emptied; otherwise its count is the
/// list's. Returns whether it read.
template <class Read>
bool ReadChecked(std::string_view bytes, EntryList& list, Read read, const std::string& encoding = {}) {
  list.Append().AddField(u"XX", u"left over from an earlier read");
  bool wellFormed = true;
  try {
    DecodeText(bytes, encoding);
  } catch (const Error&) {
    wellFormed = false;
  }
  try {
    const int count = read(bytes, list);
    Check(wellFormed, "bytes that do not decode accepted");
    Check(count >= 0 && static_cast<std::size_t>(count) == list.Count(), "count differs from the list");
    return true;
  } catch (const Error& e) {
    Check(!wellFormed, "error on bytes that decode");
    Check(std::string_view(e.what()) == kDecodeErrorMessage, "wrong decoding error message");
    Check(list.Count() == 0, "entries left after a failed read");
    return false;
  }
}

/// Every entry opens with TY, every stored tag is trimmed and upper-cased, and the lookups
/// agree with what is stored; `eachField(tag, value)` adds a reader's own checks.
template <class EachField>
void CheckEntries(const EntryList& list, EachField eachField) {
  for (const TRisEntry& entry : list) {
    std::size_t k = 0;
    std::map<Text, std::size_t> values;  // per tag, as stored
    entry.ForEachField([&](TextView tag, TextView value) {
      Check(tag == TrimView(tag), "tag not trimmed");
      Check(tag == UpperAscii(tag), "tag not upper-cased");
      Check(k > 0 || tag == u"TY", "entry does not open with TY");
      eachField(tag, value);
      ++values[Text(tag)];
      ++k;
    });
    Check(k > 0, "entry without TY");
    for (const auto& [tag, n] : values) {
      const auto many = entry.GetMany(tag);
      Check(entry.CountOf(tag) == n && many.size() == n, "CountOf or GetMany miss stored values");
      Check(entry.GetOne(tag) == many.front(), "GetOne is not the first of GetMany");
    }
  }
}

}  // namespace torvel::fuzz
