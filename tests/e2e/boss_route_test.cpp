// The route a player takes from the title to a beaten boss and on, by keys
// alone, through the real main loop on the sample data tree: a new game with
// the opening played through (no START), the opening stage walked and jumped
// to its boss room and the warp boss fought until it breaks off, the password
// display, the stage select, stage 2 walked to the warp boss's rematch and
// the rematch fought until it falls (GamePhase 50 -> 98 -> 99 -> 100), and the
// stage frame handing over by itself: the stage clear, the weapon get with
// its picture (the weapon now owned), the password display, the stage select.
// Nothing here writes a position, life, state, scene or table of the game;
// every wait has a pass limit, so a route that goes wrong fails instead of
// hanging. What is checked is what a player sees: the character's sheet where
// the player stands, the boss's defeat pose, the weapon get's picture, and
// "Log.txt" without a load failure or a picture drawn unloaded.
//
// The route runs on the routes' own clock from the program's start, so the
// new game's seed and the boss's hurt-voice hold (timed in milliseconds) are
// the same in every run, and so is every frame of the route.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "enemy/enemy_slot.h"
#include "route_script.h"
#include "sample_game.h"
#include "stage/stage_globals.h"
#include "tools/bmp_writer.h"

namespace {

// ---- what the player sees ----------------------------------------------------------

// The normal character's sheets are cell sheets of 48 x 48 cells (6 x 14),
// each cell its own colour; the drawn 96 x 96 picture is four of them.
std::vector<uint32_t> NormalSheetColours() {
  std::vector<uint32_t> colours;
  for (int row = 0; row < 14; row++)
    for (int column = 0; column < 6; column++) colours.push_back(CellColour(column, row));
  return colours;
}

// A drawn cell shows at least this many pixels of its colours (the rest are
// the cut corners, the marker column and the name).
const int CellPixels = 96 * 96 / 2;
// The boss's cell stands on the floor, whose chips cover part of it.
const int BossCellPixels = 96 * 96 / 3;

int PlayerSheetPixels(const std::vector<uint32_t> &colours) {
  return RoutePixelsOf(colours, (int)(PlayerRecord.X + Camera.X), (int)(PlayerRecord.Y + Camera.Y));
}

class BossRouteTest : public RouteTest<> {};

TEST_F(BossRouteTest, TheNormalCharacterBeatsTheOpeningStageAndStageTwoByKeys) {
  ASSERT_EQ(StartSampleGame(false), 0);
  const std::vector<uint32_t> sheet = NormalSheetColours();
  {
    SCOPED_TRACE("the logo, START: the title; a new game with the opening");
    RunHeld({}, 62);
    ASSERT_EQ(CurrentScene, SceneLogo);
    Press(KEY_RETURN);
    RunHeld({}, 60);
    ASSERT_EQ(CurrentScene, SceneTitle);
    Press(KEY_DOWN);
    Press(KEY_RETURN);
    RunHeld({}, 25);
    EXPECT_EQ(FramesShownBy({KEY_RETURN}), TitleStartFrames);
    ASSERT_EQ(CurrentScene, SceneOpening);
    RunHeld({});
    EXPECT_EQ(LogProblems(), "");
  }
  {
    SCOPED_TRACE("the opening played through without a key, the prologue, the opening stage");
    bool prologue = false;
    for (int pass = 0; pass < 4000 && CurrentScene != SceneStagePlay; pass++) {
      RunHeld({});
      prologue = prologue || CurrentScene == ScenePrologue;
    }
    EXPECT_TRUE(prologue);
    ASSERT_EQ(CurrentScene, SceneStagePlay);
    ASSERT_EQ(RunUntilInControl(ReadyLimit), StageOpeningPasses);
    EXPECT_EQ(StageNumber, 1);
    RunHeld({}, 40);  // the fade from black lifts
    EXPECT_GE(PlayerSheetPixels(sheet), CellPixels);
    EXPECT_EQ(LogProblems(), "");
  }
  {
    SCOPED_TRACE("the opening stage to its boss, who breaks off and warps away; the password display");
    StageScript script;
    script.BossType = 10200;
    script.Limit = 8000;
    StageRun run = PlayRouteStage(script);
    ASSERT_NO_FATAL_FAILURE(ExpectTheBossFledAndTheStageCleared(run));
    EXPECT_EQ(LogProblems(), "");
  }
  {
    SCOPED_TRACE("START: the stage select; UP, LEFT, START: stage 2 through its boss intro");
    ASSERT_NO_FATAL_FAILURE(ChooseStageTwoFromThePasswordDisplay());
    RunUntilScene(SceneBossIntro, 60);
    EXPECT_EQ(CurrentScene, SceneBossIntro);
    RunUntilScene(SceneStagePlay, 600);
    ASSERT_EQ(CurrentScene, SceneStagePlay);
    EXPECT_EQ(StageNumber, 2);
    ASSERT_EQ(RunUntilInControl(ReadyLimit), StageOpeningPasses);
    RunHeld({}, 40);
    EXPECT_GE(PlayerSheetPixels(sheet), CellPixels);
    EXPECT_EQ(WeaponTable[1].Owned, 0);
    EXPECT_EQ(LogProblems(), "");
  }
  {
    SCOPED_TRACE("stage 2 to the rematch, fought until it falls; the stage clear hands over to the weapon get");
    const std::vector<uint32_t> defeat = {CellColour(1, 5)};
    StageScript script;
    script.BossType = 10210;
    script.Limit = 16000;
    script.DefeatColours = &defeat;
    script.DefeatPixels = BossCellPixels;
    StageRun run = PlayRouteStage(script);
    ASSERT_NO_FATAL_FAILURE(ExpectTheBossFellAndTheStageCleared(run));
    // Nothing stands in front of the boss: the pose shows on every frame of
    // the ending but the two white ones.
    EXPECT_EQ(run.DefeatPoseSeen, 51 - 2);
    EXPECT_EQ(LogProblems(), "");
  }
  {
    SCOPED_TRACE("the weapon get: its picture with the weapon shown, the weapon owned, then the password display");
    uint32_t panel = SamplePictureColour("data/graphic/get/get01.bmp");
    int panelFrames = 0, passes = 0;
    for (; passes < 1500 && CurrentScene == SceneWeaponGet; passes++) {
      RunHeld({});
      panelFrames += BackBufferPixel(600, 440) == panel;
    }
    // The panel with the weapon shows while the weapon is the current one:
    // the flicker of frames 80 to 119 (the 20 whose count mod 4 is 2 or 3);
    // frame 120, which jumps to 133, through 330, where the typing finds the
    // end of its 27 letters (7 from 255, the spaces skipped to 20, 7 more up
    // to 325) and jumps to 1000 (198 frames); then 1001 to 1051, the frame
    // that hands over to the password display (51 frames).
    EXPECT_EQ(panelFrames, 20 + 198 + 51);
    // Its one pass, frame by frame: 0 to 45 (46 frames), 46 (jumps to 80),
    // 81 to 119 (39), 120 (jumps to 133), 134 to 329 (196), 330 (jumps to
    // 1000), 1001 to 1051 (51), the last handing over.
    EXPECT_EQ(passes, 46 + 1 + 39 + 1 + 196 + 1 + 51);
    EXPECT_EQ(WeaponTable[1].Owned, 1);
    ASSERT_EQ(CurrentScene, ScenePasswordShow);
    RunHeld({}, 60);
    EXPECT_EQ(BackBufferPixel(20, 460), SamplePictureColour("data/graphic/system/pass.bmp"));
    EXPECT_EQ(LogProblems(), "");
  }
  {
    SCOPED_TRACE("START: the next scene, the stage select");
    Press(KEY_RETURN);
    RunUntilScene(SceneStageSelect, 120);
    EXPECT_EQ(CurrentScene, SceneStageSelect);
    EXPECT_EQ(LogProblems(), "");
  }
}

}  // namespace
