// The effect table: spawning, the per-frame update with its freeze rules,
// the dispatch, and the behaviours of the hit, wind, water, weapon and
// ambient kinds.
#include <cmath>

#include "frame/random.h"
#include "frame/registry.h"
#include "platform/system.h"
#include "shots/effect_library.h"
#include "shots/effect_spawn.h"
#include "shots/effect_update.h"
#include "shots/shot_library.h"
#include "shots/shot_spawn.h"
#include "shots_test_util.h"

namespace {

}  // namespace

class EffectTest : public ::testing::Test {
 protected:
  void SetUp() override { EnterShotsStage(); }
};

TEST_F(EffectTest, SpawnFillsBurstsWithTheirSecondHalfAndReusesFlaggedSlotsAtOnce) {
  EXPECT_EQ(SpawnEffect(2, 0, 10, 10, 0), 0);
  EXPECT_EQ(EffectTable[0].SecondHalf, 1);
  EXPECT_EQ(SpawnEffect(2, 5, 10, 10, 0), 5);
  int halves[5] = {0, 0, 1, 1, 1};
  for (int i = 0; i < 5; i++) EXPECT_EQ(EffectTable[1 + i].SecondHalf, halves[i]);
  EffectTable[3].FreeFlag = 2;
  EXPECT_EQ(SpawnEffect(5, 1, 0, 0, 0), 3);
  EXPECT_EQ(EffectTable[3].FreeFlag, 0);
  for (EffectSlot &e : EffectTable) e.FreeFlag = 0;
  EXPECT_EQ(SpawnEffect(5, 1, 0, 0, 0), EffectTableSize);
}

TEST_F(EffectTest, EventsEndEffectsAfterTheirFirstFrameAndFreezesHoldOnlyRunningOnes) {
  EventCounter = 3;
  int e = Spawn(1, 100, 100, 0);
  UpdateEffect(e);
  EXPECT_EQ(EffectTable[e].Phase, 1);  // set up in spite of the event
  EXPECT_EQ(EffectTable[e].FreeFlag, 0);
  UpdateEffect(e);
  EXPECT_EQ(EffectTable[e].FreeFlag, 2);
  int survivor = Spawn(7, 100, 100, 0);  // a flash survives events
  UpdateEffect(survivor);
  UpdateEffect(survivor);
  EXPECT_EQ(EffectTable[survivor].FreeFlag, 0);
  EventCounter = 0;

  PlayerRecord.FreezeState = 2;
  int flash = Spawn(7, 100, 100, 0);
  UpdateEffect(flash);
  EXPECT_EQ(EffectTable[flash].Phase, 1);
  int width = EffectTable[flash].Width;
  UpdateEffect(flash);
  EXPECT_EQ(EffectTable[flash].Width, width);  // stands still in a boss's stop
  PlayerRecord.FreezeState = 0;
  UpdateEffect(flash);
  EXPECT_EQ(EffectTable[flash].Width, width + 20);

  WorldStopFlag = 1;
  int sparkle = Spawn(6, 100, 100, 1);  // frozen in any world stop
  UpdateEffect(sparkle);
  int x = EffectTable[sparkle].X;
  UpdateEffect(sparkle);
  EXPECT_EQ(EffectTable[sparkle].X, x);
  WorldStopFlag = 0;
}

TEST_F(EffectTest, GravityAddsPointSixFiveUpTo18AndKindsThatReturnMinusOneDoNotMoveInTheirLastFrame) {
  int drop = Spawn(19, 100, 100, 20);
  UpdateEffect(drop);
  EffectTable[drop].SpeedY = 17.5;
  UpdateEffect(drop);
  EXPECT_EQ(EffectTable[drop].SpeedY, 18.0);
  // Below the view: a block piece (610) ends with -1 and stays put, a block
  // fragment (38) ends with 0 and still moves.
  int piece = Spawn(610, 100, 100, 0);
  int fragment = Spawn(38, 100, 100, 0);
  UpdateEffect(piece);
  UpdateEffect(fragment);
  for (int e : {piece, fragment}) {
    EffectTable[e].Y = 481;
    EffectTable[e].PreciseY = 481;
    EffectTable[e].SpeedY = -5;
  }
  UpdateEffect(piece);
  UpdateEffect(fragment);
  EXPECT_EQ(EffectTable[piece].FreeFlag, 2);
  EXPECT_EQ(EffectTable[piece].Y, 481);
  EXPECT_EQ(EffectTable[fragment].FreeFlag, 2);
  EXPECT_EQ(EffectTable[fragment].Y, 481 - 5 + 0);  // -5 + 0.23 = -4.77: 476.23
}

TEST_F(EffectTest, KindsWithoutABehaviourEndInTheirFirstFrame) {
  for (int kind : {0, 9, 99, 9999, 40, 1053, 302, 506}) {
    int e = Spawn(kind, 100, 100, 0);
    UpdateEffect(e);
    EXPECT_EQ(EffectTable[e].FreeFlag, 2) << kind;
  }
}

TEST_F(EffectTest, ARandomBurstDrawsTheAngleFirstThenTheSpeed) {
  SeedRandom(5);
  int angle = GetRandom(360), v = GetRandom(100);
  SeedRandom(5);
  int e = Spawn(1, 100, 100, 0);
  UpdateEffect(e);
  const EffectSlot &fx = EffectTable[e];
  float a = angle * 0.017453292f;
  EXPECT_EQ(fx.Angle, a);
  EXPECT_EQ(fx.SpeedX, FloatCos(a) * (v / 20.0 - 2.5));
  EXPECT_EQ(fx.SpeedY, FloatSin(a) * (v / 20.0 - 2.5));
  EXPECT_EQ(fx.BlendMode, 1 + fx.SecondHalf);
}

TEST_F(EffectTest, AFlashGrowsThenShrinksOverTwentyFrames) {
  for (int param : {0, 1}) {
    int e = Spawn(7, 100, 100, param);
    UpdateEffect(e);
    EXPECT_EQ(EffectTable[e].Width, 16);
    UpdateEffect(e);
    EXPECT_EQ(EffectTable[e].Width, 36);
    EXPECT_FLOAT_EQ(EffectTable[e].Alpha, param == 1 ? 0.95f : 0.05f);
    int frames = 1;
    while (EffectTable[e].FreeFlag == 0) {
      UpdateEffect(e);
      frames++;
    }
    EXPECT_EQ(frames, 20);
    EXPECT_EQ(EffectTable[e].Width, 16);
  }
}

TEST_F(EffectTest, DeathRingsFlyOutUntilTheyLeaveTheView) {
  SpawnDeathRings(-1, 3);
  int count = 0;
  for (int i = 0; i < EffectTableSize; i++) {
    const EffectSlot &e = EffectTable[i];
    if (e.FreeFlag != 0) continue;
    EXPECT_EQ(e.Param, (count / 8) * 100 + 30 + count % 8);
    count++;
  }
  EXPECT_EQ(count, 16);
  UpdateEffects();
  EXPECT_EQ(EffectTable[0].SpeedX, 2.5);   // ring 0, right
  EXPECT_EQ(EffectTable[1].SpeedX, 1.75);  // down-right
  EXPECT_EQ(EffectTable[1].SpeedY, 1.75);
  EXPECT_EQ(EffectTable[14].SpeedY, -5.0);  // ring 1, up
  EXPECT_EQ(EffectTable[0].Graphic, &GfxEffectDead[3]);
  int frames = 0;
  while (EffectTable[0].FreeFlag == 0 && frames < 1000) {
    UpdateEffects();
    frames++;
  }
  // From x 1048 - 32 the particle moves 2.5 a frame; it is removed once x > 640.
  EXPECT_EQ(EffectTable[0].FreeFlag, 2);
}

TEST_F(EffectTest, LandingPuffsRiseOrSinkByTheirOrientationAndSlideDustLivesNineFrames) {
  for (int upside : {0, 1}) {
    PlayerRecord.UpsideDown = (uint8_t)upside;
    int e = Spawn(1000, 100, 100, 1);
    UpdateEffect(e);
    UpdateEffect(e);
    EXPECT_EQ(EffectTable[e].SpeedY, upside ? 2.0 : -1.0);
  }
  PlayerRecord.UpsideDown = 0;
  int dust = Spawn(1001, 100, 100, 1);
  int frames = 0;
  while (EffectTable[dust].FreeFlag == 0) {
    UpdateEffect(dust);
    frames++;
  }
  EXPECT_EQ(frames, 1 + 10);  // the set-up frame, then timers 0 .. 9 (removed when 9 / 3 > 2)
}

TEST_F(EffectTest, SplashDropsSinkSlowlyInWaterAndAZeroWidthSplashDrawsOnce) {
  // In the pool: falling drops are capped at 1 and fade 0.06.
  int e = Spawn(35, 500, 330, 16);
  UpdateEffect(e);
  EffectTable[e].SpeedY = 3;
  UpdateEffect(e);
  EXPECT_EQ(EffectTable[e].SpeedY, 1.0 + 0.65);
  EXPECT_FLOAT_EQ(EffectTable[e].Alpha, 0.94f);
  uint32_t before = RandomDrawCount;
  int zero = Spawn(35, 100, 100, 0);
  UpdateEffect(zero);
  // rnd(0) for the spread, then the speed draws: 20, 2, 20.
  EXPECT_EQ(RandomDrawCount - before, 4u);
  EXPECT_EQ(EffectTable[zero].PreciseX, 97 + EffectTable[zero].SpeedX);
}

TEST_F(EffectTest, BubblesRiseAndVanishOutOfTheWater) {
  int e = Spawn(100, 500, 340, 0);
  UpdateEffect(e);
  UpdateEffect(e);
  EXPECT_EQ(EffectTable[e].SpeedY, -2.0);
  EXPECT_EQ(EffectTable[e].FreeFlag, 0);
  EffectTable[e].Y = 200;
  EffectTable[e].PreciseY = 200;
  UpdateEffect(e);
  EXPECT_EQ(EffectTable[e].FreeFlag, 2);
}

TEST_F(EffectTest, KindFiftyThreeBehavesAsTheDroplets) {
  SeedRandom(9);
  int a = Spawn(19, 100, 100, 3);
  UpdateEffect(a);
  SeedRandom(9);
  int b = Spawn(53, 100, 100, 3);
  UpdateEffect(b);
  EXPECT_EQ(EffectTable[a].X, EffectTable[b].X);
  EXPECT_EQ(EffectTable[a].SpeedX, EffectTable[b].SpeedX);
  EXPECT_EQ(EffectTable[b].Graphic, &GfxRainParticle);
}

TEST_F(EffectTest, StarSparklesOfEventActorsStopForGoodUnderAPlayerHold) {
  int actor = Spawn(401, 100, 100, 0);
  int weapon = Spawn(8, 100, 100, 0);
  UpdateEffect(actor);
  UpdateEffect(weapon);
  PlayerRecord.PlayerHold = 1;
  UpdateEffect(actor);
  UpdateEffect(weapon);
  EXPECT_EQ(EffectTable[actor].Phase, 9);
  EXPECT_EQ(EffectTable[weapon].SpeedY, 1.0);
  PlayerRecord.PlayerHold = 0;
  float alpha = EffectTable[actor].Alpha;
  UpdateEffect(actor);
  EXPECT_EQ(EffectTable[actor].Alpha, alpha);
  EXPECT_EQ(EffectTable[actor].SpeedY, 0.0);
}

TEST_F(EffectTest, ASecondSwingOfTheComboLosesItsSecondHalfWhenThePlayerIsHurt) {
  for (int hurt : {0, 5}) {
    PlayerRecord.HurtFlag = 0;
    int e = Spawn(1092, 0, 0, 1);
    int frames = 0;
    while (EffectTable[e].FreeFlag == 0) {
      if (EffectTable[e].Timer == 8) PlayerRecord.HurtFlag = hurt;
      UpdateEffect(e);
      frames++;
    }
    EXPECT_EQ(frames, hurt ? 6 : 13) << hurt;
  }
  PlayerRecord.HurtFlag = 0;
}

TEST_F(EffectTest, ATimeStopFlashTakesItsSizeFromItsParameter) {
  for (int param : {32, 96}) {
    int e = Spawn(70, 200, 200, param);
    int largest = 0;
    while (EffectTable[e].FreeFlag == 0) {
      UpdateEffect(e);
      const EffectSlot &fx = EffectTable[e];
      if (fx.Width > largest) largest = fx.Width;
      // Fixed on the screen about its spawn point.
      EXPECT_EQ(fx.X + fx.Width / 2, 200);
    }
    EXPECT_LE(largest, param);
    EXPECT_GT(largest, param / 2);
  }
}

TEST_F(EffectTest, OnlyOneGlowBandOfAKindLives) {
  EventCounter = 1;  // no off-screen tests while an event runs
  int first = Spawn(104, 0, -100, 0);
  UpdateEffect(first);
  int second = Spawn(104, 0, -100, 0);
  UpdateEffect(second);
  EXPECT_EQ(EffectTable[first].FreeFlag, 0);
  EXPECT_EQ(EffectTable[second].FreeFlag, 2);
  EventCounter = 0;
  UpdateEffect(first);
  EXPECT_EQ(EffectTable[first].FreeFlag, 0);  // its top is still above the view
  EffectTable[first].Y = 1;
  EffectTable[first].PreciseY = 1;
  UpdateEffect(first);
  EXPECT_EQ(EffectTable[first].FreeFlag, 2);
}

// The torches of event 610 stand on this screen: their flames stay off
// screen until the reset event (a code of event 0) takes the props away. The
// same code with the factor 1.0 (10 / 10) gives the far layer, with no
// picture as wide as the view, the divisor 1.0 - 1 = 0.
TEST_F(EffectTest, TorchFlamesStayOffScreenWhileTheTorchesStandAndFarFlamesNeverDivideByZero) {
  DecodeBackgroundCode(-610000, 0, 0);
  int e = Spawn(57, -200, 100, 32);
  UpdateEffect(e);
  UpdateEffect(e);
  EXPECT_EQ(EffectTable[e].FreeFlag, 0);
  DecodeBackgroundCode(-100000000, 0, 0);
  RecalculateParallax();
  ASSERT_EQ(BackgroundLayer[BackgroundFar].Parallax, 0.0f);
  UpdateEffect(e);
  EXPECT_EQ(EffectTable[e].FreeFlag, 2);
  Camera.X = -100;
  int far = Spawn(65, 300, 100, 32);
  UpdateEffect(far);
  Camera.X = -140;
  UpdateEffect(far);
  EXPECT_EQ(EffectTable[far].FreeFlag, 0);
}

TEST_F(EffectTest, FloorPatternsDrawOnceAndThenOncePerQualifyingCell) {
  // The shots stage's view has 19 qualifying cells: 14 on the floor, one on
  // the wall and four over the pool; columns 0 and 1 lie left of x 116.
  uint32_t seed = 1;
  for (;; seed++) {
    SeedRandom(seed);
    if (GetRandom(100) >= 80) break;
  }
  struct Case {
    int Which;  // 0 floor effects, 1 side 0, 2 side 1
    uint32_t Draws;
  } cases[] = {{0, 20}, {1, 3}, {2, 18}};
  for (const Case &c : cases) {
    SeedRandom(seed);
    uint32_t before = RandomDrawCount;
    if (c.Which == 0) SpawnFloorEffects(1);
    else SpawnFloorDustSide(c.Which - 1, 100, 32);
    EXPECT_EQ(RandomDrawCount - before, c.Draws) << c.Which;
  }
  uint32_t low = 1;
  for (;; low++) {
    SeedRandom(low);
    if (GetRandom(100) < 80) break;
  }
  SeedRandom(low);
  uint32_t before = RandomDrawCount;
  SpawnFloorDustSide(1, 100, 32);
  EXPECT_EQ(RandomDrawCount - before, 1u);
}

TEST_F(EffectTest, DebrisAndArcsPlaceTheirEffects) {
  int block = MakeOwner(5, 200, 200, 32, 32);
  EnemyTable[block].TypeId = 2020;
  EnemyTable[block].Flying = 1;
  SeedRandom(1);
  const int piece = GetRandom(4);  // 3 from this seed
  SeedRandom(1);
  SpawnEnemyDebris(block);
  ASSERT_EQ(CountLiveEffects(38), 1);
  EXPECT_EQ(EffectTable[0].Param, 10 + piece);
  EXPECT_EQ(EffectTable[0].Y, 216);
  ResetShotWorld();
  // A slash arc of pattern 1 at step 20 around a shot: angles 0 and -pi/18, radius 140.
  int shot = SpawnShot(0, 99, 100, 100, 1, 5);
  ShotSlot &s = EnemyShotTable[shot];
  s.Width = 64;
  s.BoxLeft = 0;
  s.BoxRight = 20;
  s.BoxTop = 0;
  s.BoxBottom = 40;
  SpawnEffectArc(shot, 20, 1, 80, -1);  // direction from the shot: 1, mirrored
  // Centre: x 100 + 64 - 20 + 10 = 154, y 120.
  EXPECT_EQ(EffectTable[0].X, 154 - 140);
  EXPECT_EQ(EffectTable[0].Y, 120);
  EXPECT_EQ(EffectTable[1].X, (int)(154 - std::cos(-3.14159265358979323846 / 18) * 140));
  EXPECT_EQ(EffectTable[1].Y, (int)(120 + std::sin(-3.14159265358979323846 / 18) * 140));
  int before = CountLiveEffects(80);
  SpawnEffectArc(shot, 20, 4, 80, 0);
  SpawnEffectArc(shot, 20, 1, 12, 0);
  SpawnEffectArc(-1, 20, 1, 11, 0);
  EXPECT_EQ(CountLiveEffects(80), before);
  EXPECT_EQ(CountLiveEffects(12), 0);
  EXPECT_EQ(CountLiveEffects(11), 0);
}
