// Behaviours of single effect kinds, frame by frame.
#include <cmath>
#include <cstdlib>

#include "frame/registry.h"
#include "scene/talk.h"
#include "shots/effect_library.h"
#include "shots/effect_update.h"
#include "shots/shot_spawn.h"
#include "shots_test_util.h"

namespace {

int Spawn(int kind, int x, int y, int param) { return SpawnEffect(kind, 1, x, y, param); }

// Updates until the effect is flagged; the number of updates (at most limit).
int RunUntilRemoved(int e, int limit = 1000) {
  int n = 0;
  while (EffectTable[e].FreeFlag == 0 && n < limit) {
    UpdateEffect(e);
    n++;
  }
  return n;
}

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
  EXPECT_GE(frames, 21);
  EXPECT_LE(frames, 23);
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
  AmbientGroup = 1;
  float saved = BgParallax1;
  BgParallax1 = 9.0f;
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
  AmbientGroup = 2;
  EffectTable[e].PreciseY = -200 + EffectTable[e].AuxB;
  UpdateEffect(e);
  EXPECT_EQ(EffectTable[e].FreeFlag, 2);
  BgParallax1 = saved;
  AmbientGroup = 0;
  GamePhase = 0;
  BossSlotIndex = -1;
}

TEST_F(EffectKindsTest, BatsAndGhostsLeaveWithTheirGroup) {
  BatGroup = 0;
  int bat = Spawn(109, 0, 0, 0);
  UpdateEffect(bat);
  EXPECT_EQ(EffectTable[bat].FreeFlag, 2);  // set up above the view
  BatGroup = 1;
  int kept = Spawn(109, 0, 0, 0);
  UpdateEffect(kept);
  UpdateEffect(kept);
  EXPECT_EQ(EffectTable[kept].FreeFlag, 0);
  BatGroup = 0;

  GhostGroup = 1;
  int ghost = Spawn(110, 0, 300, 1);
  UpdateEffect(ghost);
  for (int i = 0; i < 4; i++) UpdateEffect(ghost);
  EXPECT_EQ(EffectTable[ghost].Phase, 1);
  GhostGroup = 9;
  UpdateEffect(ghost);
  EXPECT_EQ(EffectTable[ghost].Phase, 9);
  for (int i = 0; i < 20; i++) UpdateEffect(ghost);
  EXPECT_EQ(EffectTable[ghost].Alpha, 0.0f);
  EXPECT_EQ(EffectTable[ghost].FreeFlag, 0);
  GhostGroup = 0;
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
