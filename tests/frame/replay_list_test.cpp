// The replay list: the rows of a page read from the saved replays, their
// texts, the page counter, the list picture and the stage splits with their
// weapon gauges, and their redraw after a display restore.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "frame/main_loop.h"
#include "frame/draw.h"
#include "frame/registry.h"
#include "frame/replay.h"
#include "frame/replay_file.h"
#include "frame/replay_list.h"
#include "platform/graphics.h"
#include "support/headless.h"
#include "support/replay_fixtures.h"
#include "tools/bmp_writer.h"

namespace {

class ReplayListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareHeadless();
    ASSERT_EQ(StartPreparedGame(), 0);
    ReplayState = -1;
    CurrentReplayPage = 0;
    std::memset(ReplayListRow, 0, sizeof ReplayListRow);
  }
  void TearDown() override {
    ReplayState = -1;
    CurrentReplayPage = 0;
    std::memset(StageBlockTable, 0, sizeof StageBlockTable);
    StopHeadlessGame();
  }
};

ReplayListRowRecord Row(int slot, const char *name, int ms, int date, int mode, int progress, int version) {
  ReplayListRowRecord row = {};
  row.Version = version;
  row.FrameCount = 10;
  row.DateCode = date;
  row.PlayTimeMs = ms;
  std::snprintf(row.Name, sizeof row.Name, "%s", name);
  row.CharacterMode = mode;
  row.Progress = progress;
  row.SlotNumber = slot;
  return row;
}

std::string Text(const ReplayListRowRecord &row) {
  char text[128];
  FormatReplayListRow(row, text, sizeof text);
  return text;
}

// Lit pixels of a picture in a rectangle.
int LitPixels(int image, int x1, int y1, int x2, int y2) {
  int w = 0, h = 0;
  uint32_t *pixels = GetImagePixels(image, &w, &h);
  int lit = 0;
  for (int y = y1; y < y2; y++) {
    for (int x = x1; x < x2; x++) lit += (pixels[y * w + x] & 0xFFFFFF) != 0;
  }
  return lit;
}

uint32_t ImagePixel(int image, int x, int y) {
  int w = 0, h = 0;
  uint32_t *pixels = GetImagePixels(image, &w, &h);
  return pixels[y * w + x] & 0xFFFFFF;
}

TEST_F(ReplayListTest, RowTextsKeepTheirColumnsForLongRunsAndNameEveryMode) {
  const int date = 2027 * 100000 + 3 * 1000 + 9 * 10;
  struct Case {
    ReplayListRowRecord row;
    const char *expected;
  } cases[] = {
      // 59 minutes 5.67 seconds; slot 3; neither story nor the second character.
      {Row(3, "ALICE", 59 * 60000 + 5670, date, 0, 0, 10502), "003 ALICE     59'05'67  27/03/09  ARCADE  v1.05c"},
      // 123 minutes: three minute digits and one blank less before them.
      {Row(0, "BOB", 123 * 60000 + 500, date, 0, 0x800, 10500), "usr BOB      123'00'50  27/03/09  STORY   v1.05a"},
      {Row(15, "CAROL", 1000, date, 1, 0, 10502), "015 CAROL     00'01'00  27/03/09  GR:ARC  v1.05c"},
      {Row(1, "DAVE", 1000, date, 1, 0x800, 10400), "001 DAVE      00'01'00  27/03/09  GR:STO  v1.04a"},
      // Mode 2 counts as the normal character's texts.
      {Row(2, "EVE", 0, date, 2, 0x800, 10502), "002 EVE       00'00'00  27/03/09  STORY   v1.05c"},
  };
  for (const Case &c : cases) EXPECT_EQ(Text(c.row), c.expected);
  ReplayListRowRecord empty = {};
  EXPECT_EQ(Text(empty), "");
}

TEST_F(ReplayListTest, PagesListSlotsFirstThenUserFilesAndRemoveTheScratchFile) {
  ASSERT_TRUE(WriteSlotReplay(0, MakeReplayFixture("ONE", 5, 1000)));
  ASSERT_TRUE(WriteSlotReplay(2, MakeReplayFixture("THREE", 7, 2000)));
  ASSERT_TRUE(WriteUserReplay("mine.rpy", MakeReplayFixture("MINE", 9, 3000)));
  ReplayFixture cut = MakeReplayFixture("CUT", 9, 3000);
  cut.CutTo = 20;  // the header itself is cut: nothing to list
  ASSERT_TRUE(WriteUserReplay("cut.rpy", cut));
  LoadReplayListPage(0, -1);
  EXPECT_FALSE(TestFileExists("temp_"));
  EXPECT_EQ(ReplayListRow[0].SlotNumber, 1);
  EXPECT_EQ(ReplayListRow[0].FrameCount, 5);
  EXPECT_EQ(ReplayListRow[1].SlotNumber, 3);
  EXPECT_STREQ(ReplayListRow[1].Name, "THREE   ");
  EXPECT_EQ(ReplayListRow[2].SlotNumber + ReplayListRow[3].SlotNumber, 0);
  EXPECT_EQ(ReplayListRow[2].FrameCount + ReplayListRow[3].FrameCount, 9);  // one of them is the cut file
  for (int i = 4; i < 15; i++) EXPECT_EQ(ReplayListRow[i].FrameCount, 0) << i;
  // Save mode lists the fifteen slots in place.
  LoadReplayListPage(-2, -1);
  EXPECT_FALSE(TestFileExists("temp_"));
  for (int i = 0; i < 15; i++) {
    EXPECT_EQ(ReplayListRow[i].SlotNumber, i + 1);
    EXPECT_EQ(ReplayListRow[i].FrameCount, i == 0 ? 5 : i == 2 ? 7 : 0) << i;
  }
}

TEST_F(ReplayListTest, AStoredNameWithoutTerminatorEndsAtItsEighthCharacter) {
  ReplayFixture f = MakeReplayFixture("ABCDEFGH", 3, 10);
  ASSERT_TRUE(WriteSlotReplay(0, f));
  LoadReplayListPage(-2, -1);
  EXPECT_STREQ(ReplayListRow[0].Name, "ABCDEFGH");
  EXPECT_EQ(ReplayListRow[0].Name[8], 0);
}

TEST_F(ReplayListTest, PageCounterShowsThePageAndTheLastPage) {
  char counter[32];
  FormatReplayPageCounter(counter, sizeof counter);
  EXPECT_STREQ(counter, "0 / 0");  // no "replay" folder at all
  for (int i = 0; i < 15; i++) ASSERT_TRUE(WriteSlotReplay(i, MakeReplayFixture("S", 1, 1)));
  for (int i = 0; i < 5; i++) ASSERT_TRUE(WriteUserReplay("u" + std::to_string(i) + ".rpy", MakeReplayFixture("U", 1, 1)));
  EXPECT_EQ(ListReplayFiles(0), 16);
  EXPECT_EQ(ListReplayFiles(1), 5);
  FormatReplayPageCounter(counter, sizeof counter);
  EXPECT_STREQ(counter, "0 / 1");
  CurrentReplayPage = 1;
  FormatReplayPageCounter(counter, sizeof counter);
  EXPECT_STREQ(counter, "1 / 1");
}

TEST_F(ReplayListTest, TheListPictureDrawsUsedRowsAndEmptySlotsOnlyInSaveMode) {
  ASSERT_TRUE(WriteSlotReplay(1, MakeReplayFixture("TWO", 5, 1000)));
  auto rowLit = [](int i) { return LitPixels(ScreenCapture, 104, 80 + 22 * i, 620, 80 + 22 * i + 20); };
  ClearScreen();  // no backdrop: the list stands on black
  ReplayState = 1;
  LoadReplayListPage(-2, -1);
  DrawReplayList();
  EXPECT_GT(rowLit(0), 0);  // "--- --------  --'--'--  ..."
  EXPECT_GT(rowLit(1), 0);
  EXPECT_EQ(LitPixels(ScreenCapture, 500, 440, 640, 460), 0);  // no counter in save mode
  ReplayState = -1;
  LoadReplayListPage(0, -1);
  ClearScreen();
  DrawReplayList();
  EXPECT_GT(rowLit(0), 0);  // the one replay moved up to row 0
  EXPECT_EQ(rowLit(1), 0);
  EXPECT_GT(LitPixels(ScreenCapture, 500, 440, 640, 460), 0);
}

TEST_F(ReplayListTest, SplitLinesCountStagesFromTheFirstBlocksProgress) {
  struct Case {
    uint32_t progress;
    int first;
  } cases[] = {{0, 1}, {0x1000, 0}, {0x2000 | 0xFF, 13}, {0x1000 | 0x3, 2}, {0x700, 1}, {0x800 | 0x10, 2}};
  for (const Case &c : cases) EXPECT_EQ(FirstSplitStage(c.progress), c.first) << c.progress;
  char line[64];
  FormatStageSplit(line, sizeof line, 5, 61234);
  EXPECT_STREQ(line, "Stage 5   01'01'23");
  FormatStageSplit(line, sizeof line, 12, 100 * 60000 + 2340);
  EXPECT_STREQ(line, "Stage 12 100'02'34");
}

TEST_F(ReplayListTest, LastBlockIndexesOnlyTheSeventeenBlocks) {
  const int cases[][2] = {{0, 0}, {5, 5}, {16, 16}, {40, 16}, {-3, 0}};
  for (const auto &c : cases) {
    ReplayListRow[2].LastBlock = c[0];
    EXPECT_EQ(ReplayListLastBlock(2), c[1]) << c[0];
  }
  EXPECT_EQ(ReplayListLastBlock(15), 0);
}

TEST_F(ReplayListTest, GaugesShowEachOwnedWeaponsEnergyToThePixel) {
  // Cells 30 x 30: weapon j at column j / 6 (156 apart), row j % 6.
  BmpPicture sheet = MakePicture(312, 180, 0);
  for (int j = 1; j <= 11; j++) FillPictureRect(sheet, j / 6 * 156, j % 6 * 30, 30, 30, CellColour(j / 6, j % 6));
  WriteBmpFile("data/graphic/system/menugauge.bmp", sheet);
  // The replay screen's entry loads the gauge sheet and makes the work screen.
  SetScene(SceneReplayScreen);
  RunPasses(1);
  ASSERT_NE(SceneSheet, -1);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Weapons 1, 6 and 11 owned in every block.
  const uint32_t owned = 0x1 | 0x20 | 0x400;
  const double energies[4][3] = {{28, 14, 0}, {nan, 40, -0.5}, {7, 21, 28}, {0, 0, 0}};
  for (int k = 0; k < 4; k++) {
    StageBlockTable[k].Progress = owned;
    StageBlockTable[k].TimeStamp = 5000 + 1000 * k;
    StageBlockTable[k].Energies[0] = energies[k][0];
    StageBlockTable[k].Energies[5] = energies[k][1];
    StageBlockTable[k].Energies[10] = energies[k][2];
  }
  ReplayListRow[4].LastBlock = 2;
  DrawStageSplits(4);
  const int weapons[3] = {1, 6, 11};
  for (int k = 0; k < 4; k++) {
    for (int w = 0; w < 3; w++) {
      int j = weapons[w];
      int x = 185 + 20 * (j - 1), y = 3 + 28 * k;
      uint32_t full = CellColour(j / 6, j % 6);
      if (k == 3) {  // past the last block: nothing
        EXPECT_EQ(LitPixels(WorkScreen, x, y, x + 20, y + 20), 0);
        continue;
      }
      double e = energies[k][w];
      e = !(e >= 0) ? 0 : e > 28 ? 28 : e;
      int lit = (int)(20 * e / 28);  // full-bright rows at the bottom of the box
      for (int dy = 0; dy < 20; dy++) {
        uint32_t p = ImagePixel(WorkScreen, x + 10, y + dy);
        if (dy >= 20 - lit) {
          EXPECT_EQ(p, full) << k << " " << j << " " << dy;
        } else {
          EXPECT_NE(p, full) << k << " " << j << " " << dy;
          EXPECT_NE(p, 0u) << k << " " << j << " " << dy;  // the dimmed icon
        }
      }
    }
    // A weapon not owned leaves its place empty.
    EXPECT_EQ(LitPixels(WorkScreen, 185 + 20, 3 + 28 * k, 185 + 40, 3 + 28 * k + 20), 0);
  }
  // The split texts stand at the left of each block's line.
  EXPECT_GT(LitPixels(WorkScreen, 5, 5, 180, 25), 0);
  EXPECT_GT(LitPixels(WorkScreen, 5, 5 + 56, 180, 25 + 56), 0);
  EXPECT_EQ(LitPixels(WorkScreen, 5, 5 + 84, 180, 25 + 84), 0);
}

TEST_F(ReplayListTest, ARestoreRedrawsTheListAndTheSplitsOfTheReplayScreen) {
  ASSERT_TRUE(WriteSlotReplay(0, MakeReplayFixture("ONE", 5, 1000)));
  // A backdrop without black: the list covers whatever stood on the screen.
  WriteBmpFile("data/graphic/system/replay01.bmp", MakePicture(640, 480, 0x203040));
  // The replay screen's entry (the load list) loads the backdrop.
  SetScene(SceneReplayScreen);
  RunPasses(1);
  ASSERT_NE(SceneBackdrop, -1);
  StageBlockTable[0].Progress = 0x3;
  StageBlockTable[1].TimeStamp = 70000;
  LoadReplayListPage(0, -1);
  ReplayListRow[0].LastBlock = 1;
  ReplayScreenEntry = 0;
  DrawReplayList();
  DrawStageSplits(0);
  auto snapshot = [](int image) {
    int w = 0, h = 0;
    uint32_t *p = GetImagePixels(image, &w, &h);
    return std::vector<uint32_t>(p, p + w * h);
  };
  auto wipe = [](int image) {
    int w = 0, h = 0;
    uint32_t *p = GetImagePixels(image, &w, &h);
    std::memset(p, 0, sizeof(uint32_t) * w * h);
  };
  std::vector<uint32_t> list = snapshot(ScreenCapture), splits = snapshot(WorkScreen);
  ASSERT_GT(LitPixels(ScreenCapture, 0, 0, 640, 480), 0);
  ASSERT_GT(LitPixels(WorkScreen, 0, 0, 640, 480), 0);
  SetScene(SceneReplayScreen);
  wipe(ScreenCapture);
  wipe(WorkScreen);
  OnGraphicsRestored();
  EXPECT_TRUE(snapshot(ScreenCapture) == list);
  EXPECT_TRUE(snapshot(WorkScreen) == splits);
  // Elsewhere the two pictures are left alone.
  SetScene(SceneTitle);
  wipe(ScreenCapture);
  OnGraphicsRestored();
  EXPECT_EQ(LitPixels(ScreenCapture, 0, 0, 640, 480), 0);
}

}  // namespace
