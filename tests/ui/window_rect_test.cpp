// SPDX-License-Identifier: MIT
#include "ui/window_rect.h"

#include <gtest/gtest.h>

namespace torvel::ui {
namespace {

// Each row checks a window of seven tenths of the work area, centred in it, but never smaller than
// 900 by 560 unless the work area itself is smaller. For example, 1920 by 1040 gives 1344 by 728
// at (288, 156).
TEST(WindowRect, SevenTenthsCentredWithMinimums) {
  struct Row {
    const char* label;
    ScreenRect workArea;
    ScreenRect expected;
  };
  // The halves of .5 round to even: 1375 times 0.7 is 962.5 and gives 962, while 1365 gives 955.5
  // and so 956. The centring offset adds the work area's own left and top, as in 60 + (1860 -
  // 1302) / 2 = 339, and an odd difference drops its half, so (1001 - 900) / 2 gives 50.
  static const Row rows[] = {
      {"full HD work area", {0, 0, 1920, 1040}, {288, 156, 1344, 728}},
      {"below both minimums", {0, 0, 1200, 760}, {150, 100, 900, 560}},
      {"narrower than the minimum: as wide as the work area", {0, 0, 800, 600}, {0, 20, 800, 560}},
      {"odd narrow width kept whole", {0, 0, 799, 600}, {0, 20, 799, 560}},
      {"full HD at 200 % with a panel", {0, 0, 960, 510}, {30, 0, 900, 510}},
      {"smaller than both minimums, offset", {10, 20, 400, 300}, {10, 20, 400, 300}},
      {"half goes down to even", {0, 0, 1375, 1040}, {206, 156, 962, 728}},
      {"half goes up to even", {0, 0, 1365, 1040}, {204, 156, 956, 728}},
      {"height half to even", {0, 0, 1920, 1025}, {288, 153, 1344, 718}},
      {"work area offset by a task bar", {60, 30, 1860, 1050}, {339, 187, 1302, 735}},
      {"odd difference drops its fraction", {0, 0, 1001, 801}, {50, 120, 900, 561}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const ScreenRect r = ComputeWindowRect(row.workArea);
    EXPECT_EQ(r.left, row.expected.left);
    EXPECT_EQ(r.top, row.expected.top);
    EXPECT_EQ(r.width, row.expected.width);
    EXPECT_EQ(r.height, row.expected.height);
  }
}

// The minimum client size is 500 by 126, cut down to the room where the room is smaller.
TEST(WindowRect, MinimumClientSizeShowsTheButtonsWhereThereIsRoom) {
  struct Row {
    const char* label;
    ScreenSize room;
    ScreenSize expected;
  };
  static const Row rows[] = {
      {"large screen", {1900, 1000}, {500, 126}},
      {"full HD at 200 %", {950, 480}, {500, 126}},
      {"tiny screen", {390, 100}, {390, 100}},
      {"no screen", {0, 0}, {0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(ComputeMinimumClientSize(row.room), row.expected);
  }
}

TEST(WindowRect, ButtonsKeepTheirPlacesOrShrinkToFit) {
  struct Row {
    const char* label;
    int panelWidth;
    std::array<ButtonSpan, 4> expected;
  };
  // At full width the row ends at 372 + 120 = 492, within 500. Below 500 each span scales down, so
  // 400 gives four fifths: 120 becomes 96.
  static const Row rows[] = {
      {"wide panel", 1200, {{{8, 120}, {136, 120}, {264, 100}, {372, 120}}}},
      {"exactly the row", 500, {{{8, 120}, {136, 120}, {264, 100}, {372, 120}}}},
      {"four fifths", 400, {{{6, 96}, {108, 96}, {211, 80}, {297, 96}}}},
      {"nothing", 0, {{{0, 0}, {0, 0}, {0, 0}, {0, 0}}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const std::array<ButtonSpan, 4> spans = ComputeButtonSpans(row.panelWidth);
    EXPECT_EQ(spans, row.expected);
    // This holds for every row, the empty panel included.
    EXPECT_LE(spans[3].left + spans[3].width, row.panelWidth) << "the last button is cut off";
  }
}

}  // namespace
}  // namespace torvel::ui
