// A boss's float blend stepped by a plain decimal, met through the main
// loop: each step adds the double decimal to the float and stores the float
// back. The expected values come from that rule worked step by step; the
// values float steps would give are quoted beside them.
#include <gtest/gtest.h>

#include <filesystem>

#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "scene/talk.h"
#include "stage/player.h"
#include "support/trace.h"
#include "enemy/enemy_test_util.h"
#include "scene/talk_fixture.h"
#include "support/headless.h"
#include "boss_fight_harness.h"
#include "tools/bmp_writer.h"
#include "tools/sound_fixtures.h"

namespace {

using boss_harness::FindType;
using boss_harness::RunUntil;

void WriteFloatStepsFixtures() {
  WriteTalkFixtures();
  WriteSolidPicture("data/graphic/enemy/e11000.bmp", 256, 512, 0xFF0000u);
  WriteSolidPicture("data/graphic/enemy/e11000_wall.bmp", 256, 512, 0x0000FFu);
  std::filesystem::create_directories("data/sound");
  WriteWavFixture("data/sound/wall_shot_1.wav", 22050, 1, 16, MakeLevelSamples(4410, 0.1f));
}

// The wall boss at column 12, a loose block at column 20, a camera stop at
// column 40.
StageDescription FloatStepsStrip() {
  StageDescription stage = FlatStage(80);
  SetCell(stage, 0, 40, '+');
  stage.ObjectCells = {{9, 12, 11000}, {11, 20, 11010}};
  return stage;
}

class BossFloatStepTest : public ::testing::Test {
 protected:
  void TearDown() override { boss_harness::EndBossRoom(); }
};

// Without the talk the wall walks in, holds the view's edge and appears:
// from 0 its alpha gains 0.02 a frame. After k frames of the appearance:
// 0.0199999996, 0.0399999991, 0.0599999987, 0.0799999982, 0.100000001
// (float steps: 0.099999994 at the fifth).
TEST_F(BossFloatStepTest, TheWallFadesInByDoubleStepsOfTwoHundredths) {
  SetTraceFixtureWriter(WriteFloatStepsFixtures);
  StoryMode = 0;
  ASSERT_GT(StartTraceStage(FloatStepsStrip(), 1), 0);
  StoryMode = 0;
  ASSERT_TRUE(RunUntil([] { return FindType(11000) >= 0 && EnemyTable[FindType(11000)].State == 3; }, 3000,
                       KeyRightBit));
  const EnemySlot &wall = EnemyTable[FindType(11000)];
  ASSERT_EQ(wall.BlendParam, 0.0f);
  // It rests at 0 while the boss event's lead-in holds the room, and rises
  // from the first frame of the gauge fill.
  ASSERT_TRUE(RunUntil([&] { return wall.BlendParam > 0; }, 200, 0));
  EXPECT_EQ(GamePhase, 40);
  const float rising[5] = {0.0199999996f, 0.0399999991f, 0.0599999987f, 0.0799999982f, 0.100000001f};
  EXPECT_EQ(wall.BlendParam, rising[0]);
  for (int k = 1; k < 5; k++) {
    RunTraceFrame(0);
    ASSERT_EQ(wall.State, 3);
    EXPECT_EQ(wall.BlendParam, rising[k]) << "frame " << k + 1;
  }
  EXPECT_NE(wall.BlendParam, 0.099999994f);
}

}  // namespace
