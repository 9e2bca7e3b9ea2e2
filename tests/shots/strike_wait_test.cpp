// The strike (2164) waits, doing nothing, while its owner's timer is below
// 15. The update still runs on it with what its slot's last shot left: in
// the slot of a gravity shot (the ice boss's fire, 1300) it falls 0.65,
// 1.30, 1.95 and 2.60 over four waiting frames; in the slot of a shot that
// turned gravity off (the double's charged buster, 2602) it stays.
#include "enemy/enemy_slot.h"
#include "shots/shot_slot.h"
#include "shots/shot_spawn.h"
#include "shots/shot_update.h"
#include "shots_test_util.h"

namespace {

class StrikeWaitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnterShotsStage();
    boss = MakeOwner(3, 400, 200, 96, 96);
  }
  int Fire(int kind, int x, int y) { return SpawnShot(boss, kind, x, y, 0, 5); }
  // A shot of `kind` lives three frames and is cleared with the end of its
  // frame; the strike then takes the freed slot.
  int StrikeAfter(int kind) {
    int first = Fire(kind, 300, 100);
    EXPECT_GE(first, 0);
    for (int i = 0; i < 3; i++) Update(first);
    ClearShots(1);
    SweepShotTables();
    EnemyTable[boss].StateTimer = 11;  // the burning fires it at 10; the frame's update sees 11
    int strike = Fire(2164, 200, 120);
    EXPECT_EQ(strike, first);
    return strike;
  }
  int boss = 3;
};

TEST_F(StrikeWaitTest, InAGravityShotsSlotItFallsWhileItWaits) {
  int s = StrikeAfter(1300);
  ASSERT_EQ(EnemyShotTable[s].NoGravity, 0);
  // Gravity 0.65 into the speed, the speed into the exact y, one frame at a
  // time: 0.65, 1.30, 1.95, 2.60 down.
  double speed = 0, y = 120;
  for (int k = 0; k < 4; k++) {
    Update(s);
    EnemyTable[boss].StateTimer++;
    speed += 0.65;
    y += speed;
    EXPECT_EQ(EnemyShotTable[s].Phase, 0) << k;
    EXPECT_EQ(EnemyShotTable[s].PreciseY, y) << k;
    EXPECT_EQ(EnemyShotTable[s].X, 200) << k;
  }
}

TEST_F(StrikeWaitTest, InTheSlotOfAShotWithoutGravityItStays) {
  int s = StrikeAfter(2602);
  ASSERT_EQ(EnemyShotTable[s].NoGravity, 1);
  for (int k = 0; k < 4; k++) {
    Update(s);
    EnemyTable[boss].StateTimer++;
    EXPECT_EQ(EnemyShotTable[s].Phase, 0) << k;
    EXPECT_EQ(EnemyShotTable[s].Y, 120) << k;
    EXPECT_EQ(EnemyShotTable[s].X, 200) << k;
  }
  Update(s);  // the owner's timer at 15: the set-up
  EXPECT_EQ(EnemyShotTable[s].Phase, 1);
}

}  // namespace
