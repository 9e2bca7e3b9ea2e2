// Weapons 5 to 8: the blade's speed, damage and lifetime by life, the sweep,
// the time stop's drain, fade and freeze, the storm's single strike, and the
// rings of orbs, on a flat stage with the player standing at (200, 289)
// facing right and the camera at (0, -16).
#include <gtest/gtest.h>

#include <cmath>

#include "enemy/enemy_slot.h"
#include "frame/input.h"
#include "frame/random.h"
#include "shots/effect.h"
#include "shots/player_shot.h"
#include "shots/shot_slot.h"
#include "shots/shot_test_util.h"
#include "stage/geometry.h"
#include "stage/stage_globals.h"
#include "stage/visual_effects.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "support/trace.h"
#include "support/play_tables.h"

namespace {

class WeaponsFiveToEightTest : public ::testing::Test {
 protected:
  // Every weapon owned from the start, as a restored game with all of them
  // starts; the stage start fills their energy.
  void SetUp() override {
    SetTraceProgress(0x7FF);
    ASSERT_GT(StartTraceStage(FlatStage()), 0);
    SetTraceProgress(-1);
    for (int w = 1; w < 12; w++) {
      ASSERT_EQ(WeaponTable[w].Owned, 1) << w;
      ASSERT_EQ(WeaponTable[w].Energy, 28) << w;
    }
    FreeAllPlayerShots();
    PlaceStandingPlayer();  // by hand, for the reason the helper gives
  }
  void TearDown() override { StopTraceStage(); }
  // One update of every live shot in slot order, then the sweep of flagged ones.
  void Frame() {
    for (int i = 0; i < PlayerShotTableSize; i++)
      if (T[i].FreeFlag == 0) UpdatePlayerShot(i, T[i].Kind, 0, 0);
  }
  void Sweep() {
    for (ShotSlot &s : PlayerShotTable)
      if (s.FreeFlag == 2) s.FreeFlag = 1;
  }
  int CountSparkles() {
    int n = 0;
    for (const EffectSlot &e : EffectTable) n += e.FreeFlag == 0 && e.Kind == 70;
    return n;
  }
  int Live(int kind) {
    int n = 0;
    for (const ShotSlot &s : PlayerShotTable) n += s.FreeFlag == 0 && s.Kind == kind;
    return n;
  }
};

// ---- weapon 5 -------------------------------------------------------------------

// Placement at the player: x = (96 - 26) + 200 - 48 = 222 facing right,
// 26 + 200 - 48 = 178 facing left; y = 289 + 64 - 48 = 305; then one move.
TEST_F(WeaponsFiveToEightTest, TheBladeGrowsFasterStrongerAndLongerAsLifeFalls) {
  struct Case {
    int Life, Facing;
    int X, Damage;      // kind 5 after its set-up update
    double Speed;
    int Children;       // blades 35 and 45
    int RemovedAt;      // the Timer of the update that removes kind 5
    float Angle;
  };
  const Case cases[] = {
      {28, 1, 229, 1, 7, 0, 6, 0.0f},           // t = 14 - 7, dmg = 15 - 14
      {28, 0, 171, 1, -7, 0, 6, 3.1415927f},
      {15, 1, 233, 8, 11, 0, 10, 0.0f},         // t = 14 - 3, dmg = 15 - 7; ends past 12 - 3
      {14, 1, 233, 8, 11, 2, 10, 0.0f},
      {3, 1, 236, 14, 14, 2, 13, 0.0f},         // t = 14, dmg = 14; ends past 12
  };
  for (const Case &c : cases) {
    FreeAllPlayerShots();
    P.WeaponIndex = 5;
    // Life by hand: the blade's update is called alone at each life level; no frame of play runs here.
    P.Life = c.Life;
    P.Facing = c.Facing;
    FillNewShot(0, 5, c.Facing);
    UpdatePlayerShot(0, 5, 0, 0);
    EXPECT_EQ(T[0].X, c.X) << c.Life;
    EXPECT_EQ(T[0].Y, 305) << c.Life;
    EXPECT_EQ(T[0].Damage, c.Damage) << c.Life;
    EXPECT_DOUBLE_EQ(T[0].SpeedX, c.Speed) << c.Life;
    EXPECT_EQ(T[0].Angle, c.Angle) << c.Life;
    EXPECT_EQ(T[0].Owner, c.Life);
    EXPECT_EQ(T[0].DrawKind, 3);
    EXPECT_EQ(T[0].BlendMode, 2);
    EXPECT_EQ(Live(35) + Live(45), c.Children) << c.Life;
    int t = 1;
    while (T[0].FreeFlag == 0 && t < 30) {
      ASSERT_EQ(T[0].Timer, t);
      UpdatePlayerShot(0, 5, 0, 0);
      t++;
    }
    EXPECT_EQ(t - 1, c.RemovedAt) << c.Life;
    // fades from the update past 7 - Life/4: at full life from the first one
    int fades = c.RemovedAt - (7 - c.Life / 4);
    float faded = 1.0f;
    for (int k = 0; k < fades; k++) faded -= 0.1f;  // one float step an update
    EXPECT_EQ(T[0].Alpha, faded) << c.Life;
  }
}

// At life 14 the diagonal blade moves t/1.5 = 7.333.. both ways and the
// upward one 14/4 - 14 = -11 straight up, both of damage 8.
TEST_F(WeaponsFiveToEightTest, AtLowLifeTheDiagonalAndUpwardBladesFollow) {
  P.WeaponIndex = 5;
  // Life by hand: the blades' updates are called alone at this level; no frame of play runs here.
  P.Life = 14;
  FillNewShot(0, 5);
  Frame();
  ASSERT_EQ(T[1].Kind, 35);
  ASSERT_EQ(T[2].Kind, 45);
  EXPECT_DOUBLE_EQ(T[1].SpeedX, 11 / 1.5);
  EXPECT_DOUBLE_EQ(T[1].SpeedY, -11 / 1.5);
  EXPECT_EQ(T[1].X, 229);  // 222 + 7.33
  EXPECT_EQ(T[1].Y, 297);  // 305 - 7.33, truncated
  EXPECT_EQ(T[1].Angle, 5.497787f);
  EXPECT_EQ(T[1].BoxTop, 32);
  EXPECT_DOUBLE_EQ(T[2].SpeedX, 0);
  EXPECT_DOUBLE_EQ(T[2].SpeedY, -11);
  EXPECT_EQ(T[2].Y, 294);
  EXPECT_EQ(T[2].Angle, 4.712389f);
  for (int i = 1; i <= 2; i++) EXPECT_EQ(T[i].Damage, 8);
}

// The sweep starts 640 px behind the view on the player's back side and
// crosses it at 40 px a frame: its cell's left edge reaches the view's left
// edge 16 frames after it starts.
TEST_F(WeaponsFiveToEightTest, TheChargedSweepCrossesTheViewFromBehindThePlayer) {
  P.WeaponIndex = 5;
  for (int facing : {1, 0}) {
    FreeAllPlayerShots();
    P.Facing = facing;
    FillNewShot(0, 105, facing);
    UpdatePlayerShot(0, 105, 0, 0);
    EXPECT_EQ(T[0].X, facing == 1 ? -600 : 600);
    EXPECT_EQ(T[0].Damage, 2);  // 5 - 28/8
    EXPECT_EQ(T[0].Width, 640);
    EXPECT_EQ(T[0].BoxLeft, 100);
    EXPECT_EQ(T[0].Piercing, 1);
    for (int i = 0; i < 15; i++) UpdatePlayerShot(0, 105, 0, 0);
    EXPECT_EQ(T[0].X, 0);
  }
}

// ---- weapon 6 -------------------------------------------------------------------

TEST_F(WeaponsFiveToEightTest, TheTimeStopDrainsAThirdEveryNineFramesHoldsTheFreezeAndFadesOut) {
  P.WeaponIndex = 6;
  WeaponTable[6].Energy = 1.0;  // left by earlier use, set by hand: this tests the step, not the drain
  FillNewShot(0, 6);
  uint32_t draws = RandomDrawCount;
  UpdatePlayerShot(0, 6, 0, 0);
  EXPECT_EQ(RandomDrawCount, draws);
  EXPECT_EQ(WorldStopFlag, 1);
  EXPECT_EQ(T[0].StopsWorld, 1);
  EXPECT_EQ(T[0].HistoryReadIndex, 0);
  EXPECT_EQ(T[0].X, 0);
  EXPECT_EQ(T[0].Y, 16);
  EXPECT_EQ(T[0].DrawKind, 10);
  EXPECT_EQ(T[0].FullScreen, 1);
  EXPECT_FLOAT_EQ(T[0].Alpha, 0);
  // Running frames Timer 1..8: the third goes at Timer 8.
  int sparklesBefore = CountSparkles();
  for (int t = 1; t <= 8; t++) {
    P.FreezeState = 0;
    P.InputLocked = 1;
    P.ShotHeldInDoor = 1;
    draws = RandomDrawCount;
    UpdatePlayerShot(0, 6, 0, 0);
    int sparkles = CountSparkles();
    uint32_t n = RandomDrawCount - draws;
    // The roll, and a (2), y (480), x (640) when it places a sparkle.
    EXPECT_EQ(n, sparkles > sparklesBefore ? 4u : 1u) << t;
    EXPECT_EQ(sparkles - sparklesBefore, n == 4 ? 1 : 0) << t;
    sparklesBefore = sparkles;
    EXPECT_EQ(P.FreezeState, 4);
    EXPECT_EQ(P.InputLocked, 0);
    EXPECT_EQ(P.ShotHeldInDoor, 0);
  }
  EXPECT_DOUBLE_EQ(WeaponTable[6].Energy, 1.0 - 0.333333);
  // A second kind-6 shot during the stop is a small straight shot.
  FillNewShot(1, 6);
  draws = RandomDrawCount;
  UpdatePlayerShot(1, 6, 0, 0);
  EXPECT_EQ(RandomDrawCount - draws, 1u);
  EXPECT_EQ(T[1].HistoryReadIndex, 1);
  EXPECT_EQ(T[1].Damage, 1);
  EXPECT_DOUBLE_EQ(T[1].SpeedX, 10);
  T[1].FreeFlag = 1;
  // The fade-out below a third, the end and the refusal with no energy are
  // met through the main loop in TimeStopFadeTest below.
}

// The stop through the main loop, with weapon 6 owned from the start (as a
// restored game has it) and chosen with the weapon button, and the energy
// left from earlier use: one Shot press, then the frames that end
// with the world stopped. Alpha steps by the double 0.02 and is kept as a
// float. The thirds go at Timer 8, 17, 26, 35, ...; the fade-out starts on
// the frame whose third leaves less than a third. Energy 0.5: the set-up
// frame, 7 frames fading in (Timer 1 .. 7, Alpha 0.14), then fading out from
// Timer 8; the 7th step leaves Alpha a hair below 0 and ends the stop: 1 + 7
// + 6 = 14 frames end stopped. Energy 1.0: 25 frames in (Alpha 0.5); the
// 25th step down leaves a hair above 0, the 26th ends it: 1 + 25 + 25 = 51.
// Energy 1.5: 34 in (Alpha 0.68), the 35th step down ends it: 1 + 34 + 34 =
// 69. (In single-precision steps the three would be 15, 50 and 68.)
struct TimeStopFadeCase {
  double Energy;
  int Frames;
};

class TimeStopFadeTest : public ::testing::TestWithParam<TimeStopFadeCase> {
 protected:
  void TearDown() override { StopTraceStage(); }
};

TEST_P(TimeStopFadeTest, OneShotPressStopsTheWorldForTheFramesItsEnergyBuys) {
  const TimeStopFadeCase &c = GetParam();
  SetTraceProgress(1 << 5);
  ASSERT_GT(StartTraceStage(FlatStage()), 0);
  SetTraceProgress(-1);
  RunTraceFrame(0);
  RunTraceFrame(KeyWeaponRightBit);
  RunTraceFrame(0);
  ASSERT_EQ(P.WeaponIndex, 6);
  WeaponTable[6].Energy = c.Energy;
  int stopped = 0, frames = 0;
  bool fadedOut = false;
  RunTraceFrame(KeyShotBit);
  frames++;
  ASSERT_EQ(WorldStopFlag, 1);
  stopped++;
  while (WorldStopFlag == 1 && frames < 300) {
    uint32_t draws = RandomDrawCount;
    int stop = -1;
    for (int i = 0; i < PlayerShotTableSize; i++)
      if (T[i].FreeFlag == 0 && T[i].Kind == 6) stop = i;
    ASSERT_GE(stop, 0);
    float alpha = T[stop].Alpha;
    RunTraceFrame(0);
    frames++;
    if (T[stop].Alpha < alpha || T[stop].FreeFlag != 0) {
      fadedOut = true;
      EXPECT_EQ(RandomDrawCount, draws) << frames;  // no sparkle while fading
    } else {
      EXPECT_FALSE(fadedOut) << frames;  // no fade-in after the fade-out began
    }
    if (WorldStopFlag == 1) stopped++;
  }
  EXPECT_EQ(stopped, c.Frames);
  EXPECT_EQ(WorldStopFlag, 0);
  EXPECT_EQ(WeaponTable[6].Energy, 0.0);  // below a third becomes 0
  EXPECT_EQ(P.FreezeState, 4);            // held on its last frame too
  // With no energy left the next press is refused: no stop.
  RunTraceFrame(0);
  RunTraceFrame(KeyShotBit);
  EXPECT_EQ(WorldStopFlag, 0);
  for (int i = 0; i < PlayerShotTableSize; i++) EXPECT_FALSE(T[i].FreeFlag == 0 && T[i].Kind == 6) << i;
}

INSTANTIATE_TEST_SUITE_P(ByEnergy, TimeStopFadeTest,
                         ::testing::Values(TimeStopFadeCase{0.5, 14}, TimeStopFadeCase{1.0, 51},
                                           TimeStopFadeCase{1.5, 69}));

// The clearing pass runs each shot's step of the frame first and then ends
// it: the running stop still brightens and draws its sparkle chance (one
// draw, four when it comes under 10 and a sparkle is placed), the storm still
// brightens; then the world runs again and the particles stop.
TEST_F(WeaponsFiveToEightTest, TheTimeStopAndTheStormEndWhenTheShotsAreClearedAfterTheirStep) {
  P.WeaponIndex = 6;
  WeaponTable[6].Energy = 10;  // left by earlier use, set by hand: this tests the step, not the drain
  FillNewShot(0, 6);
  UpdatePlayerShot(0, 6, 0, 0);
  ASSERT_EQ(WorldStopFlag, 1);
  ASSERT_EQ(T[0].Phase, 1);
  ASSERT_EQ(T[0].HistoryReadIndex, 0);
  FillNewShot(1, 7);
  UpdatePlayerShot(1, 7, 0, 0);
  ASSERT_EQ(FallingParticlesOn, 1);
  float stopAlpha = T[0].Alpha, stormAlpha = T[1].Alpha;
  int sparkles = 0;
  for (const EffectSlot &e : EffectTable) sparkles += e.FreeFlag == 0 && e.Kind == 70;
  uint32_t draws = RandomDrawCount;
  UpdatePlayerShotsClearing();
  uint32_t n = RandomDrawCount - draws;
  int sparklesAfter = 0;
  for (const EffectSlot &e : EffectTable) sparklesAfter += e.FreeFlag == 0 && e.Kind == 70;
  // The roll, and a (2), y (480), x (640) when it places a sparkle.
  EXPECT_EQ(n, sparklesAfter > sparkles ? 4u : 1u);
  EXPECT_EQ(sparklesAfter - sparkles, n == 4 ? 1 : 0);
  EXPECT_FLOAT_EQ(T[0].Alpha, stopAlpha + 0.02f);
  EXPECT_FLOAT_EQ(T[1].Alpha, stormAlpha + 0.025f);
  EXPECT_EQ(T[0].FreeFlag, 2);
  EXPECT_EQ(T[1].FreeFlag, 2);
  EXPECT_EQ(WorldStopFlag, 0);
  EXPECT_EQ(FallingParticlesOn, 0);
  EXPECT_EQ(EventCounter, 0);
}

// ---- weapon 7 -------------------------------------------------------------------

TEST_F(WeaponsFiveToEightTest, TheStormStrikesOnlyFromTimer24To31AndFadesFrom81) {
  P.WeaponIndex = 7;
  FillNewShot(0, 7);
  UpdatePlayerShot(0, 7, 0, 0);
  EXPECT_DOUBLE_EQ(WeaponTable[7].Energy, 24);
  EXPECT_EQ(P.DashCounter, 20);
  EXPECT_EQ(T[0].BoxRight, 640);
  EXPECT_EQ(T[0].BoxBottom, 480);
  EXPECT_EQ(T[0].Y, 16);
  // Alpha 0.025 + 0.025 a frame to 0.5 by Timer 19; from Timer 81 down by
  // 0.025: 0.4 less a rounding at Timer 84 stops the particles, and Timer
  // 100 (0.5 - 20 x 0.025, a hair below 0) removes the shot.
  int removedAt = -1;
  for (int t = 1; t <= 120 && T[0].FreeFlag == 0; t++) {
    UpdatePlayerShot(0, 7, 0, 0);
    EXPECT_EQ(T[0].Damage, t >= 24 && t <= 31 ? 12 : 0) << t;
    if (t == 50) { EXPECT_FLOAT_EQ(T[0].Alpha, 0.5f); }
    EXPECT_EQ(FallingParticlesOn, t < 84 ? 1 : 0) << t;
    if (T[0].FreeFlag == 2) removedAt = t;
  }
  EXPECT_EQ(removedAt, 100);
  EXPECT_EQ(T[0].FreeFlag, 2);
  // During a boss's falling particles the storm gives its cost back.
  FreeAllPlayerShots();
  BossParticlesOn = 1;
  WeaponTable[7].Energy = 20;  // left by earlier use, set by hand: this tests the step, not the drain
  FillNewShot(0, 7);
  UpdatePlayerShot(0, 7, 0, 0);
  EXPECT_EQ(T[0].FreeFlag, 2);
  EXPECT_DOUBLE_EQ(WeaponTable[7].Energy, 20);
}

// ---- weapon 8 -------------------------------------------------------------------

TEST_F(WeaponsFiveToEightTest, TwelveOrbsCircleThePlayerAndTheRingFallsWhenOneIsLost) {
  P.WeaponIndex = 8;
  FillNewShot(0, 8);
  Frame();  // the controller sets up and spawns; the orbs set up in the same pass
  EXPECT_EQ(Live(38), 6);
  EXPECT_EQ(Live(48), 6);
  EXPECT_FLOAT_EQ(WeaponTable[8].Energy, 26);
  ASSERT_EQ(T[1].Kind, 38);
  ASSERT_EQ(T[7].Kind, 48);
  EXPECT_EQ(T[1].Angle, 0.0f);
  EXPECT_EQ(T[7].Angle, 0.5235988f);
  EXPECT_EQ(T[1].Damage, 6);
  EXPECT_EQ(T[1].ErasesShots, 1);
  // Running: the centre (200 - 16 + 48, 289 - 16 + 62) = (232, 335); the
  // radius grows by 8 to 40; facing right the angle falls by 0.075, wrapping
  // once below 0.
  Frame();
  EXPECT_EQ(T[1].Hidden, 0);
  EXPECT_EQ(T[7].Hidden, 1);
  EXPECT_EQ(T[1].CellWidth, 232);
  EXPECT_EQ(T[1].CellHeight, 335);
  EXPECT_FLOAT_EQ(T[1].OrbitRadius, 8);
  float a = (float)(-0.075f + 6.283185307179586);
  EXPECT_EQ(T[1].Angle, a);
  EXPECT_EQ(T[1].X, CalcPolarComponent(0, a, 8) + 232);
  EXPECT_EQ(T[1].Y, CalcPolarComponent(1, a, 8) + 335);
  for (int i = 0; i < 6; i++) Frame();
  EXPECT_FLOAT_EQ(T[1].OrbitRadius, 40);
  // One orb lost: the controller flags all the others on its next update.
  T[4].FreeFlag = 1;
  Frame();
  EXPECT_EQ(T[0].FreeFlag, 2);
  for (int i = 1; i <= 12; i++)
    if (i != 4) { EXPECT_EQ(T[i].FreeFlag, 2) << i; }
}

// Each turn adds the double 0.075 to the float angle and stores the float;
// the first orb (from 0, facing right) has wrapped once and, 83 turns in,
// stands at 0.0581889339f, where float steps of 0.075f would leave
// 0.0581889302f.
TEST_F(WeaponsFiveToEightTest, TheOrbsTurnByTheDoubleStepStoredAsAFloat) {
  P.WeaponIndex = 8;
  FillNewShot(0, 8);
  Frame();
  ASSERT_EQ(T[1].Kind, 38);
  for (int i = 0; i < 83; i++) Frame();
  EXPECT_EQ(T[1].Angle, 0.05818893387913704f);
  EXPECT_NE(T[1].Angle, 0.05818893015384674f);
}

TEST_F(WeaponsFiveToEightTest, TheChargedRingReplacesTheStandingOneAndGrowsUntilPast640) {
  P.WeaponIndex = 8;
  FillNewShot(0, 8);
  Frame();
  Frame();
  FillNewShot(13, 108);  // its orbs take the slots after it
  Frame();  // the charge costs nothing while kind 8 lives; its orbs set up and flag the ring
  EXPECT_FLOAT_EQ(WeaponTable[8].Energy, 26);
  EXPECT_EQ(Live(138), 12);
  for (int i = 1; i <= 12; i++) EXPECT_EQ(T[i].FreeFlag, 2) << i;
  Sweep();
  Frame();
  Sweep();
  EXPECT_EQ(Live(8), 0);  // the standing controller saw its orbs gone
  // radius 12, 24, ... : above 640 at the 54th running frame
  int frames = 1;
  while (Live(138) > 0 && frames < 100) {
    Frame();
    Sweep();
    frames++;
  }
  EXPECT_EQ(frames, 54);
  Frame();
  EXPECT_EQ(Live(108), 0);
}

}  // namespace
