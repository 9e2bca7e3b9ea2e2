// The time-stop boss's shots: knives' speeds and their one draw a frame,
// the aimed knife's trail every ten frames, the trail's drift and end at
// Timer 34, the afterimage's end where it meets the boss, and the line
// knife's off-screen stay that ends 640 pixels below the view's top.
#include <cmath>

#include "enemy/enemy_slot.h"
#include "frame/random.h"
#include "shots/shot_library.h"
#include "shots/shot_slot.h"
#include "shots/shot_spawn.h"
#include "shots/shot_update.h"
#include "stage/stage_frame.h"
#include "shots_test_util.h"

namespace {

class KnifeShotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnterShotsStage();
    boss = MakeOwner(3, 400, 100, 96, 96);
    // Placed by hand: the knives' updates are called alone, no frame runs; x 100
    // keeps the player out of their paths.
    PlacePlayer(100, StandingY, MoveModeGround);
  }
  int boss = 3;
};

TEST_F(KnifeShotsTest, KnivesFlyTheirWayAndDrawOncePerFrame) {
  const double speed[5][2] = {{8, 0}, {7, 1.5}, {6, 3}, {7, -1.5}, {6, -3}};
  for (int k = 0; k < 5; k++) {
    int s = SpawnShot(boss, 700 + k, 300, 200, 1, 5);
    Update(s);
    EXPECT_EQ(EnemyShotTable[s].SpeedX, speed[k][0]);
    EXPECT_EQ(EnemyShotTable[s].SpeedY, speed[k][1]);
    EXPECT_EQ(EnemyShotTable[s].Damage, 3);
    for (int t = 0; t < 3; t++) {
      uint32_t before = RandomDrawCount;
      Update(s);
      EXPECT_EQ(RandomDrawCount - before, 1u);
    }
    EnemyShotTable[s].FreeFlag = 1;
  }
}

TEST_F(KnifeShotsTest, TheAimedKnifeLeavesATrailEveryTenFramesThatFadesAt34) {
  int s = SpawnShot(boss, 705, 400, 200, 0, 5);
  Update(s);
  std::vector<int> at;
  for (int t = 1; t <= 20; t++) {
    int before = CountLiveEnemyShots(707);
    Update(s);
    if (CountLiveEnemyShots(707) > before) at.push_back(t);
  }
  EXPECT_EQ(at, (std::vector<int>{10, 20}));
  int trail = -1;
  for (int i = 0; i < EnemyShotTableSize; i++)
    if (EnemyShotTable[i].FreeFlag == 0 && EnemyShotTable[i].Kind == 707) trail = i;
  ASSERT_GE(trail, 0);
  int kx = EnemyShotTable[s].X, ky = EnemyShotTable[s].Y;
  Update(trail);
  const ShotSlot &w = EnemyShotTable[trail];
  // Placed 16 up and left of the knife, then moved once by its speed.
  EXPECT_EQ(w.PreciseX, (kx - 16) + w.SpeedX);
  EXPECT_EQ(w.PreciseY, (ky - 16) + w.SpeedY);
  EXPECT_EQ(w.SpeedX, 4.5 * std::cos(EnemyShotTable[s].Angle));
  EXPECT_EQ(RunUntilEnded(trail), 34);
}

TEST_F(KnifeShotsTest, TheAfterimageEndsWhereItMeetsTheStandingBossOrWhenTheBossFalls) {
  int s = SpawnShot(boss, 706, 400, 100, 0, 5);
  Update(s);
  EXPECT_EQ(EnemyShotTable[s].Row, 2);
  EXPECT_EQ(EnemyShotTable[s].StaysOffScreen, 1);
  // The boss stands still: the replay reaches it and the afterimage ends.
  int n = RunUntilEnded(s, 100);
  EXPECT_LT(n, 100);
  EXPECT_EQ(EnemyShotTable[s].FreeFlag, 2);
  s = SpawnShot(boss, 706, 400, 100, 0, 5);
  Update(s);
  EnemyTable[boss].X = 200;  // moved away
  Update(s);
  EXPECT_EQ(EnemyShotTable[s].FreeFlag, 0);
  // Owner beaten by hand: the afterimage's update runs alone on a hand-built owner; no stage frame or fight runs.
  EnemyTable[boss].HitPoints = 0;
  Update(s);
  EXPECT_EQ(EnemyShotTable[s].FreeFlag, 2);
}

// The boss runs right at 15 pixels a frame (before the shots, as in the stage
// frame) for 30 frames, then stands. The first running frame records the
// boss 19 times and takes the oldest entry, still a zero of the reset; frames
// 2 to 20 replay that first record (415); from frame 21 the afterimage is 19
// frames, 285 pixels, behind. It ends in the 19th frame the boss stands.
TEST_F(KnifeShotsTest, TheAfterimageReplaysTheBossNineteenFramesLate) {
  EnemySlot &b = EnemyTable[boss];
  int s = SpawnShot(boss, 706, 400, 100, 0, 5);
  Update(s);  // set-up
  const ShotSlot &a = EnemyShotTable[s];
  int t = 1;
  for (; t <= 80 && a.FreeFlag == 0; t++) {
    if (t <= 30) b.X += 15;
    Update(s);
    if (t == 1) {
      ASSERT_EQ(a.X, 0);
      ASSERT_EQ(a.Y, 0);
    } else if (t <= 20) {
      ASSERT_EQ(a.X, 415) << t;
      ASSERT_EQ(a.Y, 100) << t;
    } else if (t <= 30) {
      ASSERT_EQ(b.X - a.X, 285) << t;
    } else {
      ASSERT_EQ(a.X, 400 + 15 * (t - 19)) << t;
    }
  }
  EXPECT_EQ(a.FreeFlag, 2);
  EXPECT_EQ(t - 1, 30 + 19);
  EXPECT_EQ(a.X, b.X);
}

TEST_F(KnifeShotsTest, TheLineKnifeStaysOffScreenUntilItsTopIsWithin640OfTheView) {
  int s = SpawnShot(boss, 708, 300, 700, 1, 5);  // far below the view
  Update(s);
  EXPECT_EQ(EnemyShotTable[s].StaysOffScreen, 1);
  EXPECT_FLOAT_EQ(EnemyShotTable[s].Angle, 0.5399612f);
  EnemyShotTable[s].SpeedY = 0;
  EnemyShotTable[s].Y = 640;
  EnemyShotTable[s].PreciseY = 640;
  Update(s);
  EXPECT_EQ(EnemyShotTable[s].StaysOffScreen, 1);
  EnemyShotTable[s].Y = 639;
  EnemyShotTable[s].PreciseY = 639;
  Update(s);
  EXPECT_EQ(EnemyShotTable[s].StaysOffScreen, 0);
  // A trail every third frame.
  int before = CountLiveEnemyShots(707);
  EnemyShotTable[s].Y = 300;
  EnemyShotTable[s].PreciseY = 300;
  for (int i = 0; i < 6; i++) Update(s);
  EXPECT_EQ(CountLiveEnemyShots(707) - before, 2);
}

}  // namespace
