// The way from the logo into a stage through the menus, with keys held in
// the headless main loop: through the stage select, and through the opening
// (skipped with START), the prologue and the castle map.
#include <gtest/gtest.h>

#include "frame/replay.h"
#include "scene/progress.h"
#include "scene_test_util.h"
#include "stage/map.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"
#include "support/trace.h"

namespace {

class MenuRouteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareHeadless();
    for (int stage : {1, 3, 10}) WriteStageFile(StageFilePath(stage), FlatStage(30 + stage));
    ASSERT_EQ(StartPreparedGame(), 0);
  }
  void TearDown() override {
    ReleaseAllKeys();
    StopHeadlessGame();
    ReplayState = -1;
  }
  // Presses a key for one pass and lets it go for the next.
  void Press(int key) {
    RunHeld({key});
    RunHeld({});
  }
  // Passes until the scene is reached (at most limit).
  bool RunUntilScene(int scene, int limit) {
    for (int i = 0; i < limit && CurrentScene != scene; i++) RunHeld({});
    return CurrentScene == scene;
  }
};

TEST_F(MenuRouteTest, FromTheLogoThroughTheTitleAndTheSelectIntoAStage) {
  RunPasses(3);
  EXPECT_EQ(CurrentScene, SceneLogo);
  Press(KEY_RETURN);
  EXPECT_EQ(CurrentScene, SceneTitle);
  RunHeld({}, 60);
  Press(KEY_RETURN);  // row 0: the mode menu without the opening stage
  RunHeld({}, 25);
  Press(KEY_RETURN);  // normal mode
  EXPECT_EQ(CurrentScene, SceneStageSelect);
  EXPECT_EQ(ReplayState, 1);
  EXPECT_EQ(StageBlockTable[0].Progress, 0u);
  RunHeld({}, 2);
  Press(KEY_UP);  // cell 1: stage 3
  Press(KEY_RETURN);
  EXPECT_EQ(CurrentScene, SceneBossIntro);
  EXPECT_EQ(StageNumber, 3);
  ASSERT_TRUE(RunUntilScene(SceneStagePlay, 300));
  RunHeld({});
  EXPECT_EQ(StageMap.Width, 33);
  EXPECT_EQ(StageRunState, 2);
}

TEST_F(MenuRouteTest, TheOpeningStartsStageOne) {
  RunPasses(3);
  Press(KEY_RETURN);
  RunHeld({}, 60);
  Press(KEY_DOWN);
  Press(KEY_RETURN);  // row 1: the mode menu with the opening stage
  RunHeld({}, 25);
  RunHeld({KEY_RETURN});
  EXPECT_EQ(CurrentScene, SceneOpening);
  EXPECT_EQ(OpeningStageFlag, 1);
  RunHeld({}, 5);
  EXPECT_EQ(CurrentScene, SceneOpening);
  StageNumber = 7;
  RunHeld({KEY_RETURN});  // START skips to the prologue
  EXPECT_EQ(CurrentScene, ScenePrologue);
  RunHeld({});  // the prologue's picture
  EXPECT_EQ(StageNumber, 1);
  RunHeld({});
  EXPECT_EQ(CurrentScene, SceneStagePlay);
  EXPECT_EQ(PlayerRecord.PlayState, 2);
  EXPECT_EQ(StageRunState, 0);
  RunHeld({});
  EXPECT_EQ(StageMap.Width, 31);
}

TEST_F(MenuRouteTest, ThePrologueAndTheCastleMapStartTheirStage) {
  struct Case {
    int Scene, StageBefore, StageAfter, Width, Passes;
  };
  const Case cases[] = {{ScenePrologue, 5, 1, 31, 2}, {SceneCastleMap, 10, 10, 40, 1000}};
  RunPasses(1);
  for (const Case &c : cases) {
    StageNumber = c.StageBefore;
    PlayerRecord.PlayState = 0;
    SetScene(c.Scene);
    ASSERT_TRUE(RunUntilScene(SceneStagePlay, c.Passes)) << c.Scene;
    EXPECT_EQ(StageNumber, c.StageAfter);
    EXPECT_EQ(PlayerRecord.PlayState, 2);
    EXPECT_EQ(StageRunState, 0);
    RunHeld({});
    EXPECT_EQ(StageMap.Width, c.Width) << c.Scene;
    SetScene(SceneOptions);
    RunHeld({});
  }
}

}  // namespace
