// Values kept in single precision but stepped by plain decimals: each step
// adds the double decimal to the float and stores the float back, so the
// values part from those of float steps within a short run. The expected
// values come from that rule worked step by step (float f; f = f + 0.04 in
// double, rounded to float); the float-step values are quoted beside them.
// The time stop's fade and the growing shadow are met through the main
// loop; the glass fragment's turn, the fades, the scythe glow and the red
// eye's glow step their slots directly.
#include <gtest/gtest.h>

#include "enemy/enemy_slot.h"
#include "shots/effect.h"
#include "shots/effect_update.h"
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

class OwnerStageTest : public ::testing::Test {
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
TEST_F(OwnerStageTest, AFragmentTurningByPointZeroFiveFiveReadsPointOneSixFiveAfterThreeTurns) {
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

// The growing shadow (effect 33, full size 100): its fraction starts at
// 0.01 and grows by 0.04 a running frame; its size is trunc(100 x fraction),
// an int times a float. Fraction after k steps: 0.0500000007, 0.0900000036,
// 0.13000001, 0.170000017, 0.210000023, ... 0.610000014 at k = 15; the
// sizes 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 45, 48, 52, 57, 61. Float steps
// would leave 0.049999997, ..., 0.609999955 and sizes 4, 9, 13, 16, 20,
// 24, 28, 32, 36, 40, 44, 48, 52, 56, 60.
TEST(FloatStepTest, AGrowingShadowWidensByDoubleStepsOfItsFraction) {
  ASSERT_GT(StartTraceStage(FlatStage(40)), 0);
  RunTraceFrame(0);
  int shadow = SpawnEffect(33, 1, 500, 200, 100);
  const EffectSlot &s = EffectTable[shadow];
  RunTraceFrame(0);  // its set-up frame: 0.01 of 100 pixels
  EXPECT_EQ(s.AuxFloat, 0.01f);
  EXPECT_EQ(s.Width, 1);
  const int sizes[15] = {5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 45, 48, 52, 57, 61};
  for (int k = 0; k < 15; k++) {
    RunTraceFrame(0);
    EXPECT_EQ(s.Width, sizes[k]) << "step " << k + 1;
    EXPECT_EQ(s.Height, sizes[k]) << "step " << k + 1;
    EXPECT_EQ(s.X, 500 - sizes[k] / 2) << "step " << k + 1;
  }
  EXPECT_EQ(s.AuxFloat, 0.610000014f);
  EXPECT_NE(s.AuxFloat, 0.609999955f);
  StopTraceStage();
}

// Fades from full strength, after the set-up frame: the explosion (1) and
// the boss's wind (20) lose 0.04 a frame, the trail (45) 0.02. Nineteen
// steps of 0.04 leave 0.239999786 (float steps: 0.239999801), 44 steps of
// 0.02 leave 0.12000037 (float steps: 0.120000377).
TEST_F(OwnerStageTest, EffectsFadeByDoubleStepsStoredInTheFloat) {
  struct Case {
    int Kind, Param, Steps;
    float Alpha, FloatStepAlpha;
  };
  const Case cases[] = {
      {1, 0, 19, 0.239999786f, 0.239999801f},
      {20, 1, 19, 0.239999786f, 0.239999801f},
      {45, 0, 44, 0.12000037f, 0.120000377f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Kind);
    int e = SpawnEffect(c.Kind, 1, 300, 200, c.Param);
    UpdateEffect(e);  // set-up
    ASSERT_EQ(EffectTable[e].Alpha, 1.0f);
    for (int k = 0; k < c.Steps; k++) UpdateEffect(e);
    ASSERT_EQ(EffectTable[e].FreeFlag, 0);
    EXPECT_EQ(EffectTable[e].Alpha, c.Alpha);
    EXPECT_NE(EffectTable[e].Alpha, c.FloatStepAlpha);
    EffectTable[e].FreeFlag = 1;
  }
}

// The scythe's full-screen glow (1211) rises from 0 by 0.01 a frame: five
// steps leave 0.0500000007 (float steps: 0.049999997).
TEST_F(OwnerStageTest, TheScytheGlowRisesByDoubleStepsOfOneHundredth) {
  int g = SpawnShot(boss, 1211, 400, 250, 0, 5);
  UpdateShot(g, 1211, 0, 0);  // set-up
  ASSERT_EQ(EnemyShotTable[g].Alpha, 0.0f);
  for (int k = 0; k < 5; k++) UpdateShot(g, 1211, 0, 0);
  EXPECT_EQ(EnemyShotTable[g].Phase, 1);
  EXPECT_EQ(EnemyShotTable[g].Alpha, 0.0500000007f);
  EXPECT_NE(EnemyShotTable[g].Alpha, 0.049999997f);
}

// A red eye's glow (82) fades in by 0.1 a frame from its set-up frame on and
// shows at fraction x 0.8 + 0.2, a product in double stored as a float: with
// the fractions 0.100000001, 0.200000003, 0.300000012, 0.400000006 the
// alphas are 0.280000001, 0.360000014, 0.439999998, 0.519999981 (in float
// arithmetic the fourth would be 0.520000041).
TEST_F(OwnerStageTest, ARedEyeGlowShowsItsFractionTimesEightTenthsInDouble) {
  int e = SpawnEffect(82, 1, 300, 200, boss);
  const float alphas[4] = {0.280000001f, 0.360000014f, 0.439999998f, 0.519999981f};
  for (int k = 0; k < 4; k++) {
    UpdateEffect(e);
    ASSERT_EQ(EffectTable[e].FreeFlag, 0);
    EXPECT_EQ(EffectTable[e].Timer, 0);
    EXPECT_EQ(EffectTable[e].Alpha, alphas[k]) << "frame " << k + 1;
  }
  EXPECT_EQ(EffectTable[e].AuxFloat, 0.400000006f);
  EXPECT_NE(EffectTable[e].Alpha, 0.520000041f);
}

}  // namespace
