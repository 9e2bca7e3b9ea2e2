// From the weapon get to the next stage as a player goes: the bomb's
// demonstration leaves the player standing on the bomb (the shot button
// would pick it up: no normal shot this frame), the password screen's
// continue, the stage select, the boss intro, and the stage. The flag is the
// player control's for the frame it was set in; the next stage starts
// without it, so the first shot press in control fires a shot, as it does in
// a fresh program and in a replay played from that stage's block.
#include <gtest/gtest.h>

#include "frame/main_loop.h"
#include "shots/shot_slot.h"
#include "stage/player.h"
#include "stage/run_reset.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"
#include "support/headless.h"
#include "support/trace.h"
#include "support/play_tables.h"

namespace {

class WeaponGetToStageTest : public ::testing::Test {
 protected:
  void TearDown() override { StopTraceStage(); }
};

int LivePlayerShots() {
  int n = 0;
  for (const ShotSlot &s : PlayerShotTable) n += s.FreeFlag == 0;
  return n;
}

TEST_F(WeaponGetToStageTest, TheFirstShotPressInTheNextStageFiresAfterTheBombDemonstration) {
  // Stage 5's file, a run owning the bomb (weapon 2): the stage clear of
  // stage 3 hands over to the weapon get.
  SetTraceProgress(1 << 1);  // as a password restores it
  ASSERT_EQ(PrepareTraceStage(FlatStage(40), 5), 0);
  SetTraceProgress(-1);
  StageNumber = 3;
  SetScene(SceneWeaponGet);
  bool onTheBomb = false;
  for (int i = 0; i < 3000 && CurrentScene != ScenePasswordShow; i++) {
    RunTraceFrame(0);
    onTheBomb = onTheBomb || PlayerRecord.NoNormalShot == 1;
  }
  ASSERT_EQ(CurrentScene, ScenePasswordShow);
  EXPECT_TRUE(onTheBomb) << "the demonstration never stood the player on its bomb";
  // Continue; the stage select's cursor starts on the castle (closed): one
  // step left is stage 5.
  for (int i = 0; i < 200 && CurrentScene != SceneStageSelect; i++) RunTraceFrame(i % 2 == 0 ? KeyStartBit : 0u);
  ASSERT_EQ(CurrentScene, SceneStageSelect);
  for (int i = 0; i < 10; i++) RunTraceFrame(0);
  RunTraceFrame(KeyLeftBit);
  RunTraceFrame(0);
  RunTraceFrame(KeyStartBit);
  RunTraceFrame(0);
  ASSERT_EQ(StageNumber, 5);
  for (int i = 0; i < 2000 && !InControl(); i++) RunTraceFrame(0);
  ASSERT_TRUE(InControl());
  EXPECT_EQ(PlayerRecord.NoNormalShot, 0);
  ASSERT_EQ(LivePlayerShots(), 0);
  // Weapon 0, three shots at most, none live: the press fires one.
  TraceFrame f = RunTraceFrame(KeyShotBit);
  EXPECT_EQ(f.LivePlayerShots, 1);
  EXPECT_EQ(PlayerRecord.WeaponIndex, 0);
}

}  // namespace
