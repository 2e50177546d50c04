// The notice type drop-down's height: a row per type plus one, at most half the screen.

#include <gtest/gtest.h>

#include "QV_News_Notice/Controller/Notice/Notice_DropDown.h"

TEST(NoticeDropDown, HeightGrowsPerTypeUpToHalfTheScreen) {
  struct Case {
    std::size_t types;
    double screen, height;
  } cases[] = {{5, 568, 180}, {20, 568, 284}, {0, 568, 30}, {9, 600, 300}};  // 9 types reach half exactly
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Notice_DropDown::openHeight(c.types, c.screen), c.height) << c.types;
}
