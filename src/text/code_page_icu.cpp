// SPDX-License-Identifier: MIT
// The code page converters of a build with ICU.
#include <unicode/ucnv.h>

#include <cstring>

#include "text/code_page.h"

namespace torvel {

namespace {

// Wraps an owned ICU converter that turns bytes of a named code page into UTF-16 appended to a
// Text. Open sets the converter to stop at the first unmappable byte, so Decode fails instead of
// substituting. Decode grows the output and retries while ICU reports overflow.
class IcuDecoder final : public CodePageDecoder {
 public:
  explicit IcuDecoder(UConverter* c) : c_(c) {}
  ~IcuDecoder() override { ucnv_close(c_); }
  IcuDecoder(const IcuDecoder&) = delete;
  IcuDecoder& operator=(const IcuDecoder&) = delete;

  bool IsUtf8() const override {
    UErrorCode err = U_ZERO_ERROR;
    return std::strcmp(ucnv_getName(c_, &err), "UTF-8") == 0;
  }

  bool Decode(std::string_view bytes, bool flush, Text& out, std::size_t* failedAt) override {
    const char* source = bytes.data();
    const char* const end = source + bytes.size();
    for (;;) {
      const std::size_t at = out.size();
      // Room for one unit per remaining byte plus slack; a fuller result loops again.
      out.resize(at + static_cast<std::size_t>(end - source) + 16);
      char16_t* target = out.data() + at;
      UErrorCode err = U_ZERO_ERROR;
      ucnv_toUnicode(c_, &target, out.data() + out.size(), &source, end, nullptr, flush, &err);
      // Trims to what ICU wrote, so a retry appends after it.
      out.resize(static_cast<std::size_t>(target - out.data()));
      if (err == U_BUFFER_OVERFLOW_ERROR) continue;
      if (U_FAILURE(err) && failedAt != nullptr) {
        // The converter stops after the bytes it could not map.
        char invalid[32];
        int8_t length = sizeof invalid;
        UErrorCode ignored = U_ZERO_ERROR;
        ucnv_getInvalidChars(c_, invalid, &length, &ignored);
        // Source has passed the invalid bytes, so 10 consumed with 2 invalid reports offset 8.
        const auto consumed = static_cast<std::size_t>(source - bytes.data());
        *failedAt = consumed >= static_cast<std::size_t>(length) ? consumed - static_cast<std::size_t>(length) : 0;
      }
      return U_SUCCESS(err);
    }
  }

 private:
  UConverter* c_;
};

}  // namespace

std::unique_ptr<CodePageDecoder> CodePageDecoder::Open(const std::string& name) {
  // An empty name would open ICU's default converter.
  if (name.empty()) return nullptr;
  UErrorCode err = U_ZERO_ERROR;
  UConverter* c = ucnv_open(name.c_str(), &err);
  if (U_FAILURE(err)) return nullptr;
  // Owned before the callback is set, so a failure there still closes the converter.
  auto decoder = std::make_unique<IcuDecoder>(c);
  ucnv_setToUCallBack(c, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
  return U_SUCCESS(err) ? std::move(decoder) : nullptr;
}

void SetExternalCodePages(const ExternalCodePages&) {}

}  // namespace torvel
