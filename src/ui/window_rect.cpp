// SPDX-License-Identifier: MIT
#include "ui/window_rect.h"

#include <cstdint>

namespace torvel::ui {

namespace {

// Seven tenths in integers: 0.7 has no exact binary form, so 1375 * 0.7 in floating point
// lands just under 962.5 and would miss the tie that must go to the even 962.
int SevenTenthsHalfEven(int n) {
  const std::int64_t scaled = std::int64_t{n} * 7;
  std::int64_t q = scaled / 10;
  std::int64_t r = scaled % 10;
  if (r < 0) {  // floor division, so the remainder is always 0..9
    q -= 1;
    r += 10;
  }
  if (r > 5 || (r == 5 && q % 2 != 0)) q += 1;
  return static_cast<int>(q);
}

}  // namespace

ScreenRect ComputeWindowRect(const ScreenRect& workArea) {
  ScreenRect r;
  r.width = SevenTenthsHalfEven(workArea.width);
  if (r.width < kMinWindowWidth) r.width = kMinWindowWidth;
  r.height = SevenTenthsHalfEven(workArea.height);
  if (r.height < kMinWindowHeight) r.height = kMinWindowHeight;
  // C++ division truncates toward zero, which is the rule for the negative halves too.
  r.left = workArea.left + (workArea.width - r.width) / 2;
  r.top = workArea.top + (workArea.height - r.height) / 2;
  return r;
}

}  // namespace torvel::ui
