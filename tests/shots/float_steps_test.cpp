// Values kept in single precision but stepped by double constants: the time
// stop's fade (its Alpha moves by the double 0.02 each frame) met through
// the main loop, and a glass fragment's turn (its Angle grows by the double
// v), each result stored back in the float.
#include <gtest/gtest.h>

#include "enemy/enemy_slot.h"
#include "shots/shot_slot.h"
#include "shots/shot_spawn.h"
#include "shots/shot_update.h"
#include "stage/stage_frame.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "support/trace.h"
#include "shots_test_util.h"

namespace {

// Weapon 6 chosen with the weapon button, then one press of Shot. The stop
// drains a third at its timers 8, 17, 26, 35; below a third it fades. With
// 0.5 the fade starts at timer 8 after 7 brightening steps, with 1.0 at 26
// after 25, with 1.5 at 35 after 34. Stepped in double, n steps down leave
// a trace above 0 for 1.0 and 1.5 and go below it for 0.5: the world stays
// stopped 1 + 7 + 6 = 14, 1 + 25 + 25 = 51 and 1 + 34 + 34 = 69 frames
// (15, 50 and 68 if the steps were single precision).
TEST(TimeStopFade, TheWorldStaysStoppedFourteenFiftyOneAndSixtyNineFrames) {
  struct Case {
    double Energy;
    int StoppedFrames;
  };
  for (const Case c : {Case{0.5, 14}, Case{1.0, 51}, Case{1.5, 69}}) {
    SCOPED_TRACE(c.Energy);
    SetTraceProgress(1 << 5);  // weapon 6 owned, as a password restores it
    ASSERT_GT(StartTraceStage(FlatStage()), 0);
    SetTraceProgress(-1);
    PlacePlayer(200, StandingY, MoveModeGround);
    RunTraceFrame(KeyWeaponRightBit);
    RunTraceFrame(0);
    ASSERT_EQ(PlayerRecord.WeaponIndex, 6);
    WeaponTable[6].Energy = c.Energy;  // the energy an earlier use left: the counts are worked for these values
    RunTraceFrame(KeyShotBit);
    int stopped = WorldStopFlag == 1 ? 1 : 0;
    for (int i = 0; i < 200 && WorldStopFlag == 1; i++) {
      RunTraceFrame(0);
      stopped += WorldStopFlag == 1;
    }
    EXPECT_EQ(WorldStopFlag, 0);
    EXPECT_EQ(stopped, c.StoppedFrames);
    EXPECT_EQ(WeaponTable[6].Energy, 0);
    StopTraceStage();
  }
}

class GlassTurnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnterShotsStage();
    boss = MakeOwner(3, 400, 200, 192, 192);
  }
  void TearDown() override { StopTraceStage(); }
  int boss = 3;
};

// v = (GetRandom(50) + 10) / 200: 0.055 for a draw of 1. Turning clockwise
// from 0 three times, each sum taken in double and stored as a float:
// 0.0549999997, 0.109999999, 0.165000007 (in float, 0.164999992).
TEST_F(GlassTurnTest, AFragmentTurningByPointZeroFiveFiveReadsPointOneSixFiveAfterThreeTurns) {
  EnemyTable[boss].State = 1;
  int found = -1;
  for (int tries = 0; tries < 3000 && found < 0; tries++) {
    int f = SpawnShot(boss, 1400, 400, 250, 0, 5);
    ASSERT_GE(f, 0);
    UpdateShot(f, 1400, 0, 0);  // the set-up draws v and the turn
    const ShotSlot &g = EnemyShotTable[f];
    if (g.HomingSpeed == 0.055 && g.Direction == 1 && g.Angle == 0.0f) {
      found = f;
    } else {
      ClearShots(1);
      SweepShotTables();
    }
  }
  ASSERT_GE(found, 0);
  for (int k = 0; k < 3; k++) UpdateShot(found, 1400, 0, 0);
  EXPECT_EQ(EnemyShotTable[found].Angle, 0.165000007f);
  EXPECT_NE(EnemyShotTable[found].Angle, 0.164999992f);
}

}  // namespace
