// SPDX-License-Identifier: MIT
#pragma once
// Where the main window opens and how small it may get: pure functions of the work area.

#include <array>

namespace torvel::ui {

/// A rectangle in screen pixels: left, top, width, height.
struct ScreenRect {
  int left = 0, top = 0, width = 0, height = 0;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

/// The window's smallest opening size, frame included, where the work area has room for it.
inline constexpr int kMinWindowWidth = 900;
inline constexpr int kMinWindowHeight = 560;

/// Seven tenths of `workArea` (halves to even), at least 900 x 560, but never more than the
/// work area itself; centred with halves truncated toward zero. The size is the outer size,
/// frame included.
ScreenRect ComputeWindowRect(const ScreenRect& workArea);

/// A width and height in pixels.
struct ScreenSize {
  int width = 0, height = 0;
  friend bool operator==(const ScreenSize&, const ScreenSize&) = default;
};

/// The smallest client area that shows the whole button row, the bevel, a few lines of the
/// list and the status bar, shrunk to `room` (the work area less the window frame).
ScreenSize ComputeMinimumClientSize(ScreenSize room);

/// Left and width of one button on the top panel.
struct ButtonSpan {
  int left = 0, width = 0;
  friend bool operator==(const ButtonSpan&, const ButtonSpan&) = default;
};

/// The four buttons' places on a panel `panelWidth` wide: the form's own places when it is
/// wide enough for them, else the same row scaled down to fit, so every button stays visible.
std::array<ButtonSpan, 4> ComputeButtonSpans(int panelWidth);

}  // namespace torvel::ui
