// SPDX-License-Identifier: MIT
#include "lists/records_json.h"

#include <cstdio>
#include <map>

namespace torvel {

namespace {

void AppendJsonString(std::string& out, TextView s) {
  out += '"';
  const std::string utf8 = ToUtf8(s);
  for (const unsigned char c : utf8) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

}  // namespace

void WriteRecordsJson(const EntryList& entries, ByteOutput& output) {
  std::string out = "[";
  ByteBuffer buffer(out, &output);
  bool firstEntry = true;
  for (const auto& entry : entries) {
    // Sorted by their UTF-8 bytes, that is by code point.
    std::map<std::string, std::vector<TextView>> tags;
    // A tag read more than once keeps all its values, in the order ForEachField gives them.
    entry.ForEachField([&](TextView key, TextView value) { tags[ToUtf8(key)].push_back(value); });
    out += firstEntry ? "\n  {" : ",\n  {";
    firstEntry = false;
    bool firstTag = true;
    for (const auto& [key, values] : tags) {
      out += firstTag ? "" : ", ";
      firstTag = false;
      AppendJsonString(out, FromUtf8(key));
      out += ": [";
      for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += ", ";
        AppendJsonString(out, values[i]);
      }
      out += ']';
    }
    out += '}';
    // Checked only after each whole entry, so blocks are handed on between entries.
    buffer.FlushIfFull();
  }
  // An empty list gives "[]" with no line break inside.
  out += firstEntry ? "]\n" : "\n]\n";
  buffer.Flush();
}

}  // namespace torvel
