// The bosses' effect kinds: the red eye glow and glass light with their
// enemy slot, the warp column's widths, the shadow's hold, the notes' and
// pinch flash's lifetimes, the intro stars' wrap.
#include "enemy/enemy_slot.h"
#include "frame/random.h"
#include "shots/effect.h"
#include "shots/effect_update.h"
#include "stage/player.h"
#include "shots_test_util.h"

namespace {

class BossEffectKindsTest : public ::testing::Test {
 protected:
  void SetUp() override { EnterShotsStage(); }
};

TEST_F(BossEffectKindsTest, GlowAndGlassLightWithoutAnEnemySlotAreRemoved) {
  for (int kind : {82, 39})
    for (int param : {-1, 200, 1000}) {
      int e = Spawn(kind, 100, 100, param);
      UpdateEffect(e);
      EXPECT_EQ(EffectTable[e].FreeFlag, 2) << kind << " " << param;
    }
}

TEST_F(BossEffectKindsTest, RedEyeGlowGoesWithItsEnemy) {
  EnemyTable[5].FreeFlag = 0;
  // A live enemy by hand: the glow's update runs alone on a hand-built slot; no stage frame runs here.
  EnemyTable[5].HitPoints = 3;
  EnemyTable[5].TypeId = 2010;
  int e = Spawn(82, 100, 100, 5);
  UpdateEffect(e);
  EXPECT_EQ(EffectTable[e].Width, 60);
  EXPECT_EQ(EffectTable[e].FreeFlag, 0);
  // Beaten by hand, on the same hand-built slot: no stage frame or shot runs here to beat it.
  EnemyTable[5].HitPoints = 0;
  UpdateEffect(e);
  EXPECT_EQ(EffectTable[e].FreeFlag, 2);
}

TEST_F(BossEffectKindsTest, GlassLightWaitsForTheCrackCounterAndEndsAtSeven) {
  EnemyTable[6].FreeFlag = 0;
  EnemyTable[6].HistoryIndex = 0;
  int e = Spawn(39, 0, 0, 6);
  for (int i = 0; i < 5; i++) UpdateEffect(e);
  EXPECT_EQ(EffectTable[e].Hidden, 1);
  EnemyTable[6].HistoryIndex = 5;
  UpdateEffect(e);
  UpdateEffect(e);
  EXPECT_EQ(EffectTable[e].Hidden, 0);
  EXPECT_EQ(EffectTable[e].Frame, 1);  // (5 - 1) / 3
  EXPECT_EQ(EffectTable[e].Row, 1);    // (5 - 1) % 3
  EnemyTable[6].HistoryIndex = 7;
  UpdateEffect(e);
  EXPECT_EQ(EffectTable[e].FreeFlag, 2);
}

TEST_F(BossEffectKindsTest, WarpColumnWidensPastItsSizeAndStartsAboveTheView) {
  struct Case {
    int Kind, Param, Top;
  };
  for (Case c : {Case{602, 0, 0}, Case{603, 2150, -2}}) {
    int e = Spawn(c.Kind, 200, 300, c.Param);
    UpdateEffect(e);
    EXPECT_EQ(EffectTable[e].Y + Camera.Y, c.Top);
    for (int i = 0; i < 100 && EffectTable[e].Phase == 1; i++) UpdateEffect(e);
    // Widened by 6 while 150 was not below the width: 0, 6, ..., 150, 156.
    EXPECT_EQ(EffectTable[e].Phase, 5);
    EXPECT_EQ(EffectTable[e].Width, 156);
    EXPECT_LT(RunUntilRemoved(e), 200);
  }
}

// A column as wide as its bat's size draws rnd(Width - s) = rnd(0): one draw
// that gives 0, so the bat sits at X + s / 2. A column spawned alone is a
// burst of one, so it takes the pale form (sizes times 0.9, the bat's Param
// negated). The width is held at a size the bat can take: trunc(40 * 0.9) =
// 36 and trunc(48 * 0.9) = 43. Every frame that spawns a bat draws four
// numbers (chance, size, x, y); one that does not draws one.
TEST_F(BossEffectKindsTest, WarpColumnAsWideAsItsBatDrawsOnceForZero) {
  struct Case {
    int Kind, Param, Width, BatParam;
  };
  for (Case c : {Case{602, 0, 36, -36}, Case{603, 2150, 43, -43}}) {
    int e = Spawn(c.Kind, 200, 300, c.Param);
    UpdateEffect(e);  // set-up frame: the picture sets the width
    for (EffectSlot &bat : EffectTable)
      if (bat.FreeFlag == 0 && bat.Kind == c.Kind - 2) bat.FreeFlag = 1;
    int narrow = 0;
    for (int i = 0; i < 300; i++) {
      EffectTable[e].Width = c.Width;
      int left = EffectTable[e].X;
      uint32_t before = RandomDrawCount;
      UpdateEffect(e);
      ASSERT_EQ(EffectTable[e].Phase, 1);
      int bats = 0;
      for (int b = 0; b < EffectTableSize; b++) {
        EffectSlot &bat = EffectTable[b];
        if (bat.FreeFlag != 0 || bat.Kind != c.Kind - 2 || bat.Phase != 0) continue;
        bats++;
        if (bat.Param == c.BatParam) {
          narrow++;
          EXPECT_EQ(bat.X, left + c.Width / 2);
        }
        bat.FreeFlag = 1;
      }
      ASSERT_LE(bats, 1);
      EXPECT_EQ(RandomDrawCount - before, bats == 1 ? 4u : 1u);
    }
    EXPECT_GT(narrow, 0) << c.Kind;
    EffectTable[e].FreeFlag = 1;
  }
}

TEST_F(BossEffectKindsTest, ShadowHoldsHalfAsLongAboveAThousand) {
  for (auto [param, hold] : {std::pair{1100, 51}, std::pair{100, 101}}) {
    int e = Spawn(33, 300, 300, param);
    int held = 0, peak = 0;
    while (EffectTable[e].FreeFlag == 0) {
      UpdateEffect(e);
      if (EffectTable[e].Phase == 2) held++;
      if (EffectTable[e].Width > peak) peak = EffectTable[e].Width;
    }
    EXPECT_EQ(peak, 100) << param;
    EXPECT_EQ(held, hold) << param;
  }
}

TEST_F(BossEffectKindsTest, NotesAndPinchFlashLiveTheirFrames) {
  int n2 = Spawn(28, 100, 100, 21);
  UpdateEffect(n2);  // set-up
  EXPECT_EQ(RunUntilRemoved(n2), 202);  // Timer 0..201: removed when it starts above 200
  int n1 = Spawn(28, 100, 100, 13);
  UpdateEffect(n1);
  EXPECT_EQ(EffectTable[n1].Row, 3);
  EXPECT_EQ(RunUntilRemoved(n1), 289);
  int f = Spawn(13, 100, 100, 0);
  UpdateEffect(f);
  // Steps of 0.025 from 1: 40 of them leave a hair above 0 (0.025 is not
  // exact in binary), the 41st running frame ends it; 40 pixels a frame.
  int frames = RunUntilRemoved(f);
  EXPECT_EQ(frames, 41);
  EXPECT_EQ(EffectTable[f].Width, 16 + 40 * frames);
}

TEST_F(BossEffectKindsTest, IntroStarsWrapFromTheRightEdge) {
  int e = Spawn(402, 0, 0, 2);
  UpdateEffect(e);
  EffectTable[e].X = 641 - (int)Camera.X;
  EffectTable[e].PreciseX = EffectTable[e].X;
  EffectTable[e].SpeedX = 0;
  UpdateEffect(e);
  EXPECT_EQ(EffectTable[e].X, -(int)Camera.X - EffectTable[e].Width);
  EXPECT_EQ(EffectTable[e].FreeFlag, 0);
}

}  // namespace
