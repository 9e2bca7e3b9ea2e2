// The other two characters on the sample data tree, through the real main
// loop. The second character as a player chooses her, by keys alone: the
// hidden sequence on the logo, the title switching to her, a new game with
// the opening (her room opening) played through without START, the opening
// stage walked to its boss and fought with her sword until it breaks off,
// the password display, stage 2 walked to the rematch and fought until it
// falls (GamePhase 50 -> 98 -> 99 -> 100), the stage clear handing over to her
// weapon get (which records the weapon) and the password display. Then the
// castle's fall, entered directly: the sample tree's castle map stages hold a
// mid-boss standing in for the castle's bosses, so the last boss, whose
// defeat starts the castle's fall, is never met there. Her ending text, the
// staff roll and the end picture follow by themselves. The extra character,
// whom no menu offers, switched to in-process, walks a stage to its boss. Each character's sheet
// on the sample tree is one colour, so wherever the player stands the sheet
// is a count of that colour's pixels; after every step "Log.txt" holds no
// load failure and no picture drawn unloaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "enemy/enemy_slot.h"
#include "route_script.h"
#include "sample_game.h"
#include "scene/logo_scene.h"
#include "scene/talk.h"
#include "stage/stage_globals.h"
#include "stage/game_screen.h"
#include "stage/stage_frame.h"
#include "tools/bmp_writer.h"

namespace {

const char SecondSheet[] = "data/graphic/player/dudiri.bmp";
const char ExtraSheet[] = "data/extra/ex_redided/f_graphic/player/player_redided.bmp";

// A sheet cell drawn at its top-left shows at least this many pixels of its
// colour (the rest of the 96 x 96 cell are the grid lines and the name).
const int SheetCellPixels = 96 * 96 * 3 / 4;

// Pixels of the sheet's colour in the 96 x 96 cell at the screen position.
int SheetPixelsAt(const char *sheet, int x0, int y0) {
  uint32_t colour = SamplePictureColour(sheet);
  int n = 0;
  for (int y = y0 < 0 ? 0 : y0; y < y0 + 96 && y < 480; y++)
    for (int x = x0 < 0 ? 0 : x0; x < x0 + 96 && x < 640; x++) n += BackBufferPixel(x, y) == colour;
  return n;
}

// ... where the player stands: (trunc(X + camera x), trunc(Y + camera y)).
int SheetPixelsAtPlayer(const char *sheet) {
  return SheetPixelsAt(sheet, (int)(PlayerRecord.X + Camera.X), (int)(PlayerRecord.Y + Camera.Y));
}

// The stage running with the player in control and its fade from black over.
void RunUntilInControlAndClear() {
  ASSERT_EQ(RunUntilInControl(ReadyLimit), StageOpeningPasses);
  for (int pass = 0; pass < 60 && ReadyFadeLevel > 0; pass++) RunHeld({});
  ASSERT_EQ(ReadyFadeLevel, 0.0f);  // the banner's fade ends at 0 exactly
}

class CharactersTest : public ::testing::Test {
 protected:
  void SetUp() override { StartRouteClock(); }
  void TearDown() override {
    ReleaseAllKeys();
    SwitchCharacterMode(0, CharacterMode);
    StopHeadlessGame();
    CharacterChoice = 0;  // the logo's choice lasts until the program ends: a later test starts afresh
    StopRouteClock();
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
    SCOPED_TRACE("a new game with the opening: her room, the player walking in, played through without START");
    Press(KEY_DOWN);
    Press(KEY_RETURN);
    RunHeld({}, 25);
    EXPECT_EQ(FramesShownBy({KEY_RETURN}), TitleStartFrames);
    ASSERT_EQ(CurrentScene, SceneOpening);
    RunHeld({});
    EXPECT_GE(FindType(17000), 0);
    // Seen once the fade has lifted and the puppet has brought her in.
    int best = 0;
    bool prologue = false;
    for (int pass = 0; pass < 4000 && CurrentScene != SceneStagePlay; pass++) {
      RunHeld({});
      prologue = prologue || CurrentScene == ScenePrologue;
      int x = (int)(PlayerRecord.X + Camera.X);
      if (CurrentScene == SceneOpening && FindType(17010) >= 0 && FadeOverlayAlpha <= 0 &&
          PlayerRecord.AnimFrame >= 0 && x >= 0 && x <= 544)
        best = std::max(best, SheetPixelsAtPlayer(SecondSheet));
    }
    EXPECT_GE(best, SheetCellPixels);
    EXPECT_TRUE(prologue);
    EXPECT_EQ(LogProblems(), "");
  }
  {
    SCOPED_TRACE("the prologue, then the opening stage with her in control");
    ASSERT_EQ(CurrentScene, SceneStagePlay);
    ASSERT_NO_FATAL_FAILURE(RunUntilInControlAndClear());
    EXPECT_EQ(StageNumber, 1);
    EXPECT_GE(SheetPixelsAtPlayer(SecondSheet), SheetCellPixels);
    Press(KEY_X);  // a swing of her sword
    RunHeld({}, 10);
    EXPECT_EQ(PlayerRecord.LastAttackKind, 20);
    EXPECT_EQ(LogProblems(), "");
  }
  {
    SCOPED_TRACE("the opening stage walked to its boss, fought with her sword until it breaks off");
    StageScript script;
    script.BossType = 10200;
    script.Limit = 8000;
    script.Reach = 24;
    StageRun run = PlayRouteStage(script);
    ASSERT_NO_FATAL_FAILURE(ExpectTheBossFledAndTheStageCleared(run));
    EXPECT_EQ(LogProblems(), "");
  }
  {
    SCOPED_TRACE("START, the stage select; UP, LEFT, START: stage 2");
    ASSERT_NO_FATAL_FAILURE(ChooseStageTwoFromThePasswordDisplay());
    RunUntilScene(SceneStagePlay, 600);
    ASSERT_EQ(CurrentScene, SceneStagePlay);
    EXPECT_EQ(StageNumber, 2);
    ASSERT_NO_FATAL_FAILURE(RunUntilInControlAndClear());
    EXPECT_GE(SheetPixelsAtPlayer(SecondSheet), SheetCellPixels);
    EXPECT_EQ(WeaponTable[1].Owned, 0);
    EXPECT_EQ(LogProblems(), "");
  }
  {
    SCOPED_TRACE("stage 2 to the rematch, fought until it falls; the stage clear hands over to her weapon get");
    const std::vector<uint32_t> defeat = {CellColour(1, 5)};
    StageScript script;
    script.BossType = 10210;
    script.Limit = 16000;
    script.Reach = 24;
    script.DefeatColours = &defeat;
    script.DefeatPixels = 96 * 96 / 3;  // the floor's chips cover part of the cell
    StageRun run = PlayRouteStage(script);
    ASSERT_NO_FATAL_FAILURE(ExpectTheBossFellAndTheStageCleared(run));
    // She stands at her sword's reach, her own sheet in front of the boss's
    // cell, so the pose shows through on only some of the frames.
    EXPECT_GT(run.DefeatPoseSeen, 0) << "the defeat pose was never seen";
    RunHeld({});
    EXPECT_EQ(CurrentScene, ScenePasswordShow);  // hers only records the weapon
    EXPECT_EQ(WeaponTable[1].Owned, 1);
    EXPECT_EQ(LogProblems(), "");
  }
  {
    SCOPED_TRACE("START on the password display: the stage select");
    RunHeld({}, 60);
    Press(KEY_RETURN);
    RunUntilScene(SceneStageSelect, 120);
    EXPECT_EQ(CurrentScene, SceneStageSelect);
    EXPECT_EQ(LogProblems(), "");
  }
  {
    SCOPED_TRACE("the castle's fall, entered as the last boss hands over: she drops in");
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
    EXPECT_GE(best, SheetCellPixels);
    EXPECT_EQ(LogProblems(), "");
  }
  {
    SCOPED_TRACE("her ending text, centred at 420 as it rises, then the staff roll");
    // The first line is row 0 of "ed/text.bmp" (512 x 32 cells, each its own
    // colour, the leftmost pixel column white): drawn centred at screen x 420,
    // its left edge is at 420 - 256 = 164 and it runs past the screen's right.
    // (The view's drift has stopped at 384 by then: the director stops it
    // 150 frames before it loads the text.) The screen is read in the line's
    // row on each frame the line has risen, held back for CANCEL's fast
    // forward until sixty such frames are checked.
    const uint32_t colour = CellColour(0, 0);
    int checked = 0, lastY = 100000;
    for (int pass = 0; pass < 3000 && CurrentScene == SceneCastleCollapse; pass++) {
      if (checked >= 60) RunHeld({KEY_X});
      else RunHeld({});
      int line = FindType(13020);
      if (line < 0 || EnemyTable[line].State != 22) continue;
      const EnemySlot &l = EnemyTable[line];
      int y = l.Y + (int)Camera.Y + 16;
      bool rose = l.Y < lastY;
      lastY = l.Y;
      if (!rose || y < 0 || y >= 480 || checked >= 60) continue;
      ASSERT_EQ(l.Width, 512);
      EXPECT_NE(BackBufferPixel(163, y), colour) << "pass " << pass;
      EXPECT_EQ(BackBufferPixel(164, y), 0xFFFFFFu) << "pass " << pass;
      EXPECT_EQ(BackBufferPixel(165, y), colour) << "pass " << pass;
      EXPECT_EQ(BackBufferPixel(639, y), colour) << "pass " << pass;
      checked++;
    }
    EXPECT_EQ(checked, 60);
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
    // No menu offers her: the logo's hidden sequence chooses between the
    // first two characters only and the title switches to that choice; only
    // the replay screen switches to a replay's own character, and every run
    // this game records starts from the title. So she is switched to here and
    // her stage entered as a scene that starts a stage enters it.
    ASSERT_EQ(SwitchCharacterMode(2, CharacterMode), 2);
    EXPECT_NE(GfxPlayerRedided, -1);
    EnterStagePlay(1, 2);
    ASSERT_NO_FATAL_FAILURE(RunUntilInControlAndClear());
    EXPECT_EQ(CharacterMode, 2);
    EXPECT_GE(SheetPixelsAtPlayer(ExtraSheet), SheetCellPixels);
    RunHeld({KEY_RIGHT}, 20);
    EXPECT_GE(SheetPixelsAtPlayer(ExtraSheet), SheetCellPixels);
    StageScript script;
    script.BossType = 10200;
    script.Limit = 3000;
    script.UntilBoss = true;
    StageRun run = PlayRouteStage(script);
    ASSERT_TRUE(run.BossMet) << "the warp boss never came; player x " << PlayerRecord.X;
    RunHeld({}, 60);
    EXPECT_EQ(CurrentScene, SceneStagePlay);
    EXPECT_GE(SheetPixelsAtPlayer(ExtraSheet), SheetCellPixels);
    EXPECT_EQ(LogProblems(), "");
  }
}


}  // namespace
