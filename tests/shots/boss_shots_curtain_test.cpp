// The curtain boss's shots: the aimed orb, the eight compass orbs whatever
// the facing, the great orb's wakes at Timer 1, 11, 21, ... and a wake's
// drift along the orb's angle until it fades at Timer 51.
#include <cmath>

#include "enemy/enemy_slot.h"
#include "shots/shot_library.h"
#include "shots/shot_slot.h"
#include "shots/shot_spawn.h"
#include "shots/shot_update.h"
#include "stage/stage_frame.h"
#include "shots_test_util.h"

namespace {

class CurtainShotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnterShotsStage();
    boss = MakeOwner(3, 400, 100, 96, 96);
    // Placed by hand: the orbs' updates are called alone, no frame runs, and the aimed
    // orb's worked angle is taken at the player's centre from x 200.
    PlacePlayer(200, StandingY, MoveModeGround);
  }
  int boss = 3;
};

TEST_F(CurtainShotsTest, CompassOrbsFlyTheirWayWhateverTheFacing) {
  const double speed[8][2] = {{12, 0}, {8, 8}, {0, 12}, {-8, 8}, {-12, 0}, {-8, -8}, {0, -12}, {8, -8}};
  for (int direction : {0, 1}) {
    for (int k = 0; k < 8; k++) {
      int s = SpawnShot(boss, 510 + k, 300, 200, direction, 5);
      Update(s);
      const ShotSlot &o = EnemyShotTable[s];
      EXPECT_EQ(o.SpeedX, speed[k][0]) << k << " " << direction;
      EXPECT_EQ(o.SpeedY, speed[k][1]) << k << " " << direction;
      EXPECT_FLOAT_EQ(o.Angle, (float)(k * 3.141592653589793 / 4));
      EXPECT_EQ(o.Damage, 4);
      EXPECT_EQ(o.DrawLayer, 14);
      EXPECT_EQ(o.BoxesUnmirrored, 1);
      EnemyShotTable[s].FreeFlag = 1;
    }
  }
  // Five wakes at each set-up, sixteen set-ups, and no effect frame has run.
  EXPECT_EQ(CountLiveEffects(21), 16 * 5);
}

TEST_F(CurtainShotsTest, TheAimedOrbFliesAtThePlayersCentreAtTen) {
  int s = SpawnShot(boss, 500, 400, 200, 0, 5);
  Update(s);
  const ShotSlot &o = EnemyShotTable[s];
  // The aim's speeds: the cosine and sine of the stored angle as floats, x 10.
  EXPECT_EQ(o.SpeedX, (float)std::cos(o.Angle) * 10.0);
  EXPECT_EQ(o.SpeedY, (float)std::sin(o.Angle) * 10.0);
  // The player's centre (200 + 48, 289 + 72) lies left and below.
  EXPECT_LT(o.SpeedX, 0);
  EXPECT_GT(o.SpeedY, 0);
}

TEST_F(CurtainShotsTest, TheGreatOrbDropsAWakeEveryTenFramesThatDriftsAlongItsAngleAndFadesAt51) {
  int s = SpawnShot(boss, 520, 500, 150, 0, 5);
  Update(s);
  const ShotSlot &orb = EnemyShotTable[s];
  EXPECT_EQ(orb.Piercing, 1);
  EXPECT_EQ(CountLiveEnemyShots(521), 0);
  std::vector<int> wakeTimers;
  for (int t = 1; t <= 21; t++) {
    int before = CountLiveEnemyShots(521);
    Update(s);
    if (CountLiveEnemyShots(521) > before) wakeTimers.push_back(t);
  }
  EXPECT_EQ(wakeTimers, (std::vector<int>{1, 11, 21}));
  int wake = -1;
  for (int i = 0; i < EnemyShotTableSize; i++)
    if (EnemyShotTable[i].FreeFlag == 0 && EnemyShotTable[i].Kind == 521) {
      wake = i;
      break;
    }
  ASSERT_GE(wake, 0);
  int orbX = orb.X, orbY = orb.Y;
  EnemyShotTable[s].FreeFlag = 1;  // the wake keeps what it took at its set-up
  EnemyShotTable[s].X = orbX;
  EnemyShotTable[s].Y = orbY;
  Update(wake);
  const ShotSlot &w = EnemyShotTable[wake];
  EXPECT_FLOAT_EQ(w.Angle, orb.Angle);
  EXPECT_EQ(w.SpeedX, (double)std::cos(orb.Angle));
  EXPECT_EQ(w.Width, 256);
  EXPECT_EQ(w.Damage, 0);
  EXPECT_EQ(RunUntilEnded(wake), 51);
}

}  // namespace
