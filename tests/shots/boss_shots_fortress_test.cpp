// The fortress bosses' shots frame by frame: the screw's growth and
// withdrawal, the controller's arrow count before its random draw, the
// glow's rise, hold and fall, the rings' ends and the thrown scythe's dash.
#include <cmath>

#include "enemy/enemy_slot.h"
#include "frame/random.h"
#include "shots/shot_slot.h"
#include "shots/shot_spawn.h"
#include "shots/shot_update.h"
#include "stage/stage_frame.h"
#include "shots_test_util.h"

namespace {

void Update(int s) { UpdateShot(s, EnemyShotTable[s].Kind, 0, 0); }

// Updates while the shot stays in the phase (at most limit); the count.
int UpdatesInPhase(int s, int phase, int limit = 1000) {
  int n = 0;
  while (EnemyShotTable[s].FreeFlag == 0 && EnemyShotTable[s].Phase == phase && n < limit) {
    Update(s);
    n++;
  }
  return n;
}

class FortressShotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnterShotsStage();
    boss = MakeOwner(3, 400, 200, 192, 192);
  }
  int Fire(int kind, int direction) { return SpawnShot(boss, kind, 400, 250, direction, 5); }
  int boss = 3;
};

TEST_F(FortressShotsTest, ScrewGrowsLeftwardsInSixteenFramesAndWithdrawsInStateFive) {
  int s = Fire(1100, 0);
  Update(s);  // set-up
  const ShotSlot &w = EnemyShotTable[s];
  EXPECT_EQ(w.Width, 0);
  EXPECT_EQ(w.X, 400 + 128);
  EXPECT_EQ(w.CellWidth, 128);
  for (int i = 0; i < 16; i++) Update(s);
  EXPECT_EQ(w.Width, 128);
  EXPECT_EQ(w.X, 400);
  Update(s);
  EXPECT_EQ(w.Width, 128);
  EXPECT_EQ(w.SpeedX, 0);
  EnemyTable[boss].State = 5;
  Update(s);  // phase 2 begins
  EXPECT_EQ(w.Phase, 2);
  int n = 0;
  while (w.FreeFlag == 0 && n < 100) {
    Update(s);
    n++;
  }
  EXPECT_EQ(n, 17);  // 16 steps of 8 back to 0, then the end
}

TEST_F(FortressShotsTest, ControllerDrawsOnlyWithMoreThanEightArrows) {
  int c = Fire(1110, 0);
  Update(c);  // set-up, two emitters spawned
  ShotSlot &s = EnemyShotTable[c];
  s.Phase = 5;
  s.HistoryReadIndex = 0;
  EnemyTable[boss].State = 1;
  EnemyTable[boss].PinchReached = 0;
  for (int arrows : {8, 9}) {
    for (ShotSlot &a : EnemyShotTable)
      if (a.Kind == 1121) a.FreeFlag = 1;
    for (int i = 0; i < arrows; i++) {
      int a = SpawnShot(boss, 1121, 100, 100, 0, 5);
      EnemyShotTable[a].Phase = 1;
    }
    s.Timer = 21;  // mod 20 = 1, mod 40 = 21
    uint32_t before = RandomDrawCount;
    Update(c);
    EXPECT_EQ(RandomDrawCount - before, arrows > 8 ? 1u : 0u) << arrows;
  }
}

TEST_F(FortressShotsTest, GlowRisesHoldsAndFallsIndependentlyOfTheBlade) {
  int g = Fire(1211, 0);
  Update(g);
  EXPECT_EQ(EnemyShotTable[g].FullScreen, 1);
  EXPECT_EQ(EnemyShotTable[g].DrawLayer, 14);
  int up = UpdatesInPhase(g, 1);
  EXPECT_EQ(EnemyShotTable[g].Phase, 3);
  EXPECT_FLOAT_EQ(EnemyShotTable[g].Alpha, 0.8f);
  int hold = UpdatesInPhase(g, 3);
  int down = UpdatesInPhase(g, 2);
  // 80 frames rising by 0.01 reach 0.8 (not above it); the 81st passes it
  // and caps. The hold ends at timer 81; the fall reaches 0 after 80 frames
  // and passes below it in the 81st, which ends the glow.
  EXPECT_EQ(up, 81);
  EXPECT_EQ(hold, 81);
  EXPECT_EQ(down, 81);
  EXPECT_NE(EnemyShotTable[g].FreeFlag, 0);
}

TEST_F(FortressShotsTest, RingsEndAsStated) {
  int grow = Fire(1240, 0);
  Update(grow);
  int n = 0;
  while (EnemyShotTable[grow].FreeFlag == 0 && n < 100) {
    Update(grow);
    n++;
  }
  EXPECT_EQ(n, 34);  // 1 - 34 × 0.03 <= 0
  // 1241 shrinks in over 10 frames, then phase 9 keeps its timer and ends
  // only when the boss leaves state 19.
  EnemyTable[boss].State = 19;
  int in = Fire(1241, 0);
  Update(in);
  for (int i = 0; i < 10; i++) Update(in);
  const ShotSlot &r = EnemyShotTable[in];
  EXPECT_EQ(r.Phase, 9);
  // Ten float steps of 0.1 give 1.0000001: 256 + (1 - a) × 128 in single
  // precision is 255.99998, truncated 255.
  EXPECT_EQ(r.Width, 255);
  EXPECT_EQ(r.Timer, 11);  // 1 after the set-up, +10, not reset by phase 9
  for (int i = 0; i < 5; i++) Update(in);
  EXPECT_EQ(r.FreeFlag, 0);
  EnemyTable[boss].State = 22;
  Update(in);
  EXPECT_EQ(r.FreeFlag, 2);
}

TEST_F(FortressShotsTest, ThrownScytheBlinksHarmlessAndDashesAtTheRecordedPoint) {
  int s = Fire(1201, 0);
  Update(s);
  Update(s);  // timer 1: the point recorded
  const ShotSlot &t = EnemyShotTable[s];
  int px = t.CellWidth, py = t.CellHeight;
  PlacePlayer(100, StandingY, MoveModeGround);  // the player moves away
  for (int i = 2; i < 80; i++) {
    Update(s);
    EXPECT_EQ(t.Damage, 0) << i;
  }
  Update(s);  // timer 80
  EXPECT_EQ(t.Damage, 2);
  EXPECT_EQ(t.Hidden, 0);
  EXPECT_EQ(t.CellWidth, px);
  EXPECT_EQ(t.CellHeight, py);
  EXPECT_NEAR(std::hypot(t.SpeedX, t.SpeedY), 12.0, 1e-4);
}

}  // namespace
