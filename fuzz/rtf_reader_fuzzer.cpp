// SPDX-License-Identifier: MIT
// Fuzzes ReadRtf. Beyond not crashing, a document read must hold no empty runs, no two
// neighbouring runs of one format, and must come back unchanged through WriteRtf and ReadRtf.

#include <cstdint>
#include <string_view>

#include "fuzz_checks.h"
#include "lists/render.h"
#include "richtext/rtf_reader.h"
#include "richtext/rtf_writer.h"

namespace {

using torvel::fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace torvel;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto doc = ReadRtf(bytes);
  if (!doc) {
    Check(bytes.substr(0, 5) != "{\\rtf", "RTF input refused");
    return 0;
  }
  for (const auto& para : doc->paragraphs) {
    for (std::size_t k = 0; k < para.runs.size(); ++k) {
      Check(!para.runs[k].text.empty(), "empty run");
      Check(k == 0 || !(para.runs[k].format == para.runs[k - 1].format), "runs not merged");
    }
  }
  const std::string written = WriteRtf(*doc);
  const auto again = ReadRtf(written);
  Check(again.has_value(), "written document not RTF");
  Check(*again == *doc, "round trip changed the document");
  Check(WriteRtf(*again) == written, "second write differs");
  RenderPlainText(*doc);
  RenderHtml(*doc);
  return 0;
}
