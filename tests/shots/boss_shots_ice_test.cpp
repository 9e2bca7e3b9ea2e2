// The ice boss's rolling fire, shock waves, pillars and diving flame, and the
// parts boss's aimed shot, frame by frame on the shots stage (floor top at
// y 384).
#include <cmath>

#include "enemy/enemy_slot.h"
#include "frame/random.h"
#include "frame/registry.h"
#include "platform/system.h"
#include "shots/shot_slot.h"
#include "shots/shot_spawn.h"
#include "shots/shot_update.h"
#include "shots_test_util.h"

namespace {

// Every live shot of a kind, in slot order.
std::vector<int> ShotsOfKind(int kind) {
  std::vector<int> found;
  for (int i = 0; i < EnemyShotTableSize; i++)
    if (EnemyShotTable[i].FreeFlag == 0 && EnemyShotTable[i].Kind == kind) found.push_back(i);
  return found;
}

class IceShotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnterShotsStage();
    boss = MakeOwner(3, 900, 200, 192, 192);
  }
  int Fire(int kind, int x, int y, int direction) { return SpawnShot(boss, kind, x, y, direction, 5); }
  int boss = 3;
};

TEST_F(IceShotsTest, FireLandsThenRaisesEightPillarsAtItsFixedTimes) {
  // The right half of the stage, clear of the wall and the pool: rolling
  // left 5 pixels a frame it stays in the view for all eight pillars.
  Camera.X = -640;
  int f = Fire(1300, 1200, 340, 0);
  Update(f);  // set-up: 32×32 centred on the spawn point, then the frame's step
  const ShotSlot &s = EnemyShotTable[f];
  EXPECT_EQ(s.X, 1184 - 5);
  EXPECT_EQ(s.Y, 324 + 5);
  EXPECT_EQ(s.SpeedX, -5);
  EXPECT_EQ(s.Phase, 3);
  EXPECT_EQ(s.DrawLayer, 16);
  EXPECT_EQ(s.CollisionMode, 1);
  EXPECT_FLOAT_EQ(s.Alpha, 0.2f);  // 0.0, then 0.2 in the same frame
  int n = 0;
  while (s.Phase == 3 && n < 100) {
    Update(f);
    n++;
  }
  ASSERT_EQ(s.Phase, 1);
  EXPECT_EQ(s.Y + s.BoxBottom, 384);  // on the floor
  std::vector<int> pillarTimers;
  while (s.Timer <= 106) {
    int timer = s.Timer;
    size_t before = ShotsOfKind(1307).size();
    uint32_t draws = RandomDrawCount;
    Update(f);
    EXPECT_EQ(RandomDrawCount - draws, 2u);  // one smoke: 4 then 12
    if (ShotsOfKind(1307).size() > before) pillarTimers.push_back(timer);
  }
  EXPECT_EQ(pillarTimers, (std::vector<int>{1, 11, 31, 46, 66, 76, 91, 106}));
  // Each pillar stands on the fire's bottom centre: x - 8 for its 16 pixels.
  std::vector<int> pillars = ShotsOfKind(1307);
  ASSERT_EQ(pillars.size(), 8u);
  for (int p : pillars) EXPECT_EQ(EnemyShotTable[p].Y, 384) << p;
}

TEST_F(IceShotsTest, FireLeavingTheViewEndsAndRaisesNoMore) {
  int f = Fire(1300, 40, 340, 0);
  Update(f);
  const ShotSlot &s = EnemyShotTable[f];
  int n = 0;
  while (s.Phase == 3 && n < 100) {
    Update(f);
    n++;
  }
  ASSERT_EQ(s.Phase, 1);
  n = 0;
  while (s.FreeFlag == 0 && n < 100) {
    Update(f);
    n++;
  }
  EXPECT_NE(s.FreeFlag, 0);
  EXPECT_LE(s.X + s.Width, 0);
  EXPECT_LT(ShotsOfKind(1307).size(), 8u);
}

TEST_F(IceShotsTest, ShockWavesRollOrRaiseOnePillarWhereTheyLand) {
  Camera.X = -640;
  int roll = Fire(1301, 800, 300, 1);
  int drop = Fire(1302, 1100, 300, 1);
  Update(roll);
  Update(drop);
  EXPECT_EQ(EnemyShotTable[roll].SpeedX, 6);
  EXPECT_EQ(EnemyShotTable[roll].SpeedY, 11 + 0.65);  // and the frame's gravity
  EXPECT_EQ(EnemyShotTable[drop].SpeedX, 0);
  EXPECT_EQ(EnemyShotTable[drop].Width, 40);
  for (int i = 0; i < 60 && EnemyShotTable[drop].FreeFlag == 0; i++) {
    Update(roll);
    Update(drop);
  }
  // The dropped wave ended in its first frame on the floor with one tall
  // pillar 1309 under it; the rolling one raised 1308s.
  EXPECT_NE(EnemyShotTable[drop].FreeFlag, 0);
  ASSERT_EQ(ShotsOfKind(1309).size(), 1u);
  EXPECT_GE(ShotsOfKind(1308).size(), 1u);
  int pillar = ShotsOfKind(1309)[0];
  Update(pillar);
  EXPECT_EQ(EnemyShotTable[pillar].Width, 40);
  EXPECT_EQ(EnemyShotTable[pillar].HistoryIndex, 385);  // the wave's bottom + 1
}

TEST_F(IceShotsTest, ShortPillarRisesFortyFramesAndSinksForty) {
  int p = Fire(1307, 300, 200, 1);
  Update(p);  // set-up: 16 pixels centred on x, base one below the spawn y
  const ShotSlot &s = EnemyShotTable[p];
  EXPECT_EQ(s.X, 292);
  EXPECT_EQ(s.HistoryIndex, 201);
  EXPECT_EQ(s.Owner, 128);
  EXPECT_EQ(s.Height, 0);
  // Growth by 0.025 a frame, heights truncated: 10 frames make
  // 0.24999999999999997 of 128 = 31, 20 frames 0.5000000000000001 = 64.
  struct Step {
    int frames, height;
  } steps[] = {{10, 31}, {10, 64}};
  for (const Step &step : steps) {
    for (int i = 0; i < step.frames; i++) Update(p);
    EXPECT_EQ(s.Height, step.height);
    EXPECT_EQ(s.BoxTop, step.height / 2);
    EXPECT_EQ(s.BoxBottom, step.height);
    EXPECT_EQ(s.Y, 201 - step.height);  // grows up from its base
  }
  for (int i = 0; i < 19; i++) Update(p);
  EXPECT_EQ(s.Phase, 1);
  Update(p);  // the 40th: 1.0000000000000004 is over 1, held at 1
  EXPECT_EQ(s.Phase, 2);
  EXPECT_EQ(s.Height, 128);
  EXPECT_EQ(s.Y, 73);
  for (int i = 0; i < 39; i++) Update(p);
  EXPECT_EQ(s.FreeFlag, 0);
  Update(p);  // the 40th step down passes below 0
  EXPECT_NE(s.FreeFlag, 0);
}

TEST_F(IceShotsTest, TallPillarsRiseTwentyFramesThenFade) {
  int p = Fire(1308, 300, 200, 1);
  Update(p);
  const ShotSlot &s = EnemyShotTable[p];
  EXPECT_EQ(s.X, 288);
  EXPECT_EQ(s.CellHeight, 128);
  for (int i = 0; i < 5; i++) Update(p);
  // 0.25 of 1536: the picture reaches 192 below the base as above it, the
  // quarter just above the base is harmful.
  EXPECT_EQ(s.Height, 384);
  EXPECT_EQ(s.Y, 201 - 192);
  EXPECT_EQ(s.BoxTop, 96);
  EXPECT_EQ(s.BoxBottom, 192);
  for (int i = 0; i < 15; i++) Update(p);
  EXPECT_EQ(s.Height, 1536);  // 20 steps: 1.0000000000000002
  EXPECT_FLOAT_EQ(s.Alpha, 1.0f);
  for (int i = 0; i < 19; i++) Update(p);
  EXPECT_EQ(s.FreeFlag, 0);
  Update(p);  // the twentieth 0.05 takes 1.0 below 0
  EXPECT_NE(s.FreeFlag, 0);
}

TEST_F(IceShotsTest, DivingFlameLevelsOffBelowAndAheadThenFliesOn) {
  for (int direction : {1, 0}) {
    SCOPED_TRACE(direction);
    ResetShotWorld();
    EnemyTable[3].FreeFlag = 0;
    int f = Fire(1310, 400, 40, direction);
    // The level's roll from a chosen seed: 12 x GetRandom(4) below 186.
    SeedRandom(3 + direction);
    const int step = GetRandom(4);
    SeedRandom(3 + direction);
    uint32_t draws = RandomDrawCount;
    Update(f);
    EXPECT_EQ(RandomDrawCount - draws, 3u);  // the level, then the smoke's 24, 24
    const ShotSlot &s = EnemyShotTable[f];
    int level = (int)s.OrbitRadius;
    // The spawn centre 40 plus 186 and 12 x the roll.
    EXPECT_EQ(level, 226 + 12 * step);
    EXPECT_EQ(s.DrawLayer, 14);
    // The dive from the set-up's aim: each frame checks the box centre
    // (Y + 64) plus SpeedY against the level, then moves by both speeds
    // (exact position kept in double, X and Y its truncations).
    double px = s.PreciseX, py = s.PreciseY;
    int ex = s.X, ey = s.Y;
    while (!(ey + 64 + s.SpeedY >= level)) {
      px += s.SpeedX;
      py += s.SpeedY;
      ex = (int)px;
      ey = (int)py;
    }
    int n = 0;
    while (s.SpeedY != 0 && n < 100) {
      Update(f);
      n++;
    }
    ASSERT_EQ(s.SpeedY, 0);
    EXPECT_EQ(s.Y, level - 64);
    EXPECT_EQ(s.SpeedX, direction == 1 ? 8 : -8);
    // Aimed at 64 pixels ahead of the spawn centre at the level: it leaves
    // the dive where the last step left it, then moves 8 that frame.
    EXPECT_EQ(s.X - (int)s.SpeedX, ex);
    for (int i = 0; i < 20; i++) Update(f);
    EXPECT_EQ(s.Y, level - 64);
    EXPECT_FLOAT_EQ(s.Angle, direction == 1 ? 0.0f : 3.14159265f);
    EXPECT_FLOAT_EQ(s.Alpha, 1.0f);
  }
}

TEST_F(IceShotsTest, PartsBossShotFliesAtSixteenTowardsThePlayer) {
  int f = Fire(1500, 200, 200, 1);
  Update(f);
  const ShotSlot &s = EnemyShotTable[f];
  EXPECT_EQ(s.SpriteTable, &GfxS001);
  EXPECT_EQ(s.Width, 16);
  EXPECT_EQ(s.Damage, 4);
  // The aim's speeds: the cosine and sine of the stored angle as floats, x 16.
  EXPECT_EQ(s.SpeedX, (float)std::cos(s.Angle) * 16.0);
  EXPECT_EQ(s.SpeedY, (float)std::sin(s.Angle) * 16.0);
  EXPECT_GT(s.SpeedX, 0);  // the player stands at x 1000
  double vx = s.SpeedX, vy = s.SpeedY;
  for (int i = 0; i < 5; i++) Update(f);
  EXPECT_EQ(s.SpeedX, vx);
  EXPECT_EQ(s.SpeedY, vy);
}

}  // namespace
