// Hazard segments and the shots attached to an enemy slot.
#include <algorithm>

#include "platform/system.h"
#include "shots/hazard.h"
#include "shots/shot_spawn.h"
#include "shots/shot_update.h"
#include "stage/stage_load.h"
#include "shots_test_util.h"

class HazardTest : public ::testing::Test {
 protected:
  void SetUp() override { EnterShotsStage(); }
};

TEST_F(HazardTest, SpawnTakesTheLowestFreeSlotAndAFullTableGivesMinusOne) {
  EXPECT_EQ(SpawnHazard(5, 90000, 64, 96, 1), 0);
  EXPECT_EQ(HazardTable[0].Phase, 0);
  EXPECT_EQ(HazardTable[0].Param, 1);
  for (int i = 1; i < HazardTableSize; i++) ASSERT_EQ(SpawnHazard(0, 80000, 0, 0, 0), i);
  EXPECT_EQ(SpawnHazard(0, 80000, 0, 0, 0), -1);
}

TEST_F(HazardTest, SegmentsSetUpAndFlickerBetweenLayersInOppositePhase) {
  int h = SpawnHazard(0, 90000, 64, 96, 0);
  int v = SpawnHazard(0, 80000, 96, 96, 0);
  for (int interval : {1, 2, 3}) {
    DrawInterval = interval;
    for (int frame = 0; frame < 12; frame++) {
      StageFrameCounter = frame;
      UpdateHazard(h, 0);
      UpdateHazard(v, 0);
      bool late = frame % (2 * interval) >= interval;
      EXPECT_EQ(HazardTable[h].DrawLayer, late ? 16 : 15) << interval << " " << frame;
      EXPECT_EQ(HazardTable[v].DrawLayer, late ? 15 : 16) << interval << " " << frame;
    }
  }
  EXPECT_EQ(HazardTable[h].Damage, 1000);
  EXPECT_EQ(HazardTable[h].BoxTop, 2);
  EXPECT_EQ(HazardTable[v].BoxLeft, 2);
  EXPECT_EQ(HazardTable[v].Row, 1);
  EXPECT_EQ(HazardTable[v].SpriteUnmirrored, 1);
  EXPECT_EQ(HazardTable[h].Graphic, StagePicture("enemy/e90000.bmp"));
}

// The timer counts last in every update: the set-up frame sets phase 1 with
// timer 0 and counts it to 1; each later frame adds one; the frame that
// turns the segment to leaving zeroes it and counts it to 1 again; the
// frame that frees it leaves 0.
TEST_F(HazardTest, TheTimerCountsAfterTheStepAndStartsAgainWithEachPhase) {
  int h = SpawnHazard(0, 90000, -200, 100, 0);
  EXPECT_EQ(HazardTable[h].Timer, 0);
  std::vector<int> timers;
  for (int i = 0; i < 3; i++) {
    UpdateHazard(h, 0);
    timers.push_back(HazardTable[h].Timer);
  }
  EXPECT_EQ(timers, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(HazardTable[h].Phase, 1);
  EventCounter = 5;
  UpdateHazard(h, 0);
  EXPECT_EQ(HazardTable[h].Phase, 9);
  EXPECT_EQ(HazardTable[h].Timer, 1);
  UpdateHazard(h, 0);  // wholly left of the view
  EXPECT_EQ(HazardTable[h].FreeFlag, 1);
  EXPECT_EQ(HazardTable[h].Timer, 0);
  EventCounter = 0;
}

TEST_F(HazardTest, ContactTakesLifeDirectlyWithoutTheCharacterAdjustment) {
  struct Case {
    int Mode, Hurt, Invincible, PlayState, Life, HurtAfter;
  } cases[] = {{0, 0, 0, 0, 28 - 1000, 1}, {1, 0, 0, 0, 28 - 1000, 1}, {0, 3, 0, 0, 28, 3},
               {0, 0, 1, 0, 28, 0},        {0, 0, 0, 7, 28, 0}};
  for (const Case &c : cases) {
    ResetShotWorld();
    // Placed by hand: the segment's update is called alone, no frame runs; box x 134..162, y 339..384.
    PlacePlayer(100, StandingY, MoveModeGround);
    SwitchCharacterMode(c.Mode, CharacterMode);  // as the title switches it
    PlayerRecord.HurtFlag = c.Hurt;
    PlayerRecord.Invincible = (uint8_t)c.Invincible;
    PlayerRecord.PlayState = c.PlayState;
    int h = SpawnHazard(0, 90000, 140, 340, 0);
    UpdateHazard(h, 0);
    EXPECT_EQ(PlayerRecord.Life, c.Life);
    EXPECT_EQ(PlayerRecord.HurtFlag, c.HurtAfter);
  }
  SwitchCharacterMode(0, CharacterMode);
}

TEST_F(HazardTest, LeavingSegmentsAreFreedOnceWhollyOffViewAndHurtUntilThen) {
  StageNumber = 2;  // no snow: the run reset ended every weather group
  int on = SpawnHazard(0, 90000, 100, 100, 0);
  int off = SpawnHazard(0, 90000, -32, 100, 0);
  UpdateHazard(on, 0);
  UpdateHazard(off, 0);
  EXPECT_EQ(HazardTable[off].Phase, 1);
  UpdateHazard(on, 0);
  UpdateHazard(off, 0);
  EXPECT_EQ(HazardTable[on].Phase, 9);
  EXPECT_EQ(HazardTable[off].Phase, 9);
  UpdateHazard(on, 0);
  UpdateHazard(off, 0);
  EXPECT_EQ(HazardTable[on].FreeFlag, 0);
  EXPECT_EQ(HazardTable[off].FreeFlag, 1);
  // Elsewhere they stay while no event runs, and leave when one starts.
  StageNumber = 0;
  int stays = SpawnHazard(0, 80000, -64, 100, 0);
  for (int i = 0; i < 3; i++) UpdateHazard(stays, 0);
  EXPECT_EQ(HazardTable[stays].Phase, 1);
  EventCounter = 5;
  UpdateHazard(stays, 0);
  UpdateHazard(stays, 0);
  EXPECT_EQ(HazardTable[stays].FreeFlag, 1);
  StageNumber = 0;
}

class AttachedShotsTest : public ::testing::Test {
 protected:
  void SetUp() override { EnterShotsStage(); }
};

TEST_F(AttachedShotsTest, WingsFollowTheirCompanionAndGoWithIt) {
  int owner = MakeOwner(4, 300, 200, 64, 64);
  int wing = SpawnShot(owner, 130, 0, 0, 1, 5);
  int square = SpawnShot(owner, 132, 0, 0, 0, 5);
  UpdateShot(wing, 130, 0, 0);
  UpdateShot(square, 132, 0, 0);
  EXPECT_EQ(EnemyShotTable[wing].X, 316);
  EXPECT_EQ(EnemyShotTable[wing].Y, 200);
  EXPECT_EQ(EnemyShotTable[square].X, 356);
  EXPECT_EQ(EnemyShotTable[square].Y, 190);
  EXPECT_EQ(EnemyShotTable[wing].Hidden, 1);
  UpdateShot(wing, 130, 0, 0);
  UpdateShot(square, 132, 0, 0);
  EXPECT_EQ(EnemyShotTable[wing].Hidden, 0);
  // The square turns by pi/128 a frame (direction 0: backwards, wrapped with
  // the float 2 pi) and leaves an afterimage carrying its own index on even timers.
  EXPECT_EQ(EnemyShotTable[square].Angle, 0.0f - 3.14159265358979323846f / 128 + 6.2831855f);
  EXPECT_EQ(CountLiveEffects(30), 0);  // timer 1
  UpdateShot(square, 132, 0, 0);
  EXPECT_EQ(CountLiveEffects(30), 1);
  for (const EffectSlot &e : EffectTable)
    if (e.FreeFlag == 0 && e.Kind == 30) { EXPECT_EQ(e.Param, square); }
  EnemyTable[owner].FreeFlag = 2;
  EXPECT_EQ(RunShotBehaviour(wing, 130, 0, 0), -1);
  EXPECT_EQ(EnemyShotTable[wing].FreeFlag, 2);
}

// One phase-1 frame of a wing (the timer it sees is `timer`): the draws it
// made, checked against the feathers it spawned (one more draw each).
struct WingFrame {
  int Frame, Row;
  float Alpha;
  uint32_t Draws;
  int Feathers;
};
WingFrame StepWing(int wing) {
  uint32_t before = RandomDrawCount;
  int feathers = CountLiveEffects(29);
  UpdateShot(wing, EnemyShotTable[wing].Kind, 0, 0);
  const ShotSlot &s = EnemyShotTable[wing];
  return {s.Frame, s.Row, s.Alpha, RandomDrawCount - before, CountLiveEffects(29) - feathers};
}

TEST_F(AttachedShotsTest, TheFirstWingsCellsCycleEverySixFramesAndItsAlphaBreathesOverFifty) {
  int owner = MakeOwner(4, 300, 200, 64, 64);
  int wing = SpawnShot(owner, 130, 0, 0, 0, 5);
  UpdateShot(wing, 130, 0, 0);  // set-up: timer 0, alpha 1
  // t = (timer / 6) % 6 shows (column, row) (0,0) (1,0) (0,1) (1,1) (0,1) (1,0).
  const int cells[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 1}, {1, 0}};
  float alpha = 1.0f;
  int featherFrames = 0;
  for (int timer = 1; timer <= 80; timer++) {
    // Each frame from a chosen seed: a feather when the roll is below 8.
    SeedRandom(1000u + (uint32_t)timer);
    const int feather = GetRandom(100) < 8 ? 1 : 0;
    featherFrames += feather;
    SeedRandom(1000u + (uint32_t)timer);
    WingFrame f = StepWing(wing);
    int t = (timer / 6) % 6;
    EXPECT_EQ(f.Frame, cells[t][0]) << timer;
    EXPECT_EQ(f.Row, cells[t][1]) << timer;
    if (timer % 50 < 25) {
      alpha -= 0.01;
    } else {
      alpha = std::min((float)(alpha + 0.01), 1.0f);
    }
    EXPECT_EQ(f.Alpha, alpha) << timer;
    EXPECT_EQ(f.Feathers, feather) << timer;
    EXPECT_EQ(f.Draws, 1u + (uint32_t)feather) << timer;  // the roll, and a direction per feather
  }
  EXPECT_GT(featherFrames, 0);
  // Timers 1..24 down to 0.76, 25..49 up (capped at 1), 50..74 down to 0.75, 75..80 up to 0.81.
  EXPECT_NEAR(alpha, 0.81f, 1e-5);  // a decimal landmark: each float step was checked exactly
}

TEST_F(AttachedShotsTest, TheSecondWingCapsItsAlphaBeforeFrame48ThenPulsesAndDropsFeathersAboveSixTenths) {
  int owner = MakeOwner(4, 300, 200, 64, 64);
  int wing = SpawnShot(owner, 131, 0, 0, 1, 5);
  UpdateShot(wing, 131, 0, 0);  // set-up: timer 0, alpha 0
  EXPECT_EQ(EnemyShotTable[wing].X, 300 - 64);
  EXPECT_EQ(EnemyShotTable[wing].Y, 206);
  // t = (timer / 6) % 8 shows (0,0) (1,0) (0,1) (1,1) (1,1) (0,1) (1,0) (0,0).
  const int cells[8][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {1, 1}, {0, 1}, {1, 0}, {0, 0}};
  float alpha = 0.0f;
  int feathers = 0;
  for (int timer = 1; timer <= 150; timer++) {
    // From a chosen seed: above 0.6 a roll, and a feather when it is below 20.
    SeedRandom(2000u + (uint32_t)timer);
    const int feather = timer >= 41 && GetRandom(100) < 20 ? 1 : 0;
    SeedRandom(2000u + (uint32_t)timer);
    WingFrame f = StepWing(wing);
    int t = (timer / 6) % 8;
    EXPECT_EQ(f.Frame, cells[t][0]) << timer;
    EXPECT_EQ(f.Row, cells[t][1]) << timer;
    if (timer < 48) {
      alpha = std::min((float)(alpha + 0.015), 0.64f);
    } else if (timer % 48 < 24) {
      alpha = std::min((float)(alpha + 0.015), 1.0f);
    } else {
      alpha -= 0.015;
    }
    EXPECT_EQ(f.Alpha, alpha) << timer;
    // 40 steps of 0.015 stay at 0.6 or below: no roll until timer 41.
    uint32_t rolls = timer >= 41 ? 1u : 0u;
    EXPECT_EQ(f.Feathers, feather) << timer;
    EXPECT_EQ(f.Draws, rolls + (uint32_t)feather) << timer;
    feathers += f.Feathers;
    if (timer == 47) { EXPECT_EQ(f.Alpha, 0.64f); }
    // Decimal landmarks beside the exact float steps checked above.
    if (timer == 71) { EXPECT_NEAR(f.Alpha, 1.0f, 1e-5); }  // 24 steps up from 0.64
    if (timer == 95) { EXPECT_NEAR(f.Alpha, 0.64f, 1e-5); }  // and 24 down
  }
  EXPECT_GT(feathers, 0);
}

TEST_F(AttachedShotsTest, DuringABossWorldStopTheWingsFollowButDoNotAnimate) {
  int owner = MakeOwner(4, 300, 200, 64, 64);
  int wing = SpawnShot(owner, 131, 0, 0, 0, 5);
  for (int i = 0; i < 10; i++) UpdateShot(wing, 131, 0, 0);
  const ShotSlot &s = EnemyShotTable[wing];
  int frame = s.Frame, row = s.Row;
  float alpha = s.Alpha;
  WorldStopFlag = 1;
  PlayerRecord.FreezeState = 2;
  EnemyTable[owner].X = 340;
  EnemyTable[owner].Hidden = 1;
  uint32_t before = RandomDrawCount;
  for (int i = 0; i < 30; i++) UpdateShot(wing, 131, 0, 0);
  EXPECT_EQ(s.X, 340 + 32);
  EXPECT_EQ(s.Y, 206);
  EXPECT_EQ(s.Hidden, 1);
  EXPECT_EQ(s.Frame, frame);
  EXPECT_EQ(s.Row, row);
  EXPECT_EQ(s.Alpha, alpha);
  EXPECT_EQ(RandomDrawCount, before);
  EXPECT_EQ(CountLiveEffects(29), 0);
  WorldStopFlag = 0;
  PlayerRecord.FreezeState = 0;
}

TEST_F(AttachedShotsTest, ABossSilhouetteCopiesTheBossSurvivesTheClearAndFades) {
  int boss = MakeOwner(6, 250, 150, 128, 96);
  EnemyTable[boss].Frame = 3;
  EnemyTable[boss].Pose = 2;
  EnemyTable[boss].Facing = 1;
  GamePhase = 98;
  int s = SpawnShot(boss, 1099, 250, 150, 0, 5);
  UpdateShot(s, 1099, 0, 0);
  const ShotSlot &shade = EnemyShotTable[s];
  EXPECT_EQ(shade.Frame, 3);
  EXPECT_EQ(shade.Row, 2);
  EXPECT_EQ(shade.Direction, 1);
  EXPECT_EQ(shade.TintOn, 1);
  EXPECT_EQ(shade.ColourR, 0.0f);
  ClearShots(1);
  EXPECT_EQ(shade.FreeFlag, 0);
  UpdateShot(s, 1099, 0, 0);
  EXPECT_EQ(shade.Alpha, 0.01f);
  GamePhase = 0;
  UpdateShot(s, 1099, 0, 0);
  UpdateShot(s, 1099, 0, 0);
  EXPECT_EQ(shade.FreeFlag, 2);
  EXPECT_EQ(shade.Alpha, 0.0f);
}
