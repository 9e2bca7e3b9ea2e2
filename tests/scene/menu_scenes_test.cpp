// The in-run menus and the scenes after a stage, through the headless main
// loop: the weapon menu's cursor rules, repeat and tank refill, the pause
// menu's timings, the weapon get's demonstration, the password entry, the
// game over and the password display.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "frame/character_mode.h"
#include "frame/input.h"
#include "frame/pacing.h"
#include "frame/replay.h"
#include "frame/sound.h"
#include "scene/menu_scenes.h"
#include "scene/password_code.h"
#include "scene/progress.h"
#include "scene/talk.h"
#include "scene_test_util.h"
#include "shots/shot_slot.h"
#include "stage/item.h"
#include "stage/player.h"
#include "stage/run_reset.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"
#include "tools/sound_fixtures.h"

namespace {

// Weapon 0 and these owned, through the progress flags as a password
// restores them (weapon 0 is always owned).
void OwnOnly(const std::vector<int> &weapons) {
  int progress = 0;
  for (int k : weapons)
    if (k > 0) progress |= 1 << (k - 1);
  UnpackProgressFlags(progress);
  ASSERT_EQ(WeaponTable[0].Owned, 1);
}

class MenuScenesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareHeadless();
    WriteBmpFile("data/graphic/system/text.bmp", MakeCellSheet(196, 216, 196, 24));
    WriteSolidPicture("data/graphic/system/menu.bmp", 640, 480, 0x203040u);
    WriteBmpFile("data/graphic/system/menugauge.bmp", MakeCellSheet(500, 904, 4, 2));
    WriteSolidPicture("data/graphic/system/pass.bmp", 640, 480, 0x302010u);
    WriteSolidPicture("data/graphic/gameover/gameover.bmp", 640, 480, 0x500000u);
    WriteSolidPicture("data/graphic/gameover/gameover003.bmp", 640, 480, 0x000050u);
    WriteSolidPicture("data/graphic/get/get_bg.bmp", 640, 480, 0x101010u);
    std::filesystem::create_directories("data/sound");
    WriteWavFixture("data/sound/cursor.wav", 22050, 1, 16, std::vector<float>(22050, 0.25f));
    ASSERT_EQ(StartPreparedGame(), 0);
    RunPasses(1);
    ResetWeaponTable();
  }
  void TearDown() override {
    ReleaseAllKeys();
    StopHeadlessGame();
    ResetWeaponTable();
    RefillPause = 0;
    ReplayState = -1;
    CastleFlag = 0;
  }
  void Enter(int scene) {
    SetScene(scene);
    PreviousScene = -1;
    RunHeld({});
  }
  void Press(const std::vector<int> &keys) {
    RunHeld(keys);
    RunHeld({});
  }
};

// ---- weapon menu ------------------------------------------------------------------

TEST_F(MenuScenesTest, WeaponCursorSearchRules) {
  struct Case {
    std::vector<int> Owned;
    int Mode;       // 0 up, 1 down, 2 sideways
    int From, To;
  };
  const Case cases[] = {
      {{0}, 0, 0, 12},          {{0}, 0, 12, 0},           {{0}, 1, 0, 12},          {{0}, 1, 12, 0},
      {{0, 2, 6, 8}, 0, 6, 12}, {{0, 2, 6, 8}, 0, 0, 2},   {{0, 2, 6, 8}, 0, 12, 8}, {{0, 2, 6, 8}, 1, 12, 6},
      {{0, 2, 6, 8}, 1, 8, 12}, {{0, 2, 6, 8}, 1, 2, 0},   {{0, 2, 6, 8}, 1, 0, 2},  {{0, 2, 6, 8}, 0, 2, 0},
      {{0, 2, 4, 9}, 2, 9, 2},  {{0, 2, 4, 9}, 2, 0, 9},   {{0, 2, 4, 9}, 2, 4, 9},  {{0, 2}, 2, 2, 2},
      {{0, 2, 6, 8}, 2, 12, 12}, {{0, 1, 2}, 0, 0, 12},    {{0, 1, 2}, 1, 2, 12},    {{0, 11}, 1, 12, 11},
  };
  for (const Case &c : cases) {
    OwnOnly(c.Owned);
    int got = c.Mode == 0 ? MoveWeaponCursorUp(c.From)
                          : c.Mode == 1 ? MoveWeaponCursorDown(c.From) : MoveWeaponCursorSideways(c.From);
    EXPECT_EQ(got, c.To) << "mode " << c.Mode << " from " << c.From << " owned " << c.Owned.size();
  }
  ASSERT_EQ(SwitchCharacterMode(1, CharacterMode), 1);
  OwnOnly({0, 5});
  EXPECT_EQ(MoveWeaponCursorUp(5), 12);
  EXPECT_EQ(MoveWeaponCursorUp(12), 0);
  EXPECT_EQ(MoveWeaponCursorDown(12), 0);
  EXPECT_EQ(MoveWeaponCursorSideways(0), 0);
  SwitchCharacterMode(0, CharacterMode);
}

TEST_F(MenuScenesTest, WeaponMenuHeldDirectionRepeatsAtThePressThenAfterTwentyThenEverySecondFrame) {
  OwnOnly({0, 1, 2, 3, 4, 5});
  PlayerRecord.WeaponIndex = 0;
  Enter(SceneWeaponMenu);
  std::vector<int> positions;
  for (int frame = 0; frame < 26; frame++) {
    RunHeld({KEY_DOWN});
    positions.push_back(PlayerRecord.WeaponIndex);
  }
  // Moves at frames 0, 20, 22, 24 of the hold.
  std::vector<int> expected(26, 1);
  for (int f = 20; f < 22; f++) expected[f] = 2;
  for (int f = 22; f < 24; f++) expected[f] = 3;
  for (int f = 24; f < 26; f++) expected[f] = 4;
  EXPECT_EQ(positions, expected);
  EXPECT_EQ(CurrentScene, SceneWeaponMenu);
  // The cursor sound plays even when the cursor cannot move.
  ASSERT_EQ(SwitchCharacterMode(1, CharacterMode), 1);
  RunHeld({}, 3);
  PlayerRecord.WeaponIndex = 0;
  StopSound(SoundCursor);
  RunHeld({KEY_LEFT});
  EXPECT_EQ(PlayerRecord.WeaponIndex, 0);
  EXPECT_EQ(IsSoundPlayingNow(SoundCursor), 1);
  SwitchCharacterMode(0, CharacterMode);
}

TEST_F(MenuScenesTest, TankRefillsOneLifeAFrameAndTakesOneTankAtTheTop) {
  OwnOnly({0});
  PlayerRecord.Life = 25;
  PlayerRecord.Tanks = 2;
  PlayerRecord.Lives = 3;
  PlayerRecord.WeaponIndex = 12;
  Enter(SceneWeaponMenu);
  RunHeld({KEY_RETURN});  // START on the tank item
  EXPECT_EQ(RefillPause, 1);
  EXPECT_EQ(PlayerRecord.Life, 25);
  std::vector<int> lives;
  for (int frame = 0; frame < 4; frame++) {
    RunHeld(frame == 1 ? std::vector<int>{KEY_RETURN} : std::vector<int>{});  // START ignored meanwhile
    lives.push_back(PlayerRecord.Life);
  }
  EXPECT_EQ(lives, (std::vector<int>{26, 27, 28, 28}));
  EXPECT_EQ(PlayerRecord.Tanks, 1);
  EXPECT_EQ(RefillPause, 0);
  EXPECT_EQ(CurrentScene, SceneWeaponMenu);
  Press({KEY_RETURN});  // full life: nothing
  EXPECT_EQ(RefillPause, 0);
  PlayerRecord.Life = 10;
  PlayerRecord.Tanks = 0;
  Press({KEY_RETURN});  // no tanks: nothing
  EXPECT_EQ(RefillPause, 0);
  EXPECT_EQ(PlayerRecord.Life, 10);
}

TEST_F(MenuScenesTest, StartOnAWeaponReturnsToPlayButNotOnTheEntryFrame) {
  OwnOnly({0, 3});
  PlayerRecord.WeaponIndex = 3;
  StageRunState = 2;
  SetScene(SceneWeaponMenu);
  PreviousScene = -1;
  RunHeld({KEY_RETURN});  // the entry frame ignores START
  EXPECT_EQ(CurrentScene, SceneWeaponMenu);
  RunHeld({});
  RunHeld({KEY_RETURN});
  EXPECT_EQ(CurrentScene, SceneStagePlay);
  EXPECT_EQ(StageRunState, 6);
  EXPECT_EQ(PlayerRecord.WeaponIndex, 3);
  SetScene(SceneTitle);
}

// ---- pause menu -------------------------------------------------------------------

TEST_F(MenuScenesTest, PauseIgnoresInputForFourFramesClosesInSixAndResumesWithoutEntry) {
  PausedScene = SceneStageSelect;
  Enter(ScenePauseMenu);          // entry frame: blur step 1
  RunHeld({KEY_X});               // frames 2 to 4: CANCEL not read
  RunHeld({});
  RunHeld({KEY_X});
  EXPECT_EQ(PauseMenuState, 0);
  EXPECT_EQ(PauseBlurSteps, 4);
  RunHeld({});
  RunHeld({KEY_X});               // read now: closing starts
  EXPECT_EQ(PauseMenuState, 2);
  std::vector<int> steps;
  for (int frame = 0; frame < 6; frame++) {
    RunHeld({});
    steps.push_back(PauseBlurSteps);
  }
  EXPECT_EQ(steps, (std::vector<int>{5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(CurrentScene, SceneStageSelect);
  EXPECT_EQ(PreviousScene, -2);
  EXPECT_EQ(ReplayIoEnabled, 1);
}

TEST_F(MenuScenesTest, PauseQuitLabelFollowsTheReplayState) {
  const struct {
    int State;
    int Row;  // text-sheet row of the quit label
  } cases[] = {{-1, 3}, {0, 3}, {1, 2}, {2, 2}, {3, 2}, {4, 3}};
  for (const auto &c : cases) {
    ReplayState = c.State;
    PausedScene = SceneStageSelect;
    Enter(ScenePauseMenu);
    RunHeld({}, 10);  // the labels have faded in
    EXPECT_EQ(BackBufferPixel(230, 250), CellColour(0, c.Row)) << c.State;
    EXPECT_EQ(BackBufferPixel(230, 220), CellColour(0, 5)) << c.State;  // resume
  }
  ReplayState = -1;
}

TEST_F(MenuScenesTest, PauseQuitAsksWithNoSelectedAndYesGoesToTheReplayScreen) {
  PausedScene = SceneStageSelect;
  Enter(ScenePauseMenu);
  RunHeld({}, 5);
  Press({KEY_DOWN});
  EXPECT_EQ(PauseCursor, 1);
  Press({KEY_RETURN});
  EXPECT_EQ(PauseMenuState, 1);
  EXPECT_EQ(PauseConfirmCursor, 1);
  Press({KEY_X});  // CANCEL: back, still on quit
  EXPECT_EQ(PauseMenuState, 0);
  EXPECT_EQ(PauseCursor, 1);
  Press({KEY_RETURN});
  Press({KEY_LEFT});
  EXPECT_EQ(PauseConfirmCursor, 0);
  RunHeld({KEY_RETURN});
  EXPECT_EQ(CurrentScene, SceneReplayScreen);
}

// ---- weapon get -------------------------------------------------------------------

TEST_F(MenuScenesTest, WeaponGetOfStageFiveShowsWeaponFourThenTen) {
  OwnOnly({0});
  StageNumber = 5;
  Enter(SceneWeaponGet);
  EXPECT_EQ(GetWeapon, 4);
  EXPECT_EQ(WeaponTable[4].Owned, 1);  // owned from the entry frame
  EXPECT_STREQ(GetNameText, "LUST                ATEM");
  std::vector<int> typedAt(1100, -1);
  int shotsSeen = 0;
  for (int pass = 0; pass < 1200 && GetSecondPass == 0; pass++) {
    RunHeld({KEY_RIGHT, KEY_Z});  // the player's keys do nothing
    int frame = GetFrame - 1;     // the frame this pass ran
    if (frame >= 0 && frame < 1100) typedAt[frame] = GetTypedCount;
    bool aimed = frame == 180 || frame == 200 || frame == 220 || frame == 240;  // weapon 4 aims its shots
    if (!aimed) { EXPECT_EQ(FrameButtons[ButtonLeft], ButtonStateHeld) << frame; }
    EXPECT_EQ(FrameButtons[ButtonRight], ButtonStateUp);
    // A shot fired this pass has had its first update (Timer 1). Weapon 4's
    // shots hold the shooting pose through DashCounter, which no stage frame
    // lowers here, so the pose timer itself says nothing after the pass.
    if (frame == 160 || frame == 180) {
      for (const ShotSlot &s : PlayerShotTable) {
        if (s.FreeFlag == 0 && s.Timer == 1) {
          shotsSeen++;
          break;
        }
      }
    }
    if (frame == 60) ADD_FAILURE() << "frames 47 to 79 are skipped";
  }
  EXPECT_EQ(shotsSeen, 2);
  EXPECT_EQ(typedAt[250], 0);
  EXPECT_EQ(typedAt[255], 1);
  EXPECT_EQ(typedAt[270], 4);
  EXPECT_EQ(typedAt[275], 20);  // the double space jumps to the second word
  EXPECT_EQ(typedAt[295], 24);
  EXPECT_EQ(typedAt[299], 24);
  EXPECT_EQ(typedAt[300], -1);  // the end of the text jumps to frame 1000
  EXPECT_EQ(typedAt[1000], 24);
  ASSERT_EQ(GetSecondPass, 1);
  RunHeld({});
  EXPECT_EQ(GetWeapon, 10);
  EXPECT_EQ(WeaponTable[10].Owned, 1);
  EXPECT_STREQ(GetNameText, "SILBERFLUGEL        -ZWEI-");
  int passes = 0;
  while (CurrentScene == SceneWeaponGet && passes < 1200) {
    RunHeld({});
    passes++;
  }
  EXPECT_EQ(CurrentScene, ScenePasswordShow);
  // Frames 1..45, 80..119, 133..350 (the end of the text at 350), 1001..1051.
  EXPECT_EQ(passes, 45 + 40 + 218 + 51);
}

TEST_F(MenuScenesTest, WeaponGetPassesByStage) {
  // Passes after the entry frame of each pass: frames 1..45, 80..119, 133 up
  // to the end of the text (letters every fifth frame from 255, the double
  // space one step), then 1001..1051.
  const struct {
    int Stage;
    int First, Second;
    int FirstPasses, SecondPasses;
  } cases[] = {
      {3, 2, -1, 45 + 40 + (315 - 133 + 1) + 51, 0},
      {6, 5, 9, 45 + 40 + (320 - 133 + 1) + 51, 45 + 40 + (350 - 133 + 1) + 51},
  };
  for (const auto &c : cases) {
    OwnOnly({0});
    StageNumber = c.Stage;
    Enter(SceneWeaponGet);
    EXPECT_EQ(GetWeapon, c.First);
    int passes = 0;
    while (CurrentScene == SceneWeaponGet && GetSecondPass == 0 && passes < 1200) {
      RunHeld({});
      passes++;
    }
    EXPECT_EQ(passes, c.FirstPasses) << c.Stage;
    if (c.Second < 0) {
      EXPECT_EQ(CurrentScene, ScenePasswordShow);
      continue;
    }
    RunHeld({});
    EXPECT_EQ(GetWeapon, c.Second);
    EXPECT_EQ(WeaponTable[c.Second].Owned, 1);
    passes = 0;
    while (CurrentScene == SceneWeaponGet && passes < 1200) {
      RunHeld({});
      passes++;
    }
    EXPECT_EQ(passes, c.SecondPasses) << c.Stage;
    EXPECT_EQ(CurrentScene, ScenePasswordShow);
  }
}

TEST_F(MenuScenesTest, WeaponGetOutsideTheBossStagesOnlyGoesOn) {
  OwnOnly({0});
  StageNumber = 10;
  Enter(SceneWeaponGet);
  EXPECT_EQ(CurrentScene, ScenePasswordShow);
  for (int k = 1; k < WeaponCount; k++) EXPECT_EQ(WeaponTable[k].Owned, 0) << k;
}

// ---- password entry ---------------------------------------------------------------

TEST_F(MenuScenesTest, PasswordCursorWrapsAndTheButtonKeepsTheColumn) {
  Enter(ScenePasswordEntry);
  struct Case {
    int From;
    int Key;
    int To;
  };
  const Case cases[] = {{0, KEY_LEFT, 5},   {5, KEY_RIGHT, 0},  {8, KEY_LEFT, 7},   {2, KEY_UP, 38},
                        {38, KEY_DOWN, 2},  {32, KEY_DOWN, 38}, {38, KEY_UP, 32},   {38, KEY_LEFT, 38},
                        {41, KEY_RIGHT, 41}, {14, KEY_DOWN, 20}, {14, KEY_UP, 8}};
  for (const Case &c : cases) {
    PasswordCursor = c.From;
    Press({c.Key});
    EXPECT_EQ(PasswordCursor, c.To) << c.From;
  }
}

TEST_F(MenuScenesTest, PasswordDotsAndStart) {
  Enter(ScenePasswordEntry);
  PasswordCursor = 7;
  Press({KEY_X});  // CANCEL on an empty cell: nothing
  EXPECT_EQ(PasswordGrid[7], 0);
  Press({KEY_Z});
  EXPECT_EQ(PasswordGrid[7], 1);
  Press({KEY_Z});  // OK on a set dot: nothing
  EXPECT_EQ(PasswordGrid[7], 1);
  Press({KEY_X});
  EXPECT_EQ(PasswordGrid[7], 0);
  PasswordGrid[7] = 1;
  PasswordGrid[8] = 1;
  Press({KEY_RETURN});  // not a password: the scene stays
  EXPECT_EQ(CurrentScene, ScenePasswordEntry);
  // A valid grid of a run with the eight boss weapons and the castle open.
  OwnOnly({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});  // the wing weapons come with stages 5 and 6
  StoryMode = 0;
  OpeningStageFlag = 0;
  CastleFlag = 1;
  EncodePassword(0);
  uint8_t grid[PasswordCellCount];
  std::memcpy(grid, PasswordGrid, sizeof grid);
  int progress = PackProgressFlags();
  OwnOnly({0});
  CastleFlag = 0;
  std::memcpy(PasswordGrid, grid, sizeof grid);
  PasswordCursor = 0;
  RunHeld({KEY_RETURN});
  EXPECT_EQ(CurrentScene, SceneMapCutscene);
  EXPECT_EQ(ReplayState, 1);
  EXPECT_EQ((int)StageBlockTable[0].Progress, progress);
  EXPECT_EQ(WeaponTable[8].Owned, 1);
  EXPECT_EQ(CastleFlag, 1);
  AbortRecording();
}

// ---- game over --------------------------------------------------------------------

TEST_F(MenuScenesTest, GameOverShowsThePictureForThreeHundredFramesWhateverTheKeys) {
  StageNumber = 3;
  Enter(SceneGameOver);
  EXPECT_EQ(GameOverCursor, 0);
  EXPECT_EQ(BackBufferPixel(320, 240), 0x000050u);  // the stage's own picture
  for (int frame = 2; frame < 300; frame++) RunHeld(frame % 2 ? std::vector<int>{KEY_RETURN, KEY_DOWN} : std::vector<int>{});
  EXPECT_EQ(GameOverState, 0);
  RunHeld({});
  EXPECT_EQ(GameOverState, 1);
  RunHeld({});
  EXPECT_EQ(GameOverState, 2);
  EXPECT_EQ(GameOverCursor, 0);
  for (WeaponRecord &w : WeaponTable) EXPECT_DOUBLE_EQ(w.Energy, 28.0);
}

TEST_F(MenuScenesTest, GameOverBeforeTheBossStagesOffersRetryAndQuitAndRetryKeepsTheStage) {
  StageNumber = 1;
  Enter(SceneGameOver);
  EXPECT_EQ(BackBufferPixel(320, 240), 0x500000u);  // the common picture
  GameOverCounter = 299;
  RunHeld({}, 2);
  ASSERT_EQ(GameOverState, 2);
  EXPECT_EQ(GameOverCursor, 1);
  Press({KEY_UP});
  EXPECT_EQ(GameOverCursor, 2);
  Press({KEY_DOWN});
  EXPECT_EQ(GameOverCursor, 1);
  PlayerRecord.Lives = 0;
  RunHeld({KEY_RETURN});
  EXPECT_EQ(CurrentScene, SceneStagePlay);
  EXPECT_EQ(StageNumber, 1);
  EXPECT_EQ(PlayerRecord.Lives, 2);
  EXPECT_EQ(PlayerRecord.PlayState, 2);
  EXPECT_EQ(StageRunState, 0);
  SetScene(SceneTitle);
}

TEST_F(MenuScenesTest, GameOverQuitDuringPlaybackEndsItAndGoesToTheReplayScreen) {
  StageNumber = 4;
  Enter(SceneGameOver);
  GameOverCounter = 299;
  RunHeld({}, 2);
  GameOverCursor = 2;
  Press({KEY_RETURN});
  EXPECT_EQ(GameOverState, 3);
  EXPECT_EQ(ConfirmCursor, 1);
  Press({KEY_RETURN});  // "no"
  EXPECT_EQ(GameOverState, 2);
  GameOverCursor = 2;
  Press({KEY_RETURN});
  Press({KEY_RIGHT});
  EXPECT_EQ(ConfirmCursor, 0);
  ReplayState = 2;
  FrameButtons[ButtonStart] = ButtonStatePressed;
  RunHeld({KEY_RETURN});
  EXPECT_EQ(CurrentScene, SceneReplayScreen);
  EXPECT_EQ(ReplayState, 0);
  EXPECT_EQ(ReplayIoEnabled, 0);
}

// ---- password display -------------------------------------------------------------

TEST_F(MenuScenesTest, PasswordDisplayContinueOpensTheNextStageBlock) {
  OwnOnly({0, 2});
  ReplayBlockIndex = 1;
  StageStartPending = 0;
  Enter(ScenePasswordShow);
  int dots = 0;
  for (uint8_t cell : PasswordGrid) dots += cell;
  EXPECT_GT(dots, 0);
  RunHeld({KEY_RETURN});
  EXPECT_EQ(CurrentScene, SceneStageSelect);
  EXPECT_EQ(ReplayBlockIndex, 2);
  EXPECT_EQ(StageStartPending, 1);
  StageStartPending = 0;
  ReplayBlockIndex = 0;
}

}  // namespace
