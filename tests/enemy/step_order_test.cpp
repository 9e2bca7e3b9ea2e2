// Where a count sits in an enemy's step: the hiding gunner's walk of 36
// frames, the walking cannon's turn after its step, the blower's push by
// the count after its step, and the third mid-boss's open hand (100 frames)
// whose hand counts before it looks at the command.
#include "enemy/enemy_dispatch.h"
#include "enemy_test_util.h"

namespace {

class StepOrderTest : public EnemyTest {
 protected:
  static int Update(int s) { return UpdateEnemySlot(s, EnemyTable[s].TypeId, 0, 0); }
};

// State 5 walks at 3.5 a frame and, on its 36th frame, stops: the speed is
// 0 before that frame's move, so 35 moves: 300 - 35 x 3.5 = 177.5.
TEST_F(StepOrderTest, TheHidingGunnerWalks36FramesAndStopsAt177AndAHalf) {
  StartFlat();
  WalkPlayerToThenFace(220, 1);  // within 80 pixels, to its left
  int g = SpawnEnemy(-1, 200, 300, FloorY - 64 - 1, 0, 5);
  ASSERT_GE(g, 0);
  const EnemySlot &e = EnemyTable[g];
  for (int i = 0; i < 40 && e.State != 5; i++) Update(g);
  ASSERT_EQ(e.State, 5);
  ASSERT_EQ(e.Facing, 0);
  EXPECT_EQ(e.X, 300);
  for (int frame = 1; frame <= 35; frame++) {
    Update(g);
    ASSERT_EQ(e.State, 5) << frame;
    ASSERT_EQ(e.PreciseX, 300 - 3.5 * frame) << frame;
  }
  Update(g);  // the 36th frame
  EXPECT_EQ(e.State, 1);
  EXPECT_EQ(e.StateTimer, 0);
  EXPECT_EQ(e.SpeedX, 0);
  EXPECT_EQ(e.PreciseX, 177.5);
  EXPECT_EQ(e.X, 177);
}

// State 5: SubCounter + 1, the speed by the facing, the walk, then the turn
// when SubCounter is 49. From SubCounter 0, the 49th frame still steps the
// old way (left, -3) and ends facing right; the 50th steps back (+3).
TEST_F(StepOrderTest, TheWalkingCannonTurnsAfterTheStepOfItsFortyNinthFrame) {
  StartFlat();
  int c = SpawnEnemy(-1, 250, 600, FloorY - 96, 0, 5);
  ASSERT_GE(c, 0);
  const EnemySlot &e = EnemyTable[c];
  for (int i = 0; i < 200 && e.State != 5; i++) Update(c);
  ASSERT_EQ(e.State, 5);
  ASSERT_EQ(e.Facing, 0);  // the player is far to the left
  ASSERT_EQ(e.SubCounter, 0);
  int x0 = e.X;
  for (int frame = 1; frame <= 48; frame++) {
    Update(c);
    ASSERT_EQ(e.Facing, 0) << frame;
    ASSERT_EQ(e.X, x0 - 3 * frame) << frame;
  }
  Update(c);  // the 49th frame
  EXPECT_EQ(e.SubCounter, 49);
  EXPECT_EQ(e.X, x0 - 3 * 49);
  EXPECT_EQ(e.Facing, 1);
  Update(c);
  EXPECT_EQ(e.X, x0 - 3 * 48);
  EXPECT_EQ(e.Facing, 1);
}

// State 1: t + 1, the column by the t before the step, the push by
// (t mod 2) + 1 with the t after it: from t 0 the pushes are 2, 1, 2.
TEST_F(StepOrderTest, TheBlowerPushesTwoOneTwoFromItsFirstFrame) {
  StartFlat();
  WalkPlayerToThenFace(300, 1);
  int b = SpawnEnemy(-1, 380, 400, FloorY - 64 - 1, 0, 5);  // facing left, at the player
  ASSERT_GE(b, 0);
  Update(b);  // set-up
  ASSERT_EQ(EnemyTable[b].State, 1);
  ASSERT_EQ(EnemyTable[b].StateTimer, 0);
  const int pushes[3] = {2, 1, 2};
  double x = PlayerRecord.X;
  for (int frame = 0; frame < 3; frame++) {
    Update(b);
    EXPECT_EQ(PlayerRecord.X, x - pushes[frame]) << frame;
    x = PlayerRecord.X;
  }
  EXPECT_EQ(PlayerRecord.X, 300 - 5);
  EXPECT_EQ(EnemyTable[b].Frame, 1);  // (t 2 before the step / 2) mod 3
}

// The third mid-boss: its body opens the hand (command 1) and fires for
// 100 frames (state 2 after the frame of the choice and 99 more), then
// closes it. The hand counts first, so its picture steps on the frames that
// leave its timer at a multiple of 5.
TEST_F(StepOrderTest, TheMidBossOpensItsHandFor100FramesAndTheHandStepsOnItsCountedFifths) {
  StartFlat();
  WalkPlayerToThenFace(60, 1);
  int s = SpawnEnemy(-1, 1060, 300, 128, 0, 5);
  ASSERT_GE(s, 0);
  auto body = [&] { return UpdateMidBosses(s, 1060, 0, 0); };
  body();
  for (int frame = 0; frame < 60 && EnemyTable[s].State != 1; frame++) body();
  ASSERT_EQ(EnemyTable[s].State, 1);
  int hand = EnemyTable[s].Parent;
  ASSERT_GE(hand, 0);
  const EnemySlot &h = EnemyTable[hand];
  Update(hand);  // set-up
  ASSERT_EQ(h.State, 1);
  ASSERT_EQ(h.StateTimer, 0);
  ASSERT_EQ(h.Frame, 0);
  // The body's choices until it opens the hand (its draws pick it sooner or later).
  int frames = 0;
  while (EnemyTable[s].State != 2 && frames < 3000) {
    body();
    Update(hand);
    frames++;
  }
  ASSERT_EQ(EnemyTable[s].State, 2);
  ASSERT_EQ(h.State, 1);
  int opened = 1, steps = 0;
  while (EnemyTable[s].State == 2 && opened < 200) {
    int frameBefore = h.Frame;
    body();
    Update(hand);
    if (EnemyTable[s].State == 2) opened++;
    if (h.Frame != frameBefore) {
      steps++;
      EXPECT_EQ(h.Frame, frameBefore + 1);
      EXPECT_EQ(h.StateTimer % 5, 0) << h.StateTimer;
    }
  }
  EXPECT_EQ(opened, 100);
  EXPECT_EQ(EnemyTable[s].State, 1);
  EXPECT_EQ(h.Frame, 2);
  EXPECT_GE(steps, 1);
}

}  // namespace
