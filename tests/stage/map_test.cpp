/*
 * Tests the stage map's cell access and its chip transparency grid: cells outside the loaded map
 * read zero and ignore writes, pixel positions map to cells by truncation, stored attributes are
 * normalised, medium probes look at water and ladders, and a transparency file is loaded per chip
 * sheet. Each test builds a StageDescription, writes and loads it with WriteAndLoadStage, then
 * queries the map functions and globals such as StageMap, Camera and the ChipTransparency values.
 * The fixture runs EnterFreshStageRun before every test, so each load starts from that state.
 */
#include <gtest/gtest.h>

#include "stage/geometry.h"
#include "stage/map.h"
#include "stage_test_util.h"

namespace {

struct MapTest : ::testing::Test {
  // The tests change shared globals such as Camera.Y and StageAllWater, so each one first enters a
  // fresh stage run.
  void SetUp() override { EnterFreshStageRun(); }
};

TEST_F(MapTest, CellsOutsideTheMapReadZeroAndIgnoreWrites) {
  StageDescription stage;
  stage.Rows = {"####", "#..#", "####"};
  ASSERT_EQ(0, WriteAndLoadStage(stage));
  ASSERT_EQ(4, StageMap.Width);
  ASSERT_EQ(3, StageMap.Height);

  // The pairs are (row, column): row 3 and column 4 lie just past the 3-row, 4-column map; the
  // rest are negative or far off.
  const int outside[][2] = {{-1, 0}, {3, 0}, {0, 4}, {0, -1}, {-100000, -100000}};
  for (const auto &cell : outside) {
    EXPECT_EQ(-1, IsCellInMap(cell[0], cell[1]));
    EXPECT_EQ(0, GetAttributeCell(cell[0], cell[1]));
    EXPECT_EQ(-1, SetAttributeCell(cell[0], cell[1], 7));
    // These setters return nothing to check here; the spare-row and spare-column checks below show
    // they wrote nothing.
    SetObjectCell(cell[0], cell[1], 7);
    SetSpawnFlagCell(cell[0], cell[1], 7);
  }
  // The spare row and column of every layer stay 0.
  EXPECT_EQ(0, StageMap.AttributeLayer[3][0]);
  EXPECT_EQ(0, StageMap.AttributeLayer[0][4]);
  EXPECT_EQ(0, StageMap.ObjectLayer[3][4]);

  // Inside the map the setter returns 0 and the value reads back.
  EXPECT_EQ(0, SetAttributeCell(1, 1, 9));
  EXPECT_EQ(9, GetAttributeCell(1, 1));
  SetSpawnFlagCell(1, 2, 1);
  EXPECT_EQ(1, GetSpawnFlagCell(1, 2));
}

TEST_F(MapTest, NoLayersAfterTheRunResetMeansEverythingReadsZero) {
  StageDescription stage;
  stage.Rows = {"###"};
  ASSERT_EQ(0, WriteAndLoadStage(stage));
  // After the reset, even (0, 0) counts as outside the map. The width and height fall back to 22
  // by 17, not the 3 by 1 just loaded.
  ResetStageRun();
  EXPECT_EQ(0, StageMap.LayersAllocated);
  EXPECT_EQ(-1, IsCellInMap(0, 0));
  EXPECT_EQ(0, GetAttributeCell(0, 0));
  EXPECT_EQ(-1, SetAttributeCell(0, 0, 1));
  EXPECT_EQ(22, StageMap.Width);
  EXPECT_EQ(17, StageMap.Height);
}

TEST_F(MapTest, PixelsLeftOfZeroStillLieInCellZero) {
  StageDescription stage;
  stage.Rows = {"#."};
  ASSERT_EQ(0, WriteAndLoadStage(stage));
  // Truncation toward zero: x -31..-1 is column 0, not column -1.
  EXPECT_EQ(1, GetAttributeAtBoxCentre(-31, 0, 0, 1, 0, 1));
  EXPECT_EQ(1, GetAttributeAtBoxCentre(-1, 0, 0, 1, 0, 1));
  // x 32 lands in column 1, the '.' cell, so it reads 0 where the '#' in column 0 reads 1.
  EXPECT_EQ(0, GetAttributeAtBoxCentre(32, 0, 0, 1, 0, 1));
}

TEST_F(MapTest, NormalisedAttributeDropsOnlyTheListedCameraStops) {
  const int cases[][2] = {{100, 0},   {101, 1},   {105, 5},     {107, 7},     {108, 108}, {109, 9},
                          {110, 110}, {116, 16},  {120, 20},    {121, 21},    {122, 122}, {123, 123},
                          {1103, 1103}, {1109, 1109}, {-1, -1}, {3, 3}};
  StageDescription stage;
  stage.Rows = {std::string(16, '.')};
  // Each case is stored in row 0, one column per case, so cases[i] sits in column i.
  for (int i = 0; i < 16; i++) stage.Attributes.push_back({0, i, cases[i][0]});
  ASSERT_EQ(0, WriteAndLoadStage(stage));
  for (int i = 0; i < 16; i++) EXPECT_EQ(cases[i][1], GetNormalisedAttribute(0, i)) << "stored " << cases[i][0];
  // A cell with no stored attribute reads 0.
  EXPECT_EQ(0, GetNormalisedAttribute(5, 5));
}

TEST_F(MapTest, ProbeMediumFollowsSurfacesLaddersAndStageWater) {
  StageDescription stage;
  stage.Rows = {
      "W.......",
      "........",
      "HHW.~...",
      "........",
  };
  // The attributes are (row, column, value); the cells they sit on are chosen so that water,
  // ladder and plain cells neighbour them.
  stage.Attributes = {{1, 0, 105}, {3, 0, 123}, {3, 1, 1009}, {3, 2, 1023}};
  stage.ChipsOverlay = {{1, 5, -100003}, {1, 6, -90003}};
  ASSERT_EQ(0, WriteAndLoadStage(stage));

  EXPECT_EQ(9, ProbeMedium(1, 0, 0, 0, 0));  // 105 under water reads the water
  EXPECT_EQ(9, ProbeMedium(2, 1, 0, 0, 0));  // ladder between ladder and water
  EXPECT_EQ(0, ProbeMedium(2, 4, 0, 0, 0));  // surface without surfaces
  EXPECT_EQ(9, ProbeMedium(2, 4, 0, 0, 1));
  EXPECT_EQ(0, ProbeMedium(3, 0, 0, 0, 0));  // 123
  EXPECT_EQ(9, ProbeMedium(3, 0, 0, 0, 1));
  EXPECT_EQ(1009, ProbeMedium(3, 1, 0, 0, 0));
  EXPECT_EQ(9, ProbeMedium(3, 1, 1, 0, 0));
  EXPECT_EQ(0, ProbeMedium(3, 2, 0, 0, 0));
  EXPECT_EQ(1009, ProbeMedium(3, 2, 0, 0, 1));

  // The overlay probe looks only at the overlay chip's family value.
  EXPECT_EQ(9, ProbeMedium(1, 5, 0, 1, 0));
  EXPECT_EQ(0, ProbeMedium(1, 6, 0, 1, 0));
  EXPECT_EQ(0, ProbeMedium(0, 0, 0, 1, 0));

  // With the whole stage marked as water, the plain cell (1, 3) probes as 9, while the 1009 cell
  // still answers as it did before.
  StageAllWater = 1;
  EXPECT_EQ(9, ProbeMedium(1, 3, 0, 0, 0));
  EXPECT_EQ(1009, ProbeMedium(3, 1, 0, 0, 0));
  EXPECT_EQ(9, ProbeMedium(3, 1, 1, 0, 0));
}

TEST_F(MapTest, ProbeMediumAboveOrBelowTheViewAnswersForTheEdgeRow) {
  StageDescription stage;
  stage.Rows.assign(20, "....");
  stage.Rows[0] = "W...";
  stage.Rows[14] = ".W..";
  ASSERT_EQ(0, WriteAndLoadStage(stage));
  // With the camera at 0, row -5 is answered by row 0, which holds water.
  Camera.Y = 0;
  EXPECT_EQ(9, ProbeMedium(-5, 0, 0, 0, 0));
  EXPECT_EQ(9, ProbeMedium(19, 1, 0, 0, 0));  // (480 - 0) / 32 - 1 = row 14
  Camera.Y = -64;                             // view starts at row 2
  // Row 0 is now above the view, so it is answered by row 2. Row 2 has no water, which hides row
  // 0's 'W'.
  EXPECT_EQ(0, ProbeMedium(0, 0, 0, 0, 0));
}

TEST_F(MapTest, ChipCodesOutsideTheTransparencyGridReadAsNoChip) {
  StageDescription stage;
  stage.Rows = {"....."};
  stage.ChipSheet = 7;
  // Codes split into a sheet row (the ten-thousands) and a column; for example, 80003 is row 8,
  // column 3, and 10 is row 0, column 10.
  stage.ChipsBack = {{0, 0, 80003}, {0, 1, 70009}, {0, 2, 10}, {0, 3, -10001}};
  stage.ChipsFront = {{0, 0, 80003}};
  ASSERT_EQ(0, WriteAndLoadStage(stage));
  // No transparency file: every code is valid.
  EXPECT_EQ(0, ChipTransparencyColumns);
  EXPECT_EQ(80003, GetChipBackCell(0, 0));
  EXPECT_EQ(0, IsValidChipCode(123456789));

  // This is an all-'0' grid of 10 columns by 8 rows for sheet 7. Once it is loaded, codes whose
  // row or column falls outside it read as no chip.
  std::vector<std::string> grid(8, std::string(10, '0'));
  ASSERT_EQ(0, WriteTransparencyFile(TransparencyFilePath(7), 10, 8, grid));
  LoadChipTransparency(7);
  EXPECT_EQ(10, ChipTransparencyColumns);
  EXPECT_EQ(8, ChipTransparencyRows);
  EXPECT_EQ(0, GetChipBackCell(0, 0));       // sheet row 8
  EXPECT_EQ(0, GetChipFrontCell(0, 0));
  EXPECT_EQ(70009, GetChipBackCell(0, 1));
  EXPECT_EQ(0, GetChipBackCell(0, 2));       // sheet column 10
  EXPECT_EQ(-10001, GetChipBackCell(0, 3));  // animated chips pass
  EXPECT_EQ(9, SplitCellCode(70009, 0));
  EXPECT_EQ(7, SplitCellCode(70009, 1));
}

TEST_F(MapTest, OversizedTransparencyFileStaysInsideTheGrid) {
  // 120 columns and 3 rows: the extra columns are read past, not stored.
  std::vector<std::string> grid = {std::string(100, '0') + std::string(20, '1'), std::string(120, '0'),
                                   "1" + std::string(119, '0')};
  ASSERT_EQ(0, WriteTransparencyFile(TransparencyFilePath(3), 120, 3, grid));
  LoadChipTransparency(3);
  EXPECT_EQ(120, ChipTransparencyColumns);
  EXPECT_EQ(3, ChipTransparencyRows);
  // The grid keeps at most 100 columns, so column 99 is the last one stored. The twenty '1's after
  // it are dropped.
  EXPECT_EQ(0, ChipTransparencyGrid[0][99]);
  EXPECT_EQ(0, ChipTransparencyGrid[1][0]);  // rows stay aligned after the skipped values
  EXPECT_EQ(1, ChipTransparencyGrid[2][0]);
  EXPECT_EQ(1, ChipTransparencyGrid[3][0]);  // unfilled cells are see-through

  // 150 rows of 2 columns: rows past 99 are read past.
  std::vector<std::string> tall(150, "00");
  ASSERT_EQ(0, WriteTransparencyFile(TransparencyFilePath(4), 2, 150, tall));
  LoadChipTransparency(4);
  EXPECT_EQ(150, ChipTransparencyRows);
  EXPECT_EQ(0, ChipTransparencyGrid[99][1]);

  // A truncated file keeps what it had and stops.
  ASSERT_EQ(0, WriteIntsFile(TransparencyFilePath(5), {50, 50, 0, 0}));
  LoadChipTransparency(5);
  EXPECT_EQ(0, ChipTransparencyGrid[0][1]);
  EXPECT_EQ(1, ChipTransparencyGrid[0][2]);

  // Animated or out-of-grid front chips never index the grid.
  EXPECT_EQ(1, IsChipSeeThrough(-10001));
  EXPECT_EQ(1, IsChipSeeThrough(-2147483647 - 1));
  EXPECT_EQ(1, IsChipSeeThrough(1230456));
  // Code 1 is sheet row 0, column 1, which sheet 5's file set to 0. Code 2 is column 2, left
  // unfilled, so it reads 1.
  EXPECT_EQ(0, IsChipSeeThrough(1));
  EXPECT_EQ(1, IsChipSeeThrough(2));
}

TEST_F(MapTest, MissingTransparencyFileMeansNoGrid) {
  // These stale sizes show that a missing file resets both dimensions to 0, after which any code
  // reads as see-through.
  ChipTransparencyColumns = 5;
  ChipTransparencyRows = 5;
  LoadChipTransparency(42);
  EXPECT_EQ(0, ChipTransparencyColumns);
  EXPECT_EQ(0, ChipTransparencyRows);
  EXPECT_EQ(1, IsChipSeeThrough(10001));
}

}  // namespace
