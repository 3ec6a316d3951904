// SPDX-License-Identifier: MIT
#pragma once
// Invariant checks that several fuzz targets share.

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "readers/bibliography.h"
#include "readers/decoding.h"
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

/// Calls f(line) for every line of `text` (a string or a text view), each ended by CR LF, LF
/// or CR as the readers end them; a line end at the very end makes no further line.
template <class View, class F>
void ForEachLine(View text, F f) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    f(text.substr(start, end - start));
    start = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
  }
}

/// What a read of fuzzed bytes may fail with.
struct ReadExpectations {
  std::string_view language = {};  ///< "JSON" or "XML": a file named "fuzz" that is not valid one
  bool otherEncodings = false;     ///< the file may name an encoding of its own, and refuse `encoding`
  std::string encoding = {};       ///< the code page the bytes are decoded from; empty for UTF-8
};

/// Runs `read` over a list that still holds an earlier read. It may fail only with the
/// decoding message, on bytes that do not decode (as UTF-8 or from `encoding`) unless
/// `otherEncodings`, or, when `language` is given, with the message of a file named "fuzz"
/// that is not valid `language`; a failure leaves the list empty. Otherwise the count is the
/// list's. Returns whether it read.
template <class Read>
bool ReadChecked(std::string_view bytes, EntryList& list, Read read, const ReadExpectations& expect = {}) {
  list.Append().AddField(u"XX", u"left over from an earlier read");
  bool wellFormed = true;
  try {
    DecodeText(bytes, expect.encoding);
  } catch (const Error&) {
    wellFormed = false;
  }
  try {
    const int count = read(bytes, list);
    Check(wellFormed || expect.otherEncodings, "bytes that do not decode accepted");
    Check(count >= 0 && static_cast<std::size_t>(count) == list.Count(), "count differs from the list");
    return true;
  } catch (const Error& e) {
    const std::string_view message = e.what();
    const std::string syntax = "\"fuzz\" is not valid " + std::string(expect.language) + ": ";
    if (message == kDecodeErrorMessage) {
      Check(!wellFormed || expect.otherEncodings, "decoding error on bytes that decode");
    } else if (expect.otherEncodings && message.starts_with("\"fuzz\" declares the encoding")) {
      Check(!expect.encoding.empty(), "a declared encoding refused with no code page chosen");
    } else {
      Check(!expect.language.empty() && message.starts_with(syntax) && message.ends_with(").") &&
                e.Detail().starts_with("fuzz:"),
            "wrong error message");
    }
    Check(list.Count() == 0, "entries left after a failed read");
    return false;
  }
}

/// The code page the readers are told to read in the second read of each input: it maps all
/// but five bytes.
inline const std::string kChosenCodePage = "windows-1252";

/// Reads `bytes` as `kind` through the dispatcher, from kChosenCodePage.
inline int ReadFromCodePage(InputKind kind, std::string_view bytes, EntryList& list) {
  return ReadBibliography(bytes, "fuzz", list, {.kind = kind, .encoding = kChosenCodePage}).count;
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
