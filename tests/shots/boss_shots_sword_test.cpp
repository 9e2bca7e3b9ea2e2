// The sword boss's shots: the blades' set-up by kind and facing and their
// pulse between 0.5 and 1.0, and the blade lines' sizes, cells and speeds.
#include <algorithm>

#include "enemy/enemy_slot.h"
#include "shots/shot_slot.h"
#include "shots/shot_spawn.h"
#include "shots/shot_update.h"
#include "stage/stage_frame.h"
#include "shots_test_util.h"

namespace {

// Each test starts on the shots stage with a 96×96 owner in enemy slot 3 at (400, 100); boss holds
// the index MakeOwner returns.
class SwordShotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnterShotsStage();
    boss = MakeOwner(3, 400, 100, 96, 96);
  }
  int boss = 3;
};

// Each case spawns at (300, 200), runs its set-up frame, checks it, then sets FreeFlag 1 on the
// slot before the next case.
TEST_F(SwordShotsTest, BladesTakeTheirSpeedAngleAndDamageAndPulse) {
  const double Pi = 3.141592653589793;
  struct Case {
    int Kind, Direction;
    double SpeedX, SpeedY;
    float Angle;
    int Damage;
  } cases[] = {
      {600, 1, 7, 0, 0, 4},
      {600, 0, -7, 0, (float)Pi, 4},
      {610, 1, 7, 0, 0, 5},
      {611, 1, 4.5, -4.5, (float)(7 * Pi / 4), 5},
      {611, 0, -4.5, -4.5, (float)(5 * Pi / 4), 5},
      {612, 0, 0, -7, (float)(3 * Pi / 2), 5},
  };
  for (const Case &c : cases) {
    int s = SpawnShot(boss, c.Kind, 300, 200, c.Direction, 5);
    Update(s);
    const ShotSlot &b = EnemyShotTable[s];
    EXPECT_EQ(b.SpeedX, c.SpeedX) << c.Kind;
    EXPECT_EQ(b.SpeedY, c.SpeedY) << c.Kind;
    EXPECT_FLOAT_EQ(b.Angle, c.Angle) << c.Kind;
    EXPECT_EQ(b.Damage, c.Damage);
    EXPECT_EQ(b.DrawLayer, 14);
    EXPECT_EQ(b.DrawKind, 3);
    EXPECT_FLOAT_EQ(b.Alpha, 1.0f);
    EnemyShotTable[s].FreeFlag = 1;
  }
  // The pulse: Timer 1-4 down by 0.1, 5-9 up to 1.0, 10-14 down to 0.5.
  int s = SpawnShot(boss, 600, 300, 200, 1, 5);
  Update(s);
  const float expected[15] = {0.9f, 0.8f, 0.7f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.0f,
                              0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.6f};
  EnemyShotTable[s].Y = 100;
  // The expected alpha is built in float one step at a time, so exact equality matches the shot's
  // own float sums rather than decimal constants.
  float alpha = 1.0f;  // the same steps in float, one at a time
  for (int t = 1; t <= 15; t++) {
    EnemyShotTable[s].X = 300;  // kept on the view
    Update(s);
    // The worked path: at Timer 1 to 4, t % 10 < 5, so 1.0 falls to 0.6. At 5 to 9 it rises,
    // reaching 1.0 at 8, and min holds it there at 9. At 10 to 14 it falls to the 0.5 floor, and
    // at 15 it rises again.
    alpha = t % 10 < 5 ? std::max(alpha - 0.1f, 0.5f) : std::min(alpha + 0.1f, 1.0f);
    EXPECT_FLOAT_EQ(alpha, expected[t - 1]) << t;  // the decimals above
    EXPECT_EQ(EnemyShotTable[s].Alpha, alpha) << t;
  }
}

// The horizontal and vertical lines are 640 long with 64-pixel cells along them. The diagonal
// kinds are 444 square with 128 cells and move 25 on each axis; 623 moves up and is the only one
// with FacingReversed set.
TEST_F(SwordShotsTest, BladeLinesSpanTheViewWithTheirCells) {
  struct Case {
    int Kind, Width, Height, CellW, CellH;
    double SpeedX, SpeedY;
    int Reversed;
  } cases[] = {
      {620, 640, 32, 64, 32, 40, 0, 0},
      {621, 444, 444, 128, 128, 25, 25, 0},
      {622, 32, 640, 32, 64, 0, 40, 0},
      {623, 444, 444, 128, 128, 25, -25, 1},
  };
  for (const Case &c : cases) {
    int s = SpawnShot(boss, c.Kind, 320, 240, 1, 5);
    Update(s);
    const ShotSlot &b = EnemyShotTable[s];
    EXPECT_EQ(b.Width, c.Width) << c.Kind;
    EXPECT_EQ(b.Height, c.Height);
    EXPECT_EQ(b.CellWidth, c.CellW);
    EXPECT_EQ(b.CellHeight, c.CellH);
    EXPECT_EQ(b.SpeedX, c.SpeedX);
    EXPECT_EQ(b.SpeedY, c.SpeedY);
    EXPECT_EQ(b.FacingReversed, c.Reversed);
    EXPECT_EQ(b.Damage, 8);
    EXPECT_EQ(b.DrawKind, 2);
    EnemyShotTable[s].FreeFlag = 1;
  }
}

}  // namespace
