// SPDX-License-Identifier: MIT
#include "ui/window_rect.h"

#include <algorithm>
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

// The form's buttons: left 8, 136, 264, 372; widths 120, 120, 100, 120; 8 pixels after.
constexpr std::array<ButtonSpan, 4> kFormButtons = {{{8, 120}, {136, 120}, {264, 100}, {372, 120}}};
constexpr int kButtonRowWidth = 372 + 120 + 8;

// Panel, bevel and status bar, plus three lines of the list so it can still be scrolled.
constexpr int kMinClientHeight = 56 + 2 + 48 + 20;

}  // namespace

ScreenRect ComputeWindowRect(const ScreenRect& workArea) {
  ScreenRect r;
  r.width = std::max(SevenTenthsHalfEven(workArea.width), kMinWindowWidth);
  r.height = std::max(SevenTenthsHalfEven(workArea.height), kMinWindowHeight);
  // A window larger than the screen would put its title bar or status bar out of reach.
  r.width = std::min(r.width, std::max(workArea.width, 0));
  r.height = std::min(r.height, std::max(workArea.height, 0));
  // C++ division truncates toward zero, as the rule asks.
  r.left = workArea.left + (workArea.width - r.width) / 2;
  r.top = workArea.top + (workArea.height - r.height) / 2;
  return r;
}

ScreenSize ComputeMinimumClientSize(ScreenSize room) {
  return {std::clamp(room.width, 0, kButtonRowWidth), std::clamp(room.height, 0, kMinClientHeight)};
}

std::array<ButtonSpan, 4> ComputeButtonSpans(int panelWidth) {
  if (panelWidth >= kButtonRowWidth) return kFormButtons;
  std::array<ButtonSpan, 4> spans{};
  const int width = std::max(panelWidth, 0);
  for (std::size_t i = 0; i < spans.size(); ++i) {
    spans[i].left = kFormButtons[i].left * width / kButtonRowWidth;
    const int right = (kFormButtons[i].left + kFormButtons[i].width) * width / kButtonRowWidth;
    spans[i].width = right - spans[i].left;
  }
  return spans;
}

}  // namespace torvel::ui
