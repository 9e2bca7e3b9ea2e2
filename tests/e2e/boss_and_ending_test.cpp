// The first boss met on the sample tree, and the ending scenes run on it:
// stage 1 walked by keys into its boss room brings up the warp boss with its asset
// set; the castle's fall, the epilogue, the staff roll and the end result,
// entered the way the game enters them, each run a while. None of it may log
// a load failure or a missing talk label.
#include <gtest/gtest.h>

#include <string>

#include "enemy/enemy_slot.h"
#include "route_script.h"
#include "sample_game.h"

namespace {

class BossAndEndingTest : public RouteTest<::testing::TestWithParam<bool>> {};

std::string TalkErrors() {
  std::string log = ReadTestFile("Log.txt");
  return log.find("TalkLoadError") == std::string::npos ? "" : "a talk label is missing";
}

// Stages 1 and 2 hold the warp boss's two meetings in their boss rooms; the
// player walking and jumping right by keys meets the first.
TEST_P(BossAndEndingTest, StageOneRunsIntoItsBossRoom) {
  ASSERT_EQ(StartSampleGame(GetParam()), 0);
  EXPECT_EQ(SampleStage(1).ObjectCells.back().Value, 10200);
  EXPECT_EQ(SampleStage(2).ObjectCells.back().Value, 10210);
  EnterStagePlay(1);
  ASSERT_EQ(RunUntilInControl(ReadyLimit), StageOpeningPasses);
  StageScript script;
  script.BossType = 10200;
  script.Limit = 3000;
  script.UntilBoss = true;
  StageRun run = PlayRouteStage(script);
  SetHeldKeys({});
  ASSERT_TRUE(run.BossMet) << "the warp boss never came; player x " << PlayerRecord.X;
  RunPasses(300);
  EXPECT_EQ(CurrentScene, SceneStagePlay);
  EXPECT_GT(CountLitPixels(0, 0, 640, 480), 640 * 480 / 10);
  EXPECT_EQ(JoinLines(LoadFailures()), "");
  EXPECT_EQ(TalkErrors(), "");
}

struct EndingStep {
  const char *Name;
  int Scene;
  int Passes;
};

// Each ending scene entered with SetScene (no player reaches them quickly),
// run a while with either character: the scene is still showing, shows
// something, and nothing failed to load.
TEST_P(BossAndEndingTest, EndingScenesRunWithoutLoadFailures) {
  ASSERT_EQ(StartSampleGame(GetParam()), 0);
  RunPasses(10);
  static const EndingStep steps[] = {
      // The castle's director hands over only after its states 1, 2 and 9
      // (over 550 frames), well beyond 240 passes.
      {"the castle's fall", SceneCastleCollapse, 240},
      {"the epilogue", SceneEpilogue, 240},
      {"the staff roll", SceneStaffRoll, 300},
      {"the end result", SceneEndingResult, 120},
  };
  for (int mode : {0, 1}) {
    SwitchCharacterMode(mode, CharacterMode);
    for (const EndingStep &step : steps) {
      SCOPED_TRACE(std::string(step.Name) + (mode == 1 ? ", second character" : ""));
      SetScene(step.Scene);
      RunPasses(step.Passes);
      EXPECT_FALSE(HeadlessQuitSeen());
      EXPECT_EQ(CurrentScene, step.Scene);
      EXPECT_GT(CountLitPixels(0, 0, 640, 480), 0) << "a black screen";
      EXPECT_EQ(JoinLines(LoadFailures()), "");
      EXPECT_EQ(TalkErrors(), "");
    }
    // The end result shows its picture over the whole screen.
    EXPECT_EQ(BackBufferPixel(330, 410), SamplePictureColour(mode == 1 ? "data/graphic/ed/end_g.bmp" : "data/graphic/ed/end.bmp"));
  }
  SwitchCharacterMode(0, CharacterMode);
}

INSTANTIATE_TEST_SUITE_P(SampleTree, BossAndEndingTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                           return std::string(info.param ? "Archives" : "LooseFiles");
                         });

}  // namespace
