// The other two characters on the sample data tree, through the real main
// loop. The second character as a player chooses her: the hidden sequence on
// the logo, the title switching to her, a new game with the opening (her room
// opening), the opening stage up to its boss, the weapon get, the castle's
// fall with her ending text, the staff roll and the end picture. The extra
// character switched to in-process and taken through a stage to its boss.
// Each character's sheet on the sample tree is one colour, so wherever the
// player stands the sheet is a count of that colour's pixels; after every
// step "Log.txt" holds no load failure and no picture drawn unloaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "enemy/enemy_slot.h"
#include "sample_game.h"
#include "scene/logo_scene.h"
#include "scene/talk.h"
#include "stage/stage_globals.h"
#include "stage/game_screen.h"
#include "stage/stage_frame.h"

namespace {

const char SecondSheet[] = "data/graphic/player/dudiri.bmp";
const char ExtraSheet[] = "data/extra/ex_redided/f_graphic/player/player_redided.bmp";

// A sheet cell drawn at its top-left shows at least this many pixels of its
// colour (the rest of the 96 x 96 cell are the grid lines and the name).
const int CellPixels = 96 * 96 * 3 / 4;

// Pixels of the sheet's colour in the 96 x 96 cell at the screen position.
int SheetPixelsAt(const char *sheet, int x0, int y0) {
  uint32_t colour = SamplePictureColour(sheet);
  int n = 0;
  for (int y = y0 < 0 ? 0 : y0; y < y0 + 96 && y < 480; y++)
    for (int x = x0 < 0 ? 0 : x0; x < x0 + 96 && x < 640; x++) n += BackBufferPixel(x, y) == colour;
  return n;
}

// ... where the player stands: (trunc(X + camera x), trunc(Y + camera y)).
int PlayerSheetPixels(const char *sheet) {
  return SheetPixelsAt(sheet, (int)(PlayerRecord.X + Camera.X), (int)(PlayerRecord.Y + Camera.Y));
}

// The stage running with the player in control and its fade from black over.
void RunUntilInControlAndClear() {
  ASSERT_GT(RunUntilInControl(ReadyLimit), 0);
  for (int pass = 0; pass < 60 && ReadyFadeLevel > 0; pass++) RunHeld({});
  ASSERT_LE(ReadyFadeLevel, 0);
}

std::string LogProblems() {
  std::string problems = JoinLines(LoadFailures());
  if (ReadTestFile("Log.txt").find("TalkLoadError") != std::string::npos) problems += "a talk label is missing\n";
  return problems;
}

class CharactersTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ReleaseAllKeys();
    SwitchCharacterMode(0, CharacterMode);
    StopHeadlessGame();
    CharacterChoice = 0;  // the logo's choice lasts until the program ends: a later test starts afresh
  }

  // Stage 1's boss room: the player set down beyond its door walks right
  // until the warp boss comes, then stands while it enters.
  static void WalkIntoTheBossRoom() {
    PlayerRecord.X = 62 * 32;
    int found = -1;
    for (int pass = 0; pass < 300 && found < 0; pass++) {
      RunHeld({KEY_RIGHT});
      found = FindType(10200);
    }
    ASSERT_GE(found, 0) << "the warp boss never came; player x " << PlayerRecord.X;
    RunHeld({}, 60);
  }
};

TEST_F(CharactersTest, TheSecondCharacterAllTheWayAndTheExtraCharacterToABossAreSeenWhereTheyStand) {
  ASSERT_EQ(StartSampleGame(false), 0);
  {
    SCOPED_TRACE("the hidden sequence on the logo: weapon left, right, left, jump");
    RunHeld({}, 10);
    ASSERT_EQ(CurrentScene, SceneLogo);
    for (int key : {KEY_A, KEY_S, KEY_A, KEY_Z}) Press(key);
    EXPECT_EQ(CharacterChoice, 1);
  }
  {
    SCOPED_TRACE("START: the title switches to her");
    Press(KEY_RETURN);
    RunHeld({}, 60);
    EXPECT_EQ(CurrentScene, SceneTitle);
    EXPECT_EQ(CharacterMode, 1);
    EXPECT_NE(GfxDudiri, -1);
    EXPECT_EQ(LogProblems(), "");
  }
  {
    SCOPED_TRACE("a new game with the opening: her room, the player walking in");
    Press(KEY_DOWN);
    Press(KEY_RETURN);
    RunHeld({}, 25);
    Press(KEY_RETURN);
    RunUntilScene(SceneOpening, 60);
    ASSERT_EQ(CurrentScene, SceneOpening);
    EXPECT_GE(FindType(17000), 0);
    // Shown once the fade has lifted and the puppet has brought her in.
    int passes = 0;
    for (; passes < 900; passes++) {
      int x = (int)(PlayerRecord.X + Camera.X);
      if (FindType(17010) >= 0 && FadeOverlayAlpha <= 0 && PlayerRecord.AnimFrame >= 0 && x >= 0 && x <= 544) break;
      RunHeld({});
    }
    RunHeld({});
    EXPECT_GE(PlayerSheetPixels(SecondSheet), CellPixels) << "after " << passes << " passes";
    EXPECT_EQ(LogProblems(), "");
  }
  {
    SCOPED_TRACE("START: the prologue, then the opening stage with her in control");
    Press(KEY_RETURN);
    RunUntilScene(SceneStagePlay, 100);
    ASSERT_NO_FATAL_FAILURE(RunUntilInControlAndClear());
    EXPECT_EQ(StageNumber, 1);
    EXPECT_GE(PlayerSheetPixels(SecondSheet), CellPixels);
    Press(KEY_X);  // a swing of her sword
    RunHeld({}, 10);
    EXPECT_EQ(PlayerRecord.LastAttackKind, 20);
    EXPECT_EQ(LogProblems(), "");
  }
  {
    SCOPED_TRACE("the stage's boss");
    WalkIntoTheBossRoom();
    EXPECT_EQ(CurrentScene, SceneStagePlay);
    EXPECT_GE(PlayerSheetPixels(SecondSheet), CellPixels);
    EXPECT_EQ(LogProblems(), "");
  }
  {
    SCOPED_TRACE("the weapon get, as the stage frame hands a cleared boss stage over");
    StageNumber = 2;
    SetScene(SceneWeaponGet);
    RunHeld({}, 2);
    EXPECT_EQ(CurrentScene, ScenePasswordShow);  // hers only records the weapon
    EXPECT_EQ(WeaponTable[1].Owned, 1);
    EXPECT_EQ(LogProblems(), "");
  }
  {
    SCOPED_TRACE("the castle's fall, as the last boss hands over: she drops in");
    SetScene(SceneCastleCollapse);
    RunHeld({});
    int she = FindType(15050);
    ASSERT_GE(she, 0);
    const EnemySlot &e = EnemyTable[she];
    // The view drifts while she waits off screen, sixteen blocks a frame.
    for (int pass = 0; pass < 40 && Camera.X < 200; pass++) RunHeld({KEY_X});
    EXPECT_EQ(e.State, 1);
    int best = 0;
    for (int pass = 0; pass < 120 && e.State != 22; pass++) {
      RunHeld({});
      if (e.State == 2 || e.State == 6) best = std::max(best, SheetPixelsAt(SecondSheet, e.X + (int)Camera.X, e.Y + (int)Camera.Y));
    }
    EXPECT_EQ(e.State, 22);
    EXPECT_GE(best, CellPixels);
    EXPECT_EQ(LogProblems(), "");
  }
  {
    SCOPED_TRACE("her ending text, centred at 420 while the view drifts, then the staff roll");
    bool sawLine = false;
    for (int pass = 0; pass < 400 && CurrentScene == SceneCastleCollapse; pass++) {
      RunHeld({KEY_X});
      int line = FindType(13020);
      if (line >= 0 && EnemyTable[line].State == 22) {
        const EnemySlot &l = EnemyTable[line];
        EXPECT_EQ(l.X + l.Width / 2 + (int)Camera.X, 420);
        sawLine = true;
      }
    }
    EXPECT_TRUE(sawLine);
    ASSERT_EQ(CurrentScene, SceneStaffRoll);
    EXPECT_EQ(LogProblems(), "");
  }
  {
    SCOPED_TRACE("the staff roll to its end, START: the end picture");
    RunHeld({KEY_X}, 2);
    EXPECT_GE(FindType(14600), 0);
    for (int pass = 0; pass < 600 && PlayerRecord.PlayerHold <= 0; pass++) RunHeld({KEY_X});
    EXPECT_GT(PlayerRecord.PlayerHold, 0);
    RunHeld({KEY_X, KEY_RETURN});
    RunUntilScene(SceneEndingResult, 60);
    ASSERT_EQ(CurrentScene, SceneEndingResult);
    RunHeld({}, 2);
    EXPECT_EQ(BackBufferPixel(330, 410), SamplePictureColour("data/graphic/ed/end_g.bmp"));
    EXPECT_EQ(LogProblems(), "");
  }
  {
    SCOPED_TRACE("the extra character, switched to in-process: a stage to its boss");
    ASSERT_EQ(SwitchCharacterMode(2, CharacterMode), 2);
    EXPECT_NE(GfxPlayerRedided, -1);
    EnterStagePlay(1, 2);
    ASSERT_NO_FATAL_FAILURE(RunUntilInControlAndClear());
    EXPECT_EQ(CharacterMode, 2);
    EXPECT_GE(PlayerSheetPixels(ExtraSheet), CellPixels);
    RunHeld({KEY_RIGHT}, 20);
    EXPECT_GE(PlayerSheetPixels(ExtraSheet), CellPixels);
    WalkIntoTheBossRoom();
    EXPECT_EQ(CurrentScene, SceneStagePlay);
    EXPECT_GE(PlayerSheetPixels(ExtraSheet), CellPixels);
    EXPECT_EQ(LogProblems(), "");
  }
}


}  // namespace
