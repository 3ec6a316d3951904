// SPDX-License-Identifier: MIT
#pragma once
// Where the main window opens: a pure function of the primary screen's work area.

namespace torvel::ui {

/// A rectangle in screen pixels: left, top, width, height.
struct ScreenRect {
  int left = 0, top = 0, width = 0, height = 0;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

/// The window's smallest opening size, frame included.
inline constexpr int kMinWindowWidth = 900;
inline constexpr int kMinWindowHeight = 560;

/// Seven tenths of `workArea` (halves to even), at least 900 x 560, centred with halves
/// truncated toward zero (so left and top go negative on a small screen). The size is the
/// outer size, frame included.
ScreenRect ComputeWindowRect(const ScreenRect& workArea);

}  // namespace torvel::ui
