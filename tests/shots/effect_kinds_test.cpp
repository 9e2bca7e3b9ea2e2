// Behaviours of single effect kinds, frame by frame.
#include <cmath>
#include <cstdlib>

#include "frame/random.h"
#include "frame/registry.h"
#include "platform/system.h"
#include "scene/talk.h"
#include "shots/effect_library.h"
#include "shots/effect_update.h"
#include "shots/shot_spawn.h"
#include "shots_test_util.h"

namespace {

}  // namespace

class EffectKindsTest : public ::testing::Test {
 protected:
  void SetUp() override { EnterShotsStage(); }
};

TEST_F(EffectKindsTest, AChargeFlareDriftsTwoPixelsAFrameTheWayTheShotFliesAndClosesInEight) {
  for (int param : {0, 1}) {
    int e = Spawn(3, 300, 200, param);
    UpdateEffect(e);
    int centre = EffectTable[e].X + EffectTable[e].Width / 2;
    EXPECT_EQ(centre, 300);
    UpdateEffect(e);
    EXPECT_EQ(EffectTable[e].X + EffectTable[e].Width / 2, centre + (param ? 2 : -2));
    EXPECT_EQ(RunUntilRemoved(e), 7);  // 128 pixels at 16 a frame: the eighth running frame ends it
  }
}

TEST_F(EffectKindsTest, BurstSparksSettleIntoADriftOfAQuarterPixel) {
  int e = Spawn(21, 300, 200, 1);
  UpdateEffect(e);
  EffectTable[e].AuxFloat = 0.02f;
  UpdateEffect(e);
  EXPECT_EQ(EffectTable[e].AuxFloat, 0.0f);
  EXPECT_EQ(EffectTable[e].SpeedX, 0.25);
  EXPECT_EQ(EffectTable[e].SpeedY, 0.25);
  EXPECT_EQ(EffectTable[e].Width, 15);  // 16 at set-up, shrunk on the even timer 0
}

TEST_F(EffectKindsTest, AnAfterimageFollowsItsCompanionAndFadesInFiveSteps) {
  int owner = MakeOwner(2, 100, 100, 64, 64);
  EnemyTable[owner].SpeedX = 1.5;
  int square = SpawnShot(owner, 99, 100, 100, 0, 5);
  EnemyShotTable[square].Alpha = 0.5f;
  EnemyShotTable[square].Angle = 1.25f;
  int e = Spawn(30, 132, 132, square);
  UpdateEffect(e);
  EXPECT_EQ(EffectTable[e].Alpha, 0.5f);
  EXPECT_EQ(EffectTable[e].Angle, 1.25f);
  UpdateEffect(e);
  EXPECT_EQ(EffectTable[e].SpeedX, 1.5);
  float alpha = 0.5f - 0.1f;
  int expected = 1;
  while (alpha > 0) {
    alpha -= 0.1f;
    expected++;
  }
  EXPECT_EQ(1 + RunUntilRemoved(e), expected);
  // An index outside the shot table ends it at once.
  int stray = Spawn(30, 0, 0, 700);
  UpdateEffect(stray);
  EXPECT_EQ(EffectTable[stray].FreeFlag, 2);
}

TEST_F(EffectKindsTest, TheSmashShowsThirteenPicturesAndTheChargedSlashTwelveFrames) {
  int smash = Spawn(25, 300, 200, 1);
  UpdateEffect(smash);
  EXPECT_EQ(EffectTable[smash].Row, 1);
  EXPECT_EQ(RunUntilRemoved(smash), 13);
  // Placed by hand: the slash's update is called alone, no frame runs to walk the player there.
  PlacePlayer(200, StandingY, MoveModeGround);
  PlayerRecord.Facing = 1;
  int slash = Spawn(1100, 0, 0, 1);
  UpdateEffect(slash);
  // x = 200 + (96 + 168) - 96 - 84, y = 289 - 96 + 36.
  EXPECT_EQ(EffectTable[slash].X, 284);
  EXPECT_EQ(EffectTable[slash].Y, 229);
  EXPECT_EQ(EffectTable[slash].Row, 1);
  EXPECT_EQ(1 + RunUntilRemoved(slash), 13);
}

TEST_F(EffectKindsTest, ConvergingSparksMeetAtTheirSpawnPointAtFullStrength) {
  int e = Spawn(27, 320, 240, 1);
  UpdateEffect(e);
  EXPECT_EQ(EffectTable[e].Alpha, 0.0f);
  int frames = 1 + RunUntilRemoved(e);
  const EffectSlot &fx = EffectTable[e];
  EXPECT_EQ(fx.Alpha, 1.0f);
  EXPECT_LE(std::abs(fx.X + fx.Width / 2 - 320), 2);
  EXPECT_LE(std::abs(fx.Y + fx.Height / 2 - 240), 2);
  // The set-up frame, then Alpha 0 + 0.05 a frame reaches 1 on the 20th
  // running frame: Timer 1; on the 21st again: Timer 2, removed. 1 + 21.
  EXPECT_EQ(frames, 22);
}

TEST_F(EffectKindsTest, SinkingColumnPiecesRestUntilTheirPhaseTwoAndHoldInAWorldStop) {
  int e = Spawn(101, 100, 100, 0);
  UpdateEffect(e);
  UpdateEffect(e);
  EXPECT_EQ(EffectTable[e].Y, 100);
  SetEffectPhase(e, 2);
  UpdateEffect(e);
  EXPECT_EQ(EffectTable[e].SpeedY, 0.2);
  WorldStopFlag = 1;
  double y = EffectTable[e].PreciseY;
  UpdateEffect(e);
  EXPECT_EQ(EffectTable[e].PreciseY, y);
  EXPECT_EQ(EffectTable[e].SpeedY, 0.2);
  WorldStopFlag = 0;
  UpdateEffect(e);
  EXPECT_EQ(EffectTable[e].PreciseY, y + 0.2 + 0.2);
}

TEST_F(EffectKindsTest, SnowRestartsAtTheTopAndBlowsLeftWhileTheBossIsNearlyBeaten) {
  // The snow of group 1 starts on this screen; the far layer keeps the
  // default divisor 9 of a code without its own.
  DecodeBackgroundCode(-201000, 0, 0);
  int e = Spawn(107, 0, 0, 100);
  UpdateEffect(e);
  EXPECT_EQ(EffectTable[e].Width, 6);
  EXPECT_EQ(EffectTable[e].Alpha, 0.5f);
  EXPECT_EQ(EffectTable[e].AuxFloat, 9.0f);
  EffectTable[e].PreciseY = 481 + EffectTable[e].AuxB;
  UpdateEffect(e);
  EXPECT_EQ(EffectTable[e].Y, -6);
  EXPECT_EQ(EffectTable[e].SecondHalf, 0);
  int boss = MakeOwner(5, 300, 100, 64, 64);
  // Hit points by hand: the snow's update runs alone beside a hand-built boss slot; no stage frame or fight runs.
  EnemyTable[boss].HitPoints = 10;
  BossSlotIndex = boss;
  GamePhase = 30;
  StoryMode = 0;
  double speedY = EffectTable[e].SpeedY;
  UpdateEffect(e);
  EXPECT_EQ(EffectTable[e].SecondHalf, 1);
  EXPECT_LE(EffectTable[e].SpeedX, -8.0);
  EXPECT_EQ(EffectTable[e].SpeedY, speedY + 3);
  double speedX = EffectTable[e].SpeedX;
  UpdateEffect(e);
  EXPECT_EQ(EffectTable[e].SpeedX, speedX);  // once per fall
  // A flake of another group goes once it is off screen.
  DecodeBackgroundCode(-202000, 0, 0);
  EffectTable[e].PreciseY = -200 + EffectTable[e].AuxB;
  UpdateEffect(e);
  EXPECT_EQ(EffectTable[e].FreeFlag, 2);
  GamePhase = 0;
  BossSlotIndex = -1;
}

// A flake of an old group that falls below the view is flagged and still
// restarts at the top that frame: rnd(640) for x, then the class-3 speeds
// rnd(101) × 0.02 − 1 and rnd(6) × 0.4 + 2.5.
TEST_F(EffectKindsTest, AnOldGroupsFlakeBelowTheViewIsFlaggedAndStillRestarts) {
  DecodeBackgroundCode(-202000, 0, 0);  // the snow of group 2
  int e = Spawn(107, 100, 0, 103);  // group 1, class 3
  UpdateEffect(e);
  EXPECT_EQ(EffectTable[e].Width, 16);
  EffectTable[e].PreciseY = 479 + EffectTable[e].AuxB;  // + SpeedY (2.5 at least): below the view
  SeedRandom(4242);
  int x = DrawRandomInt(639), sx = DrawRandomInt(100), sy = DrawRandomInt(5);
  SeedRandom(4242);
  uint32_t before = RandomDrawCount;
  UpdateEffect(e);
  const EffectSlot &f = EffectTable[e];
  EXPECT_EQ(f.FreeFlag, 2);
  EXPECT_EQ(RandomDrawCount - before, 3u);
  EXPECT_EQ(f.X, x - 8);
  EXPECT_EQ(f.Y, -16);
  EXPECT_EQ(f.SpeedX, sx * 0.02 - 1);
  EXPECT_EQ(f.SpeedY, sy * 0.4 + 2.5);
  EXPECT_EQ(f.Alpha, 1.0f);
}

// Offsets written at the set-up without a sync do not stick: the first move
// starts from the point the spawn stored (300, 200).
TEST_F(EffectKindsTest, SetUpOffsetsWithoutASyncAreLostInTheFirstMove) {
  int wind = Spawn(2, 300, 200, 1);  // X -= size, Y -= 2; SpeedX 5, SpeedY -0.1
  UpdateEffect(wind);
  EXPECT_EQ(EffectTable[wind].X, 305);
  EXPECT_EQ(EffectTable[wind].Y, 199);
  int armour = Spawn(32, 300, 200, 0);  // X -= 32; SpeedX -3, SpeedY -7 + 0.65
  UpdateEffect(armour);
  EXPECT_EQ(EffectTable[armour].X, 297);
  EXPECT_EQ(EffectTable[armour].Y, 193);
  // A resting block fragment: centred (292, 184), jittered by two draws of
  // rnd(33) − 16 that do not stick, no speed but its own gravity of 0.23.
  uint32_t before = RandomDrawCount;
  int block = Spawn(38, 300, 200, 10);
  UpdateEffect(block);
  EXPECT_EQ(RandomDrawCount - before, 2u);
  EXPECT_EQ(EffectTable[block].X, 292);
  EXPECT_EQ(EffectTable[block].Y, 184);
  EXPECT_EQ(EffectTable[block].Row, 0);
  EXPECT_EQ(EffectTable[block].Frame, 0);
}

// The groups come from the background events: 397 starts the bats, 299 the
// ghosts, and the reset event (any unlisted event, here 5) ends both.
TEST_F(EffectKindsTest, BatsAndGhostsLeaveWithTheirGroup) {
  int bat = Spawn(109, 0, 0, 0);
  UpdateEffect(bat);
  EXPECT_EQ(EffectTable[bat].FreeFlag, 2);  // set up above the view
  DecodeBackgroundCode(-397000, 0, 0);
  int kept = Spawn(109, 0, 0, 0);
  UpdateEffect(kept);
  UpdateEffect(kept);
  EXPECT_EQ(EffectTable[kept].FreeFlag, 0);

  DecodeBackgroundCode(-299000, 0, 0);
  int ghost = Spawn(110, 0, 300, 1);
  for (int i = 0; i < 5; i++) UpdateEffect(ghost);
  EXPECT_EQ(EffectTable[ghost].Phase, 1);
  EXPECT_EQ(EffectTable[ghost].FreeFlag, 0);
  DecodeBackgroundCode(-5000, 0, 0);
  EffectTable[ghost].PreciseY = -1000 + EffectTable[ghost].AuxB;  // risen far above the view
  UpdateEffect(ghost);
  UpdateEffect(kept);
  EXPECT_EQ(EffectTable[ghost].FreeFlag, 2);
  EXPECT_EQ(EffectTable[kept].FreeFlag, 2);  // still above the view where it was set up
}

TEST_F(EffectKindsTest, GimmickPuffsAppearThenRiseAndShrink) {
  int e = Spawn(83, 300, 300, 1);
  UpdateEffect(e);
  EXPECT_EQ(EffectTable[e].SpeedX, -0.5);
  for (int i = 0; i < 5; i++) UpdateEffect(e);
  EXPECT_EQ(EffectTable[e].Phase, 9);
  EXPECT_EQ(EffectTable[e].SpeedX, 0.0);
  EXPECT_EQ(EffectTable[e].SpeedY, -1.0);
  UpdateEffect(e);
  EXPECT_EQ(EffectTable[e].Width, 39);
}
