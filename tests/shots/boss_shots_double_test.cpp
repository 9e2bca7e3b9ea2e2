// The final-stage double's shots with a test-made owner slot: the buster
// and its one draw, the charged shot placed on the boss, the pillar rising
// to the view's top, the crystal (one at a time, its shards and voice roll,
// hidden while play is held) and the aimed shot by the boss's direction.
#include "enemy/enemy_slot.h"
#include "frame/random.h"
#include "scene/talk.h"
#include "shots/shot_slot.h"
#include "shots/shot_spawn.h"
#include "shots/shot_update.h"
#include "stage/stage_frame.h"
#include "shots_test_util.h"

namespace {

class DoubleShotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnterShotsStage();
    boss = MakeOwner(3, 300, 200, 96, 96);
    EnemyTable[boss].Facing = 1;
    for (auto &h : EnemyTable[boss].HistoryX) h = 0;
  }
  int boss = 3;
};

TEST_F(DoubleShotsTest, TheBusterDrawsOnceAndTheChargedShotStartsOnTheBoss) {
  uint32_t before = RandomDrawCount;
  int s = SpawnShot(boss, 2600, 300, 200, 1, 5);
  Update(s);
  EXPECT_EQ(RandomDrawCount - before, 1u);
  EXPECT_EQ(EnemyShotTable[s].SpeedX, 10);
  EXPECT_EQ(EnemyShotTable[s].Damage, 2);
  int c = SpawnShot(boss, 2602, 0, 0, 0, 5);
  Update(c);
  const ShotSlot &q = EnemyShotTable[c];
  EXPECT_EQ(q.Direction, 1);
  EXPECT_EQ(q.SpeedX, 10);
  EXPECT_EQ(q.X, 300 + 40 - 16 + 10);  // placed, then one step
  EXPECT_EQ(q.Y, 238);
  EXPECT_EQ(q.Damage, 6);
  for (int t = 1; t <= 3; t++) {
    before = RandomDrawCount;
    Update(c);
    EXPECT_EQ(RandomDrawCount - before, 1u);
    EXPECT_EQ(q.Frame, (t / 2) % 5);
  }
}

TEST_F(DoubleShotsTest, ThePillarRisesToTheViewsTopAndLeavesAfterTimer100) {
  int s = SpawnShot(boss, 2603, 320, 240, 1, 5);
  Update(s);
  const ShotSlot &p = EnemyShotTable[s];
  EXPECT_EQ(p.Y, 479);  // its top at the view's bottom line
  Update(s);
  EXPECT_EQ(p.Y, 479 - 40);
  int t = 1;
  for (; t < 100; t++) {
    Update(s);
    if (p.Y + Camera.Y <= 0) break;
  }
  Update(s);
  EXPECT_EQ(p.Y, 0);
  EXPECT_EQ(p.SpeedY, 0);
  while (p.Timer < 100) Update(s);
  Update(s);
  EXPECT_EQ(p.SpeedY, -40);
}

TEST_F(DoubleShotsTest, OneCrystalAtATimeDropsUpToFiveShardsAndHidesWhilePlayIsHeld) {
  EnemySlot &b = EnemyTable[boss];
  b.HistoryX[2] = 1;
  b.HistoryX[3] = 1;
  int s = SpawnShot(boss, 2604, 300, 200, 1, 5);
  Update(s);
  EXPECT_EQ(EnemyShotTable[s].Protected, 1);
  int second = SpawnShot(boss, 2604, 300, 200, 1, 5);
  Update(second);
  EXPECT_EQ(EnemyShotTable[second].FreeFlag, 2);
  // Active: the voice roll every frame, the shard draw on Timer mod 6 == 1.
  for (int i = 0; i < 40; i++) {
    int timer = EnemyShotTable[s].Timer;
    int shards = CountLiveEnemyShots(2605);
    uint32_t before = RandomDrawCount;
    Update(s);
    uint32_t expected = 1 + (timer % 6 == 1 && shards < 5 ? 1 : 0);
    EXPECT_EQ(RandomDrawCount - before, expected) << timer;
  }
  EXPECT_EQ(CountLiveEnemyShots(2605), 5);
  // Held: hidden beside the boss with Timer 6 (7 after the update's count).
  PlayerRecord.PlayerHold = 1;
  uint32_t before = RandomDrawCount;
  Update(s);
  EXPECT_EQ(RandomDrawCount, before);
  EXPECT_EQ(EnemyShotTable[s].Hidden, 1);
  EXPECT_EQ(EnemyShotTable[s].Timer, 7);
  PlayerRecord.PlayerHold = 0;
  // Boss beaten by hand: the shot's update runs alone on a hand-built owner; no stage frame or fight runs here.
  b.HitPoints = 0;
  Update(s);
  EXPECT_EQ(EnemyShotTable[s].FreeFlag, 2);
}

TEST_F(DoubleShotsTest, TheAimedShotFollowsTheBossDirectionAndEndsWithoutOne) {
  const double speed[8][2] = {{10, 0}, {7.5, 7.5}, {0, 10}, {-7.5, 7.5}, {-10, 0}, {-7.5, -7.5}, {0, -10}, {7.5, -7.5}};
  for (int d = 1; d <= 8; d++) {
    EnemyTable[boss].HistoryX[4] = d;
    uint32_t before = RandomDrawCount;
    int s = SpawnShot(boss, 2606, 0, 0, 0, 5);
    Update(s);
    EXPECT_EQ(RandomDrawCount - before, 1u);
    EXPECT_EQ(EnemyShotTable[s].SpeedX, speed[d - 1][0]) << d;
    EXPECT_EQ(EnemyShotTable[s].SpeedY, speed[d - 1][1]) << d;
    EXPECT_FLOAT_EQ(EnemyShotTable[s].Angle, (float)((d - 1) * 3.141592653589793 / 4));
    EnemyShotTable[s].FreeFlag = 1;
  }
  for (int d : {0, 9, -1}) {
    EnemyTable[boss].HistoryX[4] = d;
    int s = SpawnShot(boss, 2606, 0, 0, 0, 5);
    Update(s);
    EXPECT_EQ(EnemyShotTable[s].FreeFlag, 2) << d;
  }
}

}  // namespace
