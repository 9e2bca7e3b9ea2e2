// The ink boss's shots: the ring makers' six children, the rings that open
// to radius 80 (armed after 27 frames) or close to 100 (after 64) turning
// opposite ways about the boss, the rising ink shot and the falling drop.
#include <cmath>

#include "enemy/enemy_slot.h"
#include "shots/shot_slot.h"
#include "shots/shot_spawn.h"
#include "shots/shot_update.h"
#include "stage/stage_frame.h"
#include "shots_test_util.h"

namespace {

std::vector<int> Live(int kind) {
  std::vector<int> v;
  for (int i = 0; i < EnemyShotTableSize; i++)
    if (EnemyShotTable[i].FreeFlag == 0 && EnemyShotTable[i].Kind == kind) v.push_back(i);
  return v;
}

class InkShotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnterShotsStage();
    boss = MakeOwner(3, 272, 150, 96, 96);
  }
  int boss = 3;
};

TEST_F(InkShotsTest, RingsOpenOrCloseOnTheBossAndArmWhenTheyReachTheirCircle) {
  struct Case {
    int Maker, Ring, ArmedAt;
    float Radius;
  };
  for (Case c : {Case{900, 901, 27, 80}, Case{905, 902, 64, 100}}) {
    ResetShotWorld();
    MakeOwner(boss, 272, 150, 96, 96);
    int m = SpawnShot(boss, c.Maker, 320, 200, 1, 5);
    Update(m);
    EXPECT_EQ(EnemyShotTable[m].FreeFlag, 2);
    std::vector<int> ring = Live(c.Ring);
    ASSERT_EQ(ring.size(), 6u);
    for (int r : ring) {
      EXPECT_EQ(EnemyShotTable[r].Owner, boss);
      EXPECT_EQ(EnemyShotTable[r].Direction, c.Maker == 905 ? 0 : 1);
      Update(r);
      EXPECT_EQ(EnemyShotTable[r].Hidden, 1);
    }
    int r = ring[0];
    float angle = EnemyShotTable[r].Angle;
    for (int t = 1; t <= c.ArmedAt; t++) {
      Update(r);
      EXPECT_EQ(EnemyShotTable[r].Damage, t == c.ArmedAt ? 6 : 0) << c.Ring << " t " << t;
    }
    EXPECT_EQ(EnemyShotTable[r].OrbitRadius, c.Radius);
    // Turning: 901 (right) backwards, 902 (reversed to left) forwards.
    // One float step of 0.05 a frame, wrapped into 0..2pi.
    float turned = angle;
    for (int t = 1; t <= c.ArmedAt; t++) {
      turned += c.Ring == 901 ? -0.05 : 0.05;
      if (turned < 0) turned += 6.2831855f;
      if (turned >= 6.2831855f) turned -= 6.2831855f;
    }
    EXPECT_EQ(EnemyShotTable[r].Angle, turned);
    // About the boss's centre (x + 48, y + 56) less the shot's half size:
    // the polar components truncated, the cosine and sine as floats.
    const ShotSlot &s = EnemyShotTable[r];
    EXPECT_EQ(s.X, 272 - 16 + 48 + (int)((float)std::cos(s.Angle) * s.OrbitRadius));
    EXPECT_EQ(s.Y, 150 - 16 + 56 + (int)((float)std::sin(s.Angle) * s.OrbitRadius));
  }
}

TEST_F(InkShotsTest, TheInkShotRisesAndTheDropFalls) {
  int up = SpawnShot(boss, 910, 300, 200, 0, 5);
  Update(up);
  EXPECT_EQ(EnemyShotTable[up].SpeedY, -8);
  EXPECT_EQ(EnemyShotTable[up].Damage, 4);
  EXPECT_EQ(EnemyShotTable[up].SpecialHit, 1);
  EXPECT_FLOAT_EQ(EnemyShotTable[up].Angle, 3.1415927f);
  int drop = SpawnShot(boss, 911, 400, 50, 0, 5);
  Update(drop);
  EXPECT_EQ(EnemyShotTable[drop].NoGravity, 0);
  EXPECT_EQ(EnemyShotTable[drop].Damage, 3);
  Update(drop);
  EXPECT_GT(EnemyShotTable[drop].SpeedY, 0);
}

}  // namespace
