// The title scene through the headless main loop: its random draws, the menu
// input rules, the help line, the row scaling, the start of a run and the
// end of the program.
#include <gtest/gtest.h>

#include <cstring>

#include "frame/character_mode.h"
#include "frame/draw.h"
#include "frame/input.h"
#include "frame/pacing.h"
#include "frame/random.h"
#include "frame/replay.h"
#include "platform/system.h"
#include "scene/logo_scene.h"
#include "scene/progress.h"
#include "scene/talk.h"
#include "scene/title_scene.h"
#include "scene_test_util.h"
#include "stage/player.h"

namespace {

class TitleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareHeadless();
    WriteSolidPicture("data/graphic/title/title_menu.bmp", 128, 144, 0x4080C0);
    ASSERT_EQ(StartPreparedGame(), 0);
    RunPasses(1);
  }
  void TearDown() override {
    ReleaseAllKeys();
    SwitchCharacterMode(0, CharacterMode);
    StopHeadlessGame();
    CharacterChoice = 0;
    ReplayState = -1;
  }
  // Enters the title and runs its entry frame.
  void EnterTitle() {
    SetScene(SceneTitle);
    PreviousScene = -1;
    RunHeld({});
  }
  // Runs frames until the menu takes input (TitleIntroCounter 50).
  void EnterMenu() {
    EnterTitle();
    RunHeld({}, 49);
    ASSERT_EQ(TitleIntroCounter, 50);
  }
  void Press(int key) {
    RunHeld({key});
    RunHeld({});
  }
};

TEST_F(TitleTest, EntryDraws168RandomNumbersForThePetalsOnlyForTheNormalCharacter) {
  for (int mode : {0, 1, 2}) {
    CharacterChoice = mode;
    uint32_t before = RandomDrawCount;
    EnterTitle();
    EXPECT_EQ(RandomDrawCount - before, mode == 0 ? 168u : 0u) << mode;
    before = RandomDrawCount;
    RunHeld({}, 3);
    EXPECT_EQ(RandomDrawCount - before, 0u) << mode;
  }
  // From a chosen seed each petal's four rolls in order: x, y, speed, spin.
  CharacterChoice = 0;
  SeedRandom(7);
  TitlePetal expected[3 * TitleFlowerCount] = {};
  for (int d = 0; d < TitleFlowerCount; d++) {
    for (int k = 0; k < 3; k++) {
      TitlePetal &e = expected[3 * d + k];
      e.X = GetRandom(190) + 450 * (d / 7) - 32;
      e.Y = GetRandom(480);
      e.RiseSpeed = GetRandom(8) + 2;
      e.Spin = GetRandom(64) - 32;
    }
  }
  SeedRandom(7);
  EnterTitle();  // the entry frame draws the petals once: each has risen once
  for (int i = 0; i < 3 * TitleFlowerCount; i++) {
    const TitlePetal &p = TitlePetals[i];
    EXPECT_EQ(p.X, expected[i].X) << i;
    EXPECT_EQ(p.Y, expected[i].Y - expected[i].RiseSpeed) << i;
    EXPECT_EQ(p.RiseSpeed, expected[i].RiseSpeed) << i;
    EXPECT_EQ(p.Spin, expected[i].Spin) << i;
  }
}

TEST_F(TitleTest, APetalRisingPastMinus64IsPlacedAgainWithThreeDraws) {
  EnterTitle();
  for (TitlePetal &p : TitlePetals) p.Y = 300;
  TitlePetals[10].Y = -60;
  TitlePetals[10].RiseSpeed = 5;
  // Placed again from a chosen seed: x (flower 3, the left side), speed, spin.
  SeedRandom(9);
  const int x = GetRandom(190) - 32, speed = GetRandom(8) + 2, spin = GetRandom(64) - 32;
  SeedRandom(9);
  uint32_t before = RandomDrawCount;
  RunHeld({});
  EXPECT_EQ(RandomDrawCount - before, 3u);
  EXPECT_EQ(TitlePetals[10].Y, 480);
  EXPECT_EQ(TitlePetals[10].X, x);
  EXPECT_EQ(TitlePetals[10].RiseSpeed, speed);
  EXPECT_EQ(TitlePetals[10].Spin, spin);
  TitlePetals[10].Y = -59;  // -59 - 5 = -64: not below
  TitlePetals[10].RiseSpeed = 5;
  before = RandomDrawCount;
  RunHeld({});
  EXPECT_EQ(RandomDrawCount - before, 0u);
}

// A petal turns by spin x pi / 2000 a frame, worked in double and stored as
// a float: from 1 with spin 22, 1 + 0.0345575192 = 1.03455752, stored
// 1.03455746 (a float pi over 2000 would leave 1.03455758).
TEST_F(TitleTest, APetalTurnsBySpinTimesPiOverTwoThousandInDouble) {
  EnterTitle();
  for (TitlePetal &p : TitlePetals) p.Y = 300;
  TitlePetals[4].Spin = 22;
  TitlePetals[4].Angle = 1.0f;
  RunHeld({});
  EXPECT_EQ(TitlePetals[4].Angle, 1.03455746f);
  EXPECT_NE(TitlePetals[4].Angle, 1.03455758f);
}

TEST_F(TitleTest, OnlyStartCountsBeforeFrame50AndBelow48ItSkipsTo48) {
  EnterTitle();
  RunHeld({}, 9);
  Press(KEY_DOWN);
  EXPECT_EQ(TitleCursor, 0);
  RunHeld({KEY_RETURN});
  EXPECT_EQ(TitleIntroCounter, 49);  // set to 48, then counted
  EXPECT_EQ(TitleAction, 0);
  RunHeld({});
  EXPECT_EQ(TitleIntroCounter, 50);
  // At 48 and 49 START does nothing more.
  EnterTitle();
  RunHeld({}, 47);
  ASSERT_EQ(TitleIntroCounter, 48);
  RunHeld({KEY_RETURN});
  EXPECT_EQ(TitleIntroCounter, 49);
  EXPECT_EQ(TitleMenuLevel, 0);
}

TEST_F(TitleTest, UpAndDownTogetherMoveUpOnlyAndTheCursorWraps) {
  EnterMenu();
  RunHeld({KEY_UP, KEY_DOWN});
  EXPECT_EQ(TitleCursor, 5);
  // Set to 1 and -0.5, then this frame's pulse and help steps.
  EXPECT_EQ(TitleItemAlpha[5], 1.0f - 0.005f);
  EXPECT_EQ(TitleHelpAlpha, -0.5f + 0.05f);
  EXPECT_EQ(TitleBlinkCounter, 1);
  RunHeld({KEY_UP, KEY_DOWN});  // held: no repeat
  EXPECT_EQ(TitleCursor, 5);
  RunHeld({});
  Press(KEY_DOWN);
  EXPECT_EQ(TitleCursor, 0);
}

TEST_F(TitleTest, RowOneOpensModeMenuTwoAndCancelReturnsTheCursorToRowOne) {
  EnterMenu();
  Press(KEY_DOWN);
  Press(KEY_Z);  // OK
  EXPECT_EQ(TitleMenuLevel, 2);
  EXPECT_EQ(TitleCursor, 0);
  EXPECT_EQ(TitleAction, 0);
  RunHeld({}, 30);
  EXPECT_EQ(TitleSlide, 0);
  Press(KEY_DOWN);
  EXPECT_EQ(TitleCursor, 1);
  Press(KEY_DOWN);
  EXPECT_EQ(TitleCursor, 0);  // two rows
  Press(KEY_X);  // CANCEL
  EXPECT_EQ(TitleMenuLevel, 0);
  EXPECT_EQ(TitleCursor, 1);
  EXPECT_EQ(TitlePreviousLevel, 2);
  EXPECT_EQ(TitleChosenAlpha, 0.7f);
  // CANCEL in the main menu does nothing.
  RunHeld({}, 30);
  Press(KEY_X);
  EXPECT_EQ(TitleMenuLevel, 0);
  EXPECT_EQ(TitleCursor, 1);
}

// The leftmost lit pixel of the help line's band, or -1.
int HelpLineLeft() {
  for (int x = 0; x < 640; x++)
    for (int y = 462; y < 480; y++)
      if (BackBufferPixel(x, y) != 0) return x;
  return -1;
}

TEST_F(TitleTest, TheHelpLineShowsOnlyWithTheLogoOpaqueAndIsHidden10FramesAfterAMove) {
  EnterMenu();
  // Logo alpha +0.02 a frame: opaque after this many frames.
  int logo = StepsUntilAbove(0, 0.02, 0.99999f);
  RunHeld({}, logo - 50 - 1);
  EXPECT_LT(TitleLogoAlpha, 1.0f);
  EXPECT_EQ(HelpLineLeft(), -1);
  RunHeld({});
  EXPECT_EQ(TitleLogoAlpha, 1.0f);
  RunHeld({}, 30);
  // "オープニングステージを飛ばしてゲームを開始します。": 50 bytes, x = 640 - 250.
  EXPECT_EQ(std::strlen(GetTitleHelpText(0, 0)), 50u);
  // The line starts at x 390; its first lit column also holds the first
  // glyph's blank margin, which is the font's, not the title's: a band.
  int left = HelpLineLeft();
  EXPECT_GE(left, 390);
  EXPECT_LT(left, 400);
  // After a move: -0.5 + 0.05 per frame; drawn once above 0.
  RunHeld({KEY_DOWN});
  int hidden = StepsUntilAbove(-0.5f, 0.05, 0.0f);
  for (int i = 0; i < hidden; i++) {
    EXPECT_EQ(HelpLineLeft(), -1) << i;
    RunHeld({});
  }
  EXPECT_GT(TitleHelpAlpha, 0.0f);  // drawn from the next frame, fading in over 20
  RunHeld({}, 20);
  EXPECT_EQ(TitleHelpAlpha, 1.0f);
  // "オープニングステージからゲームを開始します。": 44 bytes, x = 640 - 220.
  left = HelpLineLeft();  // from 420, plus the font's margin as above
  EXPECT_GE(left, 420);
  EXPECT_LT(left, 430);
}

TEST_F(TitleTest, TitleItemsAreScaledBy64PlusTrunc128AlphaOver128) {
  EnterTitle();
  for (float alpha : {1.0f, 0.5f, 0.3f}) {
    BeginFrame();
    FillScreen(0, 0, 0);
    DrawTitleItem(2, alpha, 0, 0, 0, 0);
    int width = 0;
    for (int x = 0; x < 640; x++) width += BackBufferPixel(x, 323 + 48) != 0 ? 1 : 0;
    // 192, 128 and 102 pixels wide, centred on 320 (96, 64 and 51 each side).
    int expected = 64 + (int)(128 * alpha);
    EXPECT_EQ(width, expected) << alpha;
  }
}

struct RunStartCase {
  int Row;        // main row: 0 without, 1 with the opening stage
  int ModeRow;    // 0 normal, 1 talk mode
  int Scene;
  int Story, Opening;
};

TEST_F(TitleTest, StartingARunSetsTheModeRecordsAndStoresTheStartProgress) {
  const RunStartCase cases[] = {
      {0, 0, SceneStageSelect, 0, 0},
      {0, 1, SceneStageSelect, 1, 0},
      {1, 0, SceneOpening, 0, 1},
      {1, 1, SceneOpening, 1, 1},
  };
  for (const RunStartCase &c : cases) {
    SCOPED_TRACE(std::to_string(c.Row) + "/" + std::to_string(c.ModeRow));
    ReplayState = -1;
    EnterMenu();
    if (c.Row == 1) Press(KEY_DOWN);
    Press(KEY_RETURN);
    RunHeld({}, 25);
    if (c.ModeRow == 1) Press(KEY_DOWN);
    // Weapon 3 owned by hand, a marker no title path sets: the run's start
    // clears it again nowhere and stores the table as it finds it in the block.
    WeaponTable[3].Owned = 1;
    RunHeld({KEY_RETURN});
    EXPECT_EQ(CurrentScene, c.Scene);
    EXPECT_EQ(StoryMode, c.Story);
    EXPECT_EQ(OpeningStageFlag, c.Opening);
    EXPECT_EQ(ReplayState, 1);
    EXPECT_EQ(StageBlockTable[0].Progress, (uint32_t)(0x4 | (c.Story ? 0x800 : 0) | (c.Opening ? 0x1000 : 0)));
    EXPECT_EQ(TitleAction, 0);
    EXPECT_EQ(TitleCursor, 0);
    AbortRecording();
    ReplayState = -1;
    RunHeld({}, 2);
  }
}

TEST_F(TitleTest, EntryResetsTheRun) {
  StoryMode = 1;
  OpeningStageFlag = 1;
  PlayerRecord.Lives = 7;
  ReplayFrameCount = 99;
  RunVersionCode = 0;
  EnterTitle();
  EXPECT_EQ(StoryMode, 0);
  EXPECT_EQ(OpeningStageFlag, 0);
  EXPECT_EQ(PlayerRecord.Lives, 2);
  EXPECT_EQ(ReplayFrameCount, 0u);
  EXPECT_NE(RunVersionCode, 0);
  EXPECT_EQ(TitleSlideAlpha, 1.0f);
  EXPECT_EQ(TitleHelpAlpha, -0.5f);
}

TEST_F(TitleTest, TheOtherMainRowsOpenTheirScenes) {
  const int scenes[3] = {ScenePasswordEntry, SceneReplayScreen, SceneOptions};
  for (int row = 2; row <= 4; row++) {
    EnterMenu();
    for (int i = 0; i < row; i++) Press(KEY_DOWN);
    RunHeld({KEY_RETURN});
    EXPECT_EQ(CurrentScene, scenes[row - 2]) << row;
  }
}

using TitleDeathTest = TitleTest;

TEST_F(TitleDeathTest, QuitEndsTheProgramAndRemovesTheWorkingFiles) {
  WriteTestFile("replay.cache", "x");
  WriteTestFile("temp_", "x");
  EXPECT_EXIT(
      {
        EnterMenu();
        Press(KEY_UP);
        ASSERT_EQ(TitleCursor, 5);
        RunHeld({KEY_RETURN});
        std::exit(3);  // not reached
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_FALSE(TestFileExists("replay.cache"));
  EXPECT_FALSE(TestFileExists("temp_"));
}

}  // namespace
