// SPDX-License-Identifier: MIT
// The code page converters of a build without ICU: those its embedder hands in.
#include "text/code_page.h"

namespace torvel {

namespace {

// Set by SetExternalCodePages; until then every pointer is null, so Open returns null for any
// name.
ExternalCodePages pages;

class ExternalDecoder final : public CodePageDecoder {
 public:
  explicit ExternalDecoder(std::size_t handle) : handle_(handle) {}
  // Each decoder closes its handle once on destruction; copying is deleted so no handle is closed
  // twice.
  ~ExternalDecoder() override { pages.close(handle_); }
  ExternalDecoder(const ExternalDecoder&) = delete;
  ExternalDecoder& operator=(const ExternalDecoder&) = delete;

  bool IsUtf8() const override { return pages.isUtf8(handle_); }

  bool Decode(std::string_view bytes, bool flush, Text& out, std::size_t* failedAt) override {
    std::size_t at = 0;
    // The position goes through a local, so callers that pass no pointer still get a valid call.
    const bool ok = pages.decode(handle_, bytes, flush, out, at);
    if (!ok && failedAt != nullptr) *failedAt = at;
    return ok;
  }

 private:
  std::size_t handle_;
};

}  // namespace

std::unique_ptr<CodePageDecoder> CodePageDecoder::Open(const std::string& name) {
  if (name.empty() || pages.open == nullptr) return nullptr;
  const std::size_t handle = pages.open(name);
  // Zero is open's answer for an unknown name.
  if (handle == 0) return nullptr;
  return std::make_unique<ExternalDecoder>(handle);
}

void SetExternalCodePages(const ExternalCodePages& external) { pages = external; }

}  // namespace torvel
