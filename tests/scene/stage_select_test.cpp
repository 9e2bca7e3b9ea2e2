// The stage select through the headless main loop: cursor moves, the choice
// of a stage, the all-beaten opening of the centre cell, the portrait slide
// and the scrolling, mirrored background read back pixel for pixel.
#include <gtest/gtest.h>

#include "frame/input.h"
#include "frame/pacing.h"
#include "scene/progress.h"
#include "scene/stage_select_scene.h"
#include "scene_test_util.h"
#include "stage/player.h"
#include "stage/run_reset.h"
#include "stage/stage_load.h"

namespace {

// One colour per background row, never black.
uint32_t RowColour(int row) { return 0x100000u * (uint32_t)(1 + row % 15) + 0x100u * (uint32_t)(row / 2) + 7u; }

class StageSelectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareHeadless();
    BmpPicture background = MakePicture(640, 480);
    for (int y = 0; y < 480; y++) FillPictureRect(background, 0, y, 640, 1, RowColour(y));
    WriteBmpFile("data/graphic/system/select_bg.bmp", background);
    WriteBmpFile("data/graphic/system/select.bmp", MakeCellSheet(327, 318, 109, 106));
    for (int stage = 2; stage <= 10; stage++) {
      char path[64];
      std::snprintf(path, sizeof path, "data/graphic/select/chara%03d.bmp", stage);
      WriteSolidPicture(path, 512, 512, 0x102030u * (uint32_t)stage);
    }
    ASSERT_EQ(StartPreparedGame(), 0);
    RunPasses(1);
    ResetWeaponTable();
  }
  void TearDown() override {
    ReleaseAllKeys();
    StopHeadlessGame();
    ResetWeaponTable();
  }
  void EnterSelect() {
    SetScene(SceneStageSelect);
    PreviousScene = -1;
    RunHeld({});
  }
  void Press(const std::vector<int> &keys) {
    RunHeld(keys);
    RunHeld({});
  }
};

TEST_F(StageSelectTest, IndexToStage) {
  const int stages[11][2] = {{-1, 0}, {0, 2}, {1, 3}, {2, 4}, {3, 5}, {4, 10},
                             {5, 6},  {6, 7}, {7, 8}, {8, 9}, {9, 0}};
  for (const auto &c : stages) EXPECT_EQ(ConvertSelectIndexToStage(c[0]), c[1]) << c[0];
}

TEST_F(StageSelectTest, CursorMovesWrapInTheRowAndTheColumnAndApplyInTheOrderLeftRightUpDown) {
  struct Case {
    int From;
    std::vector<int> Keys;
    int To;
  };
  const Case cases[] = {
      {4, {KEY_LEFT}, 3},           {3, {KEY_LEFT}, 5},          {5, {KEY_RIGHT}, 3},
      {1, {KEY_UP}, 7},             {7, {KEY_DOWN}, 1},          {0, {KEY_LEFT, KEY_UP}, 8},
      {4, {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN}, 4},           {6, {KEY_RIGHT, KEY_DOWN}, 1},
  };
  for (const Case &c : cases) {
    EnterSelect();
    RunHeld({}, 3);
    SelectCursor = c.From;
    SelectBlink = 9;
    int portraitX = SelectPortraitX;
    RunHeld(c.Keys);
    EXPECT_EQ(SelectCursor, c.To) << c.From;
    EXPECT_EQ(SelectBlink, 1) << c.From;
    if (c.To != c.From) {
      EXPECT_EQ(SelectPortrait, ConvertSelectIndexToStage(c.To) - 2);
      EXPECT_EQ(SelectPortraitX, 212 + 15);
    } else {
      EXPECT_EQ(SelectPortraitX, portraitX + 15 > 512 ? 512 : portraitX + 15);
    }
    RunHeld({});
  }
}

TEST_F(StageSelectTest, StartOnAnOpenBossCellChoosesItsStageAndOnABeatenCellDoesNothing) {
  UnpackProgressFlags(1 << 1);  // stage 3's boss beaten, as a password restores it
  EnterSelect();
  RunHeld({}, 2);
  SelectCursor = 1;
  StageNumber = 0;
  Press({KEY_RETURN});
  EXPECT_EQ(CurrentScene, SceneStageSelect);
  EXPECT_EQ(StageNumber, 0);
  SelectCursor = 4;  // the centre: closed
  Press({KEY_RETURN});
  EXPECT_EQ(CurrentScene, SceneStageSelect);
  SelectCursor = 8;
  RunHeld({KEY_RETURN});
  EXPECT_EQ(StageNumber, 9);
  EXPECT_EQ(CurrentScene, SceneBossIntro);
  EXPECT_EQ(SelectPortraitX, 512);
  EXPECT_EQ(ScenePicturePath(&SceneBackdrop), "");  // resources unloaded after the frame
}

TEST_F(StageSelectTest, WithAllEightBeatenItFlashesWhiteIgnoresInputAndOpensOnlyTheCentre) {
  UnpackProgressFlags(0xFF);  // the eight stage weapons, as a password restores them
  SetScene(SceneStageSelect);
  PreviousScene = -1;
  for (int frame = 0; frame <= 22; frame++) {
    // SelectFrame before this frame's increment is `frame`.
    RunHeld(frame % 2 == 1 && frame < 21 ? std::vector<int>{KEY_RETURN, KEY_LEFT} : std::vector<int>{});
    bool white = frame >= 1 && frame <= 21 && frame % 5 == 1;
    EXPECT_EQ(BackBufferPixel(600, 5) == 0xFFFFFF, white) << frame;
    if (frame <= 20) {
      EXPECT_EQ(SelectCursor, 4) << frame;
      EXPECT_EQ(CurrentScene, SceneStageSelect) << frame;
    }
    if (frame <= 21) { EXPECT_EQ(SelectPortraitX, 212) << frame; }
  }
  EXPECT_EQ(ScenePicturePath(&SelectPortraits[0]), "data/graphic/select/chara010.bmp");
  EXPECT_EQ(ScenePicturePath(&SelectPortraits[1]), "");
  RunHeld({});
  SelectCursor = 0;
  Press({KEY_RETURN});  // a beaten boss
  EXPECT_EQ(CurrentScene, SceneStageSelect);
  SelectCursor = 4;
  RunHeld({KEY_RETURN});
  EXPECT_EQ(StageNumber, 10);
  EXPECT_EQ(CurrentScene, SceneCastleMap);
}

// With all eight beaten the centre cell is open from the first frame, so
// its portrait (chara010) shows at x 640 - 212 = 428 at alpha 0.1 while the
// cell picture still shows closed: each channel d + (s - d) × 25 / 255,
// truncated toward zero (25 = trunc(0.1 × 255)).
TEST_F(StageSelectTest, WithAllEightBeatenTheCentrePortraitShowsFaintlyFromTheFirstFrames) {
  UnpackProgressFlags(0xFF);
  SetScene(SceneStageSelect);
  PreviousScene = -1;
  const uint32_t portrait = 0x102030u * 10;
  for (int frame = 0; frame <= 20; frame++) {
    RunHeld({});
    if (frame < 2 || frame % 5 == 1) continue;  // the entry's transition and the white flashes
    int p = 2 * ((frame + 1) % 240);
    uint32_t under = RowColour((p + 239) % 480), expected = 0;
    for (int shift : {16, 8, 0}) {
      int d = (under >> shift) & 0xFF, c = (portrait >> shift) & 0xFF;
      expected |= (uint32_t)(d + (c - d) * 25 / 255) << shift;
    }
    EXPECT_EQ(BackBufferPixel(600, 240), expected) << frame;
    EXPECT_EQ(BackBufferPixel(427, 240), RowColour((p + 239) % 480)) << frame;  // left of the portrait
    EXPECT_EQ(BackBufferPixel(6 + 116 + 50, 69 + 118 + 50), CellColour(1, 1)) << frame;  // the cell still closed
  }
}

TEST_F(StageSelectTest, ThePortraitSlidesInFrom212To512By15) {
  EnterSelect();
  RunHeld({});
  Press({KEY_LEFT});  // cell 3, stage 5: 212 + 15 after the move frame
  EXPECT_EQ(SelectPortrait, 3);
  EXPECT_EQ(SelectPortraitX, 242);
  RunHeld({}, 18);
  EXPECT_EQ(SelectPortraitX, 512);
  // Drawn at x 640 - 512 = 128 at full alpha from source row 32.
  EXPECT_EQ(BackBufferPixel(600, 5), 0x102030u * 5);
}

TEST_F(StageSelectTest, TheRightPartScrollsAndItsLowerHalfIsTheUpperWindowUpsideDown) {
  EnterSelect();
  for (int start : {0, 119, 200, 239, 479}) {
    SelectFrame = start;
    RunHeld({});
    int p = 2 * ((start + 1) % 240);
    for (int y = 0; y < 480; y++) {
      int row = y < 240 ? (p + y) % 480 : (p + 239 - (y - 240)) % 480;
      ASSERT_EQ(BackBufferPixel(600, y), RowColour(row)) << "start " << start << " y " << y;
      ASSERT_EQ(BackBufferPixel(360, y), RowColour(row)) << "start " << start << " y " << y;
    }
    ASSERT_EQ(BackBufferPixel(359, 5), RowColour(5));
  }
}

TEST_F(StageSelectTest, CellsShowTheBackgroundWhenOpenAndTheSheetWhenBeaten) {
  UnpackProgressFlags(1 << 5);  // stage 7: cell 6 (column 0, row 2)
  EnterSelect();
  RunHeld({});
  SelectBlink = 15;  // cursor hidden
  RunHeld({});
  // Cell 0 open: the background at the same place.
  EXPECT_EQ(BackBufferPixel(50, 100), RowColour(100));
  // Cell 6 beaten: sheet cell (0, 2); the centre closed: sheet cell (1, 1).
  EXPECT_EQ(BackBufferPixel(6 + 50, 69 + 236 + 50), CellColour(0, 2));
  EXPECT_EQ(BackBufferPixel(6 + 116 + 50, 69 + 118 + 50), CellColour(1, 1));
}

}  // namespace
