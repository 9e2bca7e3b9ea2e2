// The warp boss's shots frame by frame: the flash's 12 frames, the wakes'
// delays and ends, the laser's growth, the copies' blink, world stop and
// firing windows, and the icicle dropper.
#include "enemy/enemy_slot.h"
#include "shots/shot_slot.h"
#include "shots/shot_spawn.h"
#include "shots/shot_update.h"
#include "stage/stage_frame.h"
#include "shots_test_util.h"

namespace {

class WarpBossShotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnterShotsStage();
    boss = MakeOwner(3, 400, 200, 96, 96);
  }
  void TearDown() override {
    WorldStopFlag = 0;
  }
  int Fire(int kind, int direction) { return SpawnShot(boss, kind, 400, 250, direction, 5); }
  int boss = 3;
};

TEST_F(WarpBossShotsTest, FlashEndsAtTimerTwelve) {
  int s = Fire(210, 1);
  Update(s);  // set-up at Timer 0
  // Running frames see Timer 1..12; Timer / 3 reaches 4 at 12.
  EXPECT_EQ(RunUntilEnded(s), 12);
}

TEST_F(WarpBossShotsTest, WakesWaitTheirDelayAndEndBehindAStandingBoss) {
  struct Case {
    int Kind, Delay;
  };
  for (Case c : {Case{220, 6}, Case{230, 4}, Case{240, 2}}) {
    EnemyTable[boss].SpeedX = 9;
    int s = Fire(c.Kind, 1);
    Update(s);
    for (int t = 1; t <= c.Delay; t++) {
      Update(s);
      EXPECT_EQ(EnemyShotTable[s].SpeedX, 0) << c.Kind << " t " << t;
    }
    Update(s);
    EXPECT_EQ(EnemyShotTable[s].SpeedX, 9) << c.Kind;
    // Facing right beyond the boss's x - 24 with the boss standing: ends.
    EnemyTable[boss].SpeedX = 0;
    EnemyShotTable[s].X = EnemyTable[boss].X - 23;
    Update(s);
    EXPECT_EQ(EnemyShotTable[s].FreeFlag, 2) << c.Kind;
    EnemyShotTable[s].FreeFlag = 1;
  }
}

TEST_F(WarpBossShotsTest, LeftLaserGrowsFromAFixedRightEndAndFliesAtSixForty) {
  int s = Fire(250, 0);
  Update(s);
  ShotSlot &l = EnemyShotTable[s];
  EXPECT_EQ(l.Damage, 0);
  EXPECT_EQ(l.BoxLeft, 32);
  EXPECT_EQ(l.BoxRight, 0);
  while (l.Timer < 32) Update(s);
  int right = l.X + l.Width;
  // Timer 32: Width 32 + 64 = 96 and the shot moved 64 left: the right end stays.
  for (int step = 1; step <= 9; step++) {
    Update(s);
    EXPECT_EQ(l.Width, 32 + 64 * step);
    EXPECT_EQ(l.X + l.Width, right) << step;
    EXPECT_EQ(l.BoxRight, l.Width - 4);
  }
  EXPECT_EQ(l.Damage, 4);
  Update(s);  // 608 + 64 passes 640: clamped, flies left at 64
  EXPECT_EQ(l.Width, 640);
  EXPECT_EQ(l.SpeedX, -64);
}

TEST_F(WarpBossShotsTest, CopiesBlinkHoldTheirTimersInAWorldStopAndFireInTheirWindows) {
  struct Case {
    int Kind, From, Child;
  };
  for (Case c : {Case{272, 120, 280}, Case{273, 160, 281}, Case{274, 80, 280}, Case{275, 200, 282}}) {
    for (ShotSlot &x : EnemyShotTable) x.FreeFlag = 1;
    int s = Fire(c.Kind, 1);
    Update(s);
    ShotSlot &copy = EnemyShotTable[s];
    // Hidden in two frames of every four, from its HistoryIndex.
    for (int i = 0; i < 8; i++) {
      int h = copy.HistoryIndex;
      Update(s);
      EXPECT_EQ(copy.Hidden, h % 4 < 2 ? 1 : 0);
    }
    int timer = copy.Timer;
    WorldStopFlag = 1;
    Update(s);
    Update(s);
    EXPECT_EQ(copy.Timer, timer);
    EXPECT_EQ(copy.Frozen, 1);
    WorldStopFlag = 0;
    while (copy.Timer < c.From) Update(s);
    int children = 0;
    for (int t = c.From; t < c.From + 20; t++) {
      int before = CountLiveEnemyShots(c.Child);
      Update(s);
      if (CountLiveEnemyShots(c.Child) > before) {
        children++;
        EXPECT_EQ(t % 5, 0) << c.Kind << " fired at " << t;
      }
    }
    EXPECT_EQ(children, 4) << c.Kind;
    // Past 240 the copy leaves.
    EXPECT_LT(RunUntilEnded(s), 242);
  }
}

TEST_F(WarpBossShotsTest, DropperFiresTwoIciclesOnEveryFifthFrameAndLeavesWithItsBoss) {
  int s = Fire(276, 1);
  Update(s);
  int drops = 0;
  for (int t = 0; t < 20; t++) {
    int before = CountLiveEnemyShots(283);
    Update(s);
    drops += CountLiveEnemyShots(283) - before;
  }
  EXPECT_EQ(drops, 8);  // Timer 5, 10, 15, 20: two each
  // Owner beaten by hand: the dropper's update runs alone on a hand-built owner; no stage frame or fight runs here.
  EnemyTable[boss].HitPoints = 0;
  Update(s);
  EXPECT_EQ(EnemyShotTable[s].FreeFlag, 2);
}

}  // namespace
