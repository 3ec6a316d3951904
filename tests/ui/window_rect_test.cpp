// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "ui/window_rect.h"

namespace torvel::ui {
namespace {

TEST(WindowRect, SevenTenthsCentredWithMinimums) {
  struct Row {
    const char* label;
    ScreenRect workArea;
    ScreenRect expected;
  };
  static const Row rows[] = {
      {"full HD work area", {0, 0, 1920, 1040}, {288, 156, 1344, 728}},
      {"below both minimums", {0, 0, 1200, 760}, {150, 100, 900, 560}},
      {"smaller than the window: negative left", {0, 0, 800, 600}, {-50, 20, 900, 560}},
      {"odd negative half truncates toward zero", {0, 0, 799, 600}, {-50, 20, 900, 560}},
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

}  // namespace
}  // namespace torvel::ui
