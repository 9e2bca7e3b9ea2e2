// Values kept in single precision but stepped by plain decimals: each step
// adds the double decimal to the float and stores the float back, so the
// values part from those of float steps within a short run. The expected
// values come from that rule worked step by step (float f; f = f + 0.04 in
// double, rounded to float); the float-step values are quoted beside them.
// The time stop's fade and the growing shadow are met through the main
// loop; the glass fragment's turn, the fades, the scythe glow, the red
// eye's glow and the turns and tilts by double constants (the time-stop
// flash, an aim circle, beams, a flower, floor rings) step their slots
// directly.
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
#include "platform/system.h"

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

// Turns by double constants, stored in the float angle: each sum is taken
// in double (pi as 3.14159265358979) and rounded to a float once it is
// stored. The values that float constants would leave are quoted beside.

// The time-stop flash (70) with Param 96 turns by (2 x 96 - 1) x 0.3926991 =
// 75.0055281 a frame, from its set-up frame on, and loses 2pi once
// (6.283185307179586) above 2pi: 68.7223428 a frame. Its strength rises by
// 0.05 from the frame after its set-up to 1 (20 steps) and falls back by
// 0.05 (20 steps): the 41st frame leaves it at 0 or less and removes it.
// Stored frame by frame: 68.7223434, 137.444687, 206.167023, ..., 2748.8938,
// 2817.61621 after the 41st (float steps of 75.0055237: 2817.61572).
TEST_F(OwnerStageTest, ATimeStopFlashOfNinetySixTurnsByItsDoubleStepTo2817Point61621) {
  int e = SpawnEffect(70, 1, 200, 200, 96);
  for (int k = 1; k <= 40; k++) {
    UpdateEffect(e);
    ASSERT_EQ(EffectTable[e].FreeFlag, 0) << "frame " << k;
  }
  EXPECT_EQ(EffectTable[e].Angle, 2748.8938f);
  UpdateEffect(e);
  EXPECT_EQ(EffectTable[e].FreeFlag, 2);
  EXPECT_EQ(EffectTable[e].Angle, 2817.61621f);
  EXPECT_NE(EffectTable[e].Angle, 2817.61572f);
}

// An aim circle (49) of a shot of kind 2162 whose aim point lies 100 right
// of and 100 below the circle's centre: atan2(100, 100) = pi/4, plus 2 x
// pi/2: 5pi/4 = 3.92699082, stored 3.92699075 (with a float pi/2 added to
// the float pi/4: 3.92699099).
TEST_F(OwnerStageTest, AnAimCircleTiltsByItsShotsQuarterTurnsInDouble) {
  ShotSlot &s = EnemyShotTable[10];
  s.FreeFlag = 0;
  s.Kind = 2162;
  s.CellWidth = 400;   // the aim point
  s.CellHeight = 300;
  int e = SpawnEffect(49, 1, 300, 200, 10);
  UpdateEffect(e);
  const EffectSlot &c = EffectTable[e];
  ASSERT_EQ(c.X + c.Width / 2, 300);
  ASSERT_EQ(c.Y + c.Height / 2, 200);
  EXPECT_EQ(c.TiltA, 3.92699075f);
  EXPECT_NE(c.TiltA, 3.92699099f);
  s.FreeFlag = 1;
}

// A beam (48) from seed 32: width (0 + 1) x 16 = 16, jitter j = 22 - 25 =
// -22, -0.011 of a radian. Centred on (300, 200):
// - aim point 100 right and 100 below: pi/4 - 0.011 = 0.774398163, stored
//   0.774398148 (the float pi/4 plus the float -0.011: 0.774398208);
// - aim point straight below (0) and shot 2161: -0.011 is stored as
//   -0.0109999999, then less 1 x pi/2: -1.58179629 (less a float pi/2:
//   -1.58179641);
// - aim point straight below and shot 2160 sweeping 90 half degrees (turn 0,
//   so added): -0.0109999999 + 90 x 0.008726646 = 0.774398141, stored
//   0.774398148 (with a float step: 0.774398208).
TEST_F(OwnerStageTest, ABeamTakesItsJitterTurnAndSweepInDouble) {
  ShotSlot &s = EnemyShotTable[10];
  struct Case {
    int ShotKind, AimX, AimY, Sweep;
    float Tilt, FloatTilt;
  };
  const Case cases[] = {
      {2160, 400, 300, 0, 0.774398148f, 0.774398208f},
      {2161, 300, 900, 0, -1.58179629f, -1.58179641f},
      {2160, 300, 900, 90, 0.774398148f, 0.774398208f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.ShotKind + c.Sweep);
    s.FreeFlag = 0;
    s.Kind = c.ShotKind;
    s.CellWidth = c.AimX;
    s.CellHeight = c.AimY;
    s.HistoryIndex = c.Sweep;
    s.HistoryReadIndex = 0;
    int e = SpawnEffect(48, 1, 300, 200, 10);
    SeedRandom(32);
    UpdateEffect(e);
    const EffectSlot &b = EffectTable[e];
    ASSERT_EQ(b.Width, 16);
    ASSERT_EQ(b.X + b.Width / 2, 300);
    ASSERT_EQ(b.Y + b.Height / 2, 200);
    EXPECT_EQ(b.TiltA, c.Tilt);
    EXPECT_NE(b.TiltA, c.FloatTilt);
    EffectTable[e].FreeFlag = 1;
  }
  s.FreeFlag = 1;
  s.HistoryIndex = 0;
}

// A flower (46) of the boss in slot 3. From seed 1 its set-up draws x 529,
// y 448, rise 0 and the spin draw 8: (8 - 32) / 1000 x pi/2 = -0.0376991118,
// stored -0.0376991108 (in floats: -0.0376991145). Gathering (its boss's
// command 1), its first frame draws 66 and the sign 1 from seed 1: (66 + 20)
// x pi / 800 / 2 = 0.16886061, stored 0.168860599 (in floats: 0.168860614).
TEST_F(OwnerStageTest, AFlowersSpinsAreWorkedInDouble) {
  EnemyTable[boss].HistoryY[1] = 0;
  int f = SpawnEffect(46, 1, 0, 0, boss * 100 + 13);
  SeedRandom(1);
  UpdateEffect(f);
  ASSERT_EQ(EffectTable[f].Phase, 1);
  EXPECT_EQ(EffectTable[f].TiltA, -0.0376991108f);
  EXPECT_NE(EffectTable[f].TiltA, -0.0376991145f);
  EnemyTable[boss].HistoryY[1] = 1;
  UpdateEffect(f);
  ASSERT_EQ(EffectTable[f].Phase, 2);
  SeedRandom(1);
  UpdateEffect(f);  // Timer 0: aimed at the boss, the spin drawn
  EXPECT_EQ(EffectTable[f].TiltA, 0.168860599f);
  EXPECT_NE(EffectTable[f].TiltA, 0.168860614f);
  EnemyTable[boss].HistoryY[1] = 0;
}

// A floor ring (44) of the boss in slot 3, behind it (layer 16) and in
// front (layer 14). Forming, its alpha rises by 0.01 in double from the
// frame after its set-up: 0.00999999978, 0.0199999996, 0.0299999993 (the
// third such frame), so b = 1 - alpha = 0.970000029 and the tilt is b x pi =
// 3.04734492 behind (b times a float pi: 3.04734516) and 2pi - b x pi =
// 3.23584032 in front (3.23584008).
TEST_F(OwnerStageTest, AFormingFloorRingTiltsByItsFractionOfPiInDouble) {
  int behind = SpawnEffect(44, 1, 250, 300, boss);
  int front = SpawnEffect(44, 1, 250, 300, -boss - 1);
  for (int k = 0; k < 4; k++) {
    UpdateEffect(behind);
    UpdateEffect(front);
  }
  ASSERT_EQ(EffectTable[behind].DrawLayer, 16);
  ASSERT_EQ(EffectTable[front].DrawLayer, 14);
  ASSERT_EQ(EffectTable[behind].Phase, 6);
  ASSERT_EQ(EffectTable[behind].Alpha, 0.0299999993f);
  EXPECT_EQ(EffectTable[behind].TiltA, 3.04734492f);
  EXPECT_NE(EffectTable[behind].TiltA, 3.04734516f);
  EXPECT_EQ(EffectTable[front].TiltA, 3.23584032f);
  EXPECT_NE(EffectTable[front].TiltA, 3.23584008f);
}

}  // namespace
