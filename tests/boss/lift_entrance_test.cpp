// The lift boss's entrance through the real main loop: its timer counts on
// every second frame of the entrance, so the entrance runs 400 frames with
// the player standing, "sha.wav" sounds on both frames of each timer value
// 144, 150, ..., 198, and the 401st frame (timer 200) ends it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "boss/boss_assets.h"
#include "boss_fight_harness.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/sound.h"
#include "platform/sound.h"
#include "scene/talk_fixture.h"
#include "stage/player.h"
#include "stage/stage_load.h"
#include "support/trace.h"
#include "tools/sound_fixtures.h"

namespace {

using namespace boss_harness;

constexpr int Marker = 7777;

void WriteLiftFixtures() {
  WriteTalkFixtures();
  std::filesystem::create_directories("data/sound");
  ASSERT_TRUE(WriteWavFixture("data/sound/sha.wav", 8000, 1, 16, MakeLevelSamples(800, 0.05f)));
}

class LiftEntranceTest : public ::testing::Test {
 protected:
  void TearDown() override { EndBossRoom(); }
};

TEST_F(LiftEntranceTest, TheTimerCountsOnEverySecondFrame) {
  StageDescription stage = FlatStage(20);
  stage.ObjectCells = {{3, 8, 11100}, {3, 15, 11110}};
  SetTraceFixtureWriter(WriteLiftFixtures);
  ASSERT_GT(StartTraceStage(stage, 1), 0);
  SetTraceFixtureWriter(nullptr);
  ASSERT_TRUE(RunUntil([] { return FindType(11100) >= 0 && EnemyTable[FindType(11100)].State != 0; }, 50, 0));
  const EnemySlot &e = EnemyTable[FindType(11100)];
  int sha = *StageSound("sha.wav");
  ASSERT_NE(sha, -1);
  std::vector<int> plays;
  int ended = -1;
  for (int frame = 0; frame < 1000 && ended < 0; frame++) {
    SetSoundPan(Marker, sha);
    RunTraceFrame(0);
    if (GetSoundPan(sha) != Marker) plays.push_back(frame);
    if (e.State != 6) ended = frame;
  }
  // Counted frame k reads timer (k - 1) / 2: timer 144 on k 289 and 290,
  // 198 on 397 and 398, 200 on 401. From the first sound (k 289): sounds at
  // +0, +1, +12, +13, ..., +108, +109; the entrance ends at +112.
  ASSERT_EQ(plays.size(), 20u);
  for (int i = 0; i < 10; i++) {
    EXPECT_EQ(plays[2 * i] - plays[0], 12 * i) << i;
    EXPECT_EQ(plays[2 * i + 1] - plays[0], 12 * i + 1) << i;
  }
  EXPECT_EQ(ended - plays[0], 112);
  EXPECT_EQ(e.State, 400);
}

}  // namespace
