// Chip-transparency files that claim far more than they hold: the reader
// stops at the end of the file, and a grid with no columns reads nothing
// however many rows it claims (it never walks billions of empty rows).
#include <gtest/gtest.h>

#include <ctime>

#include "stage_test_util.h"

namespace {

TEST(TransparencyLimits, ClaimedSizesBeyondTheFileAreReadQuickly) {
  struct Case {
    const char *What;
    int32_t Columns, Rows;
    int FirstCell;  // grid[0][0] afterwards
  } cases[] = {
      {"no columns, two billion rows", 0, 2147483647, 1},
      {"negative columns, two billion rows", -5, 2147483647, 1},
      {"two billion columns, one value", 2147483647, 1, 0},
      {"one column, two billion rows, two values", 1, 2147483647, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.What);
    EnterFreshStageRun();
    ASSERT_EQ(0, WriteIntsFile(TransparencyFilePath(3), {c.Columns, c.Rows, 0, 0}));
    std::clock_t start = std::clock();
    LoadChipTransparency(3);
    double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
    EXPECT_LT(seconds, 0.5);
    EXPECT_EQ(ChipTransparencyColumns, c.Columns > 0 ? c.Columns : 0);
    EXPECT_EQ(ChipTransparencyRows, c.Rows);
    EXPECT_EQ(ChipTransparencyGrid[0][0], c.FirstCell);
    EXPECT_EQ(ChipTransparencyGrid[99][99], 1) << "cells the file does not reach stay 1";
  }
}

}  // namespace
