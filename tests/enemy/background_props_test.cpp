// Background lights and props, updated slot by slot on a running flat stage:
// parallax anchoring, brightening and flames, candles lit by the scroll,
// the floating eye's single instance and growth, stars that never show.
#include <gtest/gtest.h>

#include "enemy/background_props.h"
#include "enemy/boss_fight.h"
#include "enemy/enemy_dispatch.h"
#include "enemy/enemy_test_util.h"
#include "frame/registry.h"
#include "stage/stage_load.h"
#include "frame/random.h"
#include "stage/background_layers.h"

namespace {

class BackgroundPropsTest : public EnemyTest {
 protected:
  void SetUp() override {
    StartFlat();
    Camera.X = 0;
    Camera.Y = -16;
    BackgroundLayer[BackgroundFar].Parallax = 2.0f;
    BackgroundLayer[BackgroundMiddle].Parallax = 4.0f;
    BackgroundLayer[BackgroundFar].Picture = 1;
    EventCounter = 0;
    WorldStopFlag = 0;
    GamePhase = 0;
  }
  void TearDown() override {
    BossSlotIndex = -1;
    EnemyTest::TearDown();
  }
  int Spawn(int type, int x, int y) { return SpawnEnemy(-1, type, x, y, 0, 5); }
  int Update(int s) { return UpdateAuxObjects(s, EnemyTable[s].TypeId, 0, 0); }
};

// A 256-px light at (400, 200) is centred at 272. Once anchored, a camera
// 100 px further right moves the far-layer light (5020, divisor 2) 50 px on
// screen and leaves the world light (4990, divisor 1) fixed in the world.
TEST_F(BackgroundPropsTest, LightsMoveOnScreenByTheirLayersShareOfTheCameraMotion) {
  int far = Spawn(5020, 400, 200);
  int world = Spawn(4990, 400, 200);
  for (int s : {far, world}) {
    Update(s);
    EXPECT_EQ(EnemyTable[s].X, 272);
    EXPECT_EQ(EnemyTable[s].State, 5);
    EXPECT_EQ(EnemyTable[s].UpdateGroup, 3);
    Update(s);  // re-anchored
    EXPECT_EQ(EnemyTable[s].State, 1);
  }
  Camera.X = -100;
  Update(far);
  Update(world);
  EXPECT_EQ(EnemyTable[far].X + (int)Camera.X, 272 - 50);
  EXPECT_EQ(EnemyTable[world].X, 272);
  // a divisor of 0 counts 1: 300 - (0 + 100) / 1 + 100
  EXPECT_EQ(AnchoredX(300.0, 0, 0.0f), 300);
}

// Burning frames on screen draw r and one value per flame, and brighten by
// 0.05 to 1.0 after 20 of them; off screen only the flicker runs.
TEST_F(BackgroundPropsTest, ALightBrightensOverTwentyBurningFramesAndOffScreenOnlyFlickers) {
  int s = Spawn(5000, 300, 200);
  Update(s);
  EXPECT_FLOAT_EQ(EnemyTable[s].Angle, 0);
  for (int i = 0; i < 20; i++) {
    uint32_t draws = RandomDrawCount;
    Update(s);
    ASSERT_EQ(RandomDrawCount - draws, 3u) << i;
  }
  EXPECT_FLOAT_EQ(EnemyTable[s].Angle, 1.0f);
  EXPECT_GT(CountLiveEffects(64), 0);
  EnemySlot &e = EnemyTable[s];
  e.Angle = 0.5f;
  e.PreciseX += 2000;
  float m = e.Multipliers[0];
  uint32_t draws = RandomDrawCount;
  Update(s);
  EXPECT_EQ(RandomDrawCount, draws);
  EXPECT_FLOAT_EQ(e.Angle, 0.5f);
  EXPECT_NE(e.Multipliers[0], m);
  EXPECT_FLOAT_EQ(e.BlendParam, e.Angle * e.Multipliers[0]);
}

// A candle whose x was 320 + 96 at its spawn lights once the view has
// scrolled right by more than 96 x 1280 / 960 = 128 px.
TEST_F(BackgroundPropsTest, AWaitingCandleLightsWhenTheViewHasScrolledFarEnough) {
  int s = Spawn(5060, 416, 200);
  Update(s);
  ASSERT_EQ(EnemyTable[s].State, 1);
  EXPECT_EQ(EnemyTable[s].HistoryX[1], 416);
  Camera.X = -128;
  Update(s);
  EXPECT_EQ(EnemyTable[s].State, 1);
  Camera.X = -129;
  Update(s);
  EXPECT_EQ(EnemyTable[s].State, 2);
  // a world stop in GamePhase 0 holds a waiting candle
  int t = Spawn(5060, 416, 200);
  Update(t);
  WorldStopFlag = 1;
  Update(t);
  EXPECT_EQ(EnemyTable[t].State, 1);
  WorldStopFlag = 0;
}

// A candle of type 5061 waits until the player's centre has passed its own
// centre, then lights (and brightens while it burns on screen).
TEST_F(BackgroundPropsTest, ACandleOfTheSecondKindLightsWhenThePlayerPassesIt) {
  int s = Spawn(5061, 416, 200);
  Update(s);
  ASSERT_EQ(EnemyTable[s].State, 22);
  int centre = EnemyTable[s].X + EnemyTable[s].Width / 2;  // 416 - 32 + 32
  EXPECT_EQ(centre, 416);
  // Placed by hand: the candle is stepped by direct calls, with the player's
  // centre exactly on its centre and then one pixel past, no frame between.
  PlacePlayer(centre - 48, StandingY, MoveModeGround);
  Update(s);
  EXPECT_EQ(EnemyTable[s].State, 22);
  PlacePlayer(centre + 1 - 48, StandingY, MoveModeGround);
  Update(s);
  EXPECT_EQ(EnemyTable[s].State, 2);
  Update(s);
  EXPECT_FLOAT_EQ(EnemyTable[s].Angle, 0.05f);
}

// The event lights: white 64 x 64 at a flicker factor of 0.15, or on stage
// 13 the pink 80 x 80 picture at 1.0; flames of kind 65 (5070) or 68
// (5080), three draws a burning frame; a stage event leaves them behind as
// world objects; told to go out they fade by 0.05 and leave.
TEST_F(BackgroundPropsTest, EventLightsArePinkOnStageThirteenBurnAndGoOut) {
  struct Case {
    int Type, Stage;
    int Size;
    float Factor;
    int Flame;
    bool Pink;
  } cases[] = {{5070, 1, 64, 0.15f, 65, false}, {5080, 1, 64, 0.15f, 68, false}, {5070, 13, 80, 1.0f, 65, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Type * 100 + c.Stage);
    StageNumber = c.Stage;
    PropsPlacedA = 1;
    int s = Spawn(c.Type, 300, 200);
    Update(s);
    EnemySlot &e = EnemyTable[s];
    EXPECT_EQ(e.Width, c.Size);
    EXPECT_EQ(e.Height, c.Size);
    EXPECT_EQ(e.X, 300 - c.Size / 2);
    EXPECT_EQ(e.Multipliers[0], c.Factor);
    EXPECT_EQ(e.FrameGraphic == StagePicture("effect/pink_light.bmp"), c.Pink);
    EXPECT_EQ(e.DrawLayer, 9);
    EXPECT_EQ(e.UpdateGroup, 3);
    EXPECT_EQ(e.State, 5);
    int flames = CountLiveEffects(c.Flame);
    uint32_t draws = RandomDrawCount;
    Update(s);  // re-anchored, burning
    EXPECT_EQ(e.State, 1);
    EXPECT_EQ(RandomDrawCount - draws, 3u);
    EXPECT_EQ(CountLiveEffects(c.Flame) - flames, 2);
    EXPECT_FLOAT_EQ(e.Angle, 0.05f);
    // A stage event: left behind in the world.
    EventCounter = 3;
    Update(s);
    EXPECT_EQ(e.State, 5);
    EXPECT_EQ(e.NoPhysics, 0);
    EventCounter = 0;
    // Going out.
    e.State = 9;
    e.Angle = 0.1f;
    Update(s);
    EXPECT_FLOAT_EQ(e.Angle, 0.05f);
    EXPECT_EQ(e.FreeFlag, 0);
    Update(s);  // 0.05f less the double 0.05 leaves 7.45e-10, still above 0
    EXPECT_EQ(e.FreeFlag, 0);
    Update(s);
    EXPECT_EQ(e.FreeFlag, 2);
    FreeEnemy(s);
  }
  // Without the props flag they may despawn.
  PropsPlacedA = 0;
  int s = Spawn(5070, 300, 200);
  Update(s);
  EXPECT_EQ(EnemyTable[s].NoDespawn, 0);
  StageNumber = 1;
}

TEST_F(BackgroundPropsTest, ASecondFloatingEyeRemovesItselfAndTheFirstComesWithItsParts) {
  int a = Spawn(6000, 300, 200);
  EXPECT_EQ(Update(a), 0);
  EXPECT_EQ(EnemyTable[a].State, 1);
  int parts = 0;
  for (const EnemySlot &e : EnemyTable) parts += e.FreeFlag == 0 && (e.TypeId == 6020 || e.TypeId == 6030);
  EXPECT_EQ(parts, 2);
  int b = Spawn(6000, 100, 100);
  EXPECT_EQ(Update(b), -1);
  EXPECT_EQ(EnemyTable[b].FreeFlag, 2);
}

// In GamePhase 50 at the boss's pinch the eye grows 0.01 a frame in single
// precision: after 100 frames 1.99999905 (width 127), the 101st passes 2.0
// and is held there (width 128, growth over).
TEST_F(BackgroundPropsTest, AtTheBossPinchTheEyeDoublesOnceOverAHundredFrames) {
  int boss = MakeSlot(PlainType, 100, 100, 64, 64, 0, 64, 0, 64, 5, 0, 1);
  // Pinch level by hand: a unit test of the eye's block called directly,
  // beside a boss slot built by hand at 5 hit points; no boss fight runs
  // here to set its pinch level or wear it down to it.
  EnemyTable[boss].PinchHitPoints = 10;
  BossSlotIndex = boss;
  int s = Spawn(6000, 300, 200);
  Update(s);
  GamePhase = 50;
  for (int i = 0; i < 100; i++) Update(s);
  EXPECT_EQ(EnemyTable[s].Multipliers[0], 1.99999905f);
  EXPECT_EQ(EnemyTable[s].Width, 127);
  EXPECT_EQ(EnemyTable[s].LingerCounter, 0);
  Update(s);
  EXPECT_EQ(EnemyTable[s].Multipliers[0], 2.0f);
  EXPECT_EQ(EnemyTable[s].Width, 128);
  EXPECT_EQ(EnemyTable[s].Height, 64);
  EXPECT_EQ(EnemyTable[s].LingerCounter, 1);
  Update(s);
  EXPECT_EQ(EnemyTable[s].LingerCounter, 1);
  // The boss beaten: the eye dies, two draws a frame (dx, then the height).
  GamePhase = 98;
  Update(s);
  ASSERT_EQ(EnemyTable[s].State, 9);
  uint32_t draws = RandomDrawCount;
  Update(s);
  EXPECT_EQ(RandomDrawCount - draws, 2u);
  GamePhase = 0;
}

TEST_F(BackgroundPropsTest, StarsWithLastDigitFourOrMoreNeverShowAndOthersTwinkleOnEvenTimers) {
  int dim = Spawn(6304, 300, 200);
  int lit = Spawn(6300, 300, 200);
  for (int i = 0; i < 30; i++) {
    uint32_t draws = RandomDrawCount;
    Update(dim);
    ASSERT_EQ(RandomDrawCount, draws);
    Update(lit);
  }
  EXPECT_LE(EnemyTable[dim].Angle, 0.0f);
  EXPECT_FLOAT_EQ(EnemyTable[dim].BlendParam, 0);
  EXPECT_EQ(EnemyTable[dim].Width, 7);
  EXPECT_FLOAT_EQ(EnemyTable[lit].Angle, 1.0f);
  // Dimming from 0.5: 0.2, then held at 0 with a draw only on even timers.
  int s = Spawn(6301, 300, 200);
  Update(s);  // set-up frame also twinkles: 0.5 - 0.3
  EXPECT_FLOAT_EQ(EnemyTable[s].Multipliers[0], 0.2f);
  EnemyTable[s].SubCounter = 0;
  EnemyTable[s].Multipliers[0] = 0;
  EnemyTable[s].StateTimer = 1;
  uint32_t draws = RandomDrawCount;
  Update(s);
  EXPECT_EQ(RandomDrawCount, draws);  // odd timer
  if (EnemyTable[s].SubCounter == 0) {
    draws = RandomDrawCount;
    Update(s);
    EXPECT_EQ(RandomDrawCount - draws, 1u);  // even timer
  }
}

// A star on screen twinkles from its set-up frame: its level starts at 0.5
// and dims by 0.3. In double, 0.5 - 0.3 = 0.20000000000000001, whose nearest
// float is 0.200000003 (0.2f); a single-precision step would give
// 0.5 - 0.300000012 = 0.199999988, one float lower. The blend is the level
// times the star's single-precision brightness 1.0f - d x 0.3f (d the last
// digit): 1.0, 0.699999988, 0.399999976, 0.0999999642, so 0.2f x those is
// 0.2f, 0.14f (0.1400000003 rounded), 0.08f (0.0799999964 rounded to
// 0.0799999982) and 0.0199999940. On the next frame 0.2f - 0.3 is below 0:
// the level is held at 0 and, the timer being odd (1), nothing is drawn.
TEST_F(BackgroundPropsTest, AStarsFirstTwinkleLeavesItsLevelAtPointTwo) {
  struct Case {
    int Type;
    float Angle, Blend;
  } cases[] = {{6300, 1.0f, 0.2f}, {6301, 0.699999988f, 0.14f}, {6302, 0.399999976f, 0.08f},
               {6303, 0.0999999642f, 0.019999994f}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Type);
    int s = Spawn(c.Type, 300, 200);
    ASSERT_GE(s, 0);
    EnemySlot &e = EnemyTable[s];
    Update(s);
    EXPECT_EQ(e.Angle, c.Angle);
    EXPECT_EQ(e.Multipliers[0], 0.2f);
    EXPECT_EQ(e.BlendParam, c.Blend);
    EXPECT_EQ(e.StateTimer, 1);
    uint32_t draws = RandomDrawCount;
    Update(s);
    EXPECT_EQ(e.Multipliers[0], 0.0f);
    EXPECT_EQ(e.BlendParam, 0.0f);
    EXPECT_EQ(RandomDrawCount, draws);
    FreeEnemy(s);
  }
}

}  // namespace
