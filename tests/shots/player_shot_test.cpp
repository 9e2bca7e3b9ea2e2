// The player-shot table's machinery: slots, the update's order of rules,
// the pixel-stepped map collision, the targeting and overlap tests, and the
// update passes of the stage frame.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "enemy/enemy_slot.h"
#include "frame/input.h"
#include "shots/effect.h"
#include "shots/player_shot.h"
#include "shots/shot_slot.h"
#include "stage/item.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "support/trace.h"
#include "shots/shot_test_util.h"
#include "support/play_tables.h"

namespace {

class PlayerShotTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(FlatStage()); }
  void Start(const StageDescription &stage) {
    ASSERT_GT(StartTraceStage(stage), 0);
    PlaceStandingPlayer();  // by hand, for the reason the helper gives
  }
  void TearDown() override { StopTraceStage(); }
};

// ---- slots ---------------------------------------------------------------------------

TEST_F(PlayerShotTest, TheTwoHundredFirstShotGetsNoSlotAndAFlaggedSlotWaitsForTheSweep) {
  for (int i = 0; i < PlayerShotTableSize; i++) EXPECT_EQ(CreatePlayerShot(0, 12, 0, 0, 1, 5), i);
  EXPECT_EQ(CreatePlayerShot(0, 12, 0, 0, 1, 5), -1);
  T[7].FreeFlag = 2;
  EXPECT_EQ(CreatePlayerShot(0, 12, 0, 0, 1, 5), -1);
  T[7].FreeFlag = 1;
  int slot = CreatePlayerShot(3, 0, 10, 20, 0, 4);
  EXPECT_EQ(slot, 7);
  EXPECT_EQ(T[7].Owner, 3);
  EXPECT_EQ(T[7].X, 10);
  EXPECT_DOUBLE_EQ(T[7].PreciseY, 20);
  EXPECT_EQ(T[7].Direction, 0);
  EXPECT_EQ(T[7].UpdateGroup, 4);
  EXPECT_DOUBLE_EQ(T[7].Gravity, 0.65);
  EXPECT_EQ(T[7].DrawLayer, 15);
}

TEST_F(PlayerShotTest, AShotFreedInAFrameKeepsItsSlotUntilTheFrameEnds) {
  RunTraceFrame(0);
  FillNewShot(0, 109);  // a kind without a behaviour: removed at its first update
  RunTraceFrame(KeyShotBit);
  // The new weapon-0 shot could not take slot 0, flagged in the same frame.
  EXPECT_EQ(T[0].FreeFlag, 1);
  EXPECT_EQ(T[1].Kind, 0);
  EXPECT_EQ(T[1].FreeFlag, 0);
}

TEST_F(PlayerShotTest, ThePlayerControlLeavesTheSlotsOwnerAlone) {
  RunTraceFrame(0);
  T[0].Owner = 7;
  RunTraceFrame(KeyShotBit);
  EXPECT_EQ(T[0].Kind, 0);
  EXPECT_EQ(T[0].Owner, 7);
}

TEST_F(PlayerShotTest, TheResetClearsTheHistoryIndexAndTheFlagsButKeepsPlaceAndBox) {
  FillInertShot(0, 40, 50, 1, 2, 3, 4);
  T[0].HistoryIndex = 9;
  T[0].Protected = 1;
  T[0].Piercing = 1;
  T[0].HistoryX[3] = 5;
  T[0].Owner = 6;
  ResetPlayerShot(0);
  EXPECT_EQ(T[0].HistoryIndex, 0);
  EXPECT_EQ(T[0].HistoryX[3], 0);
  EXPECT_EQ(T[0].Protected, 0);
  EXPECT_EQ(T[0].Piercing, 0);
  EXPECT_EQ(T[0].X, 40);
  EXPECT_EQ(T[0].BoxRight, 2);
  EXPECT_EQ(T[0].Owner, 6);
  EXPECT_EQ(T[0].Phase, 1);
  EXPECT_EQ(T[0].Kind, 12);
}

// ---- the update's rules -----------------------------------------------------------------

TEST_F(PlayerShotTest, TheEventClearRemovesSetUpShotsAndAProtectedOneSkipsTheFrame) {
  for (int counter : {1, 49}) {
    FreeAllPlayerShots();
    FillInertShot(0, 100, 100, 0, 8, 0, 8);
    T[0].SpeedX = 3;
    FillInertShot(1, 100, 100, 0, 8, 0, 8);
    T[1].Protected = 1;
    T[1].SpeedX = 3;
    T[1].Timer = 5;
    FillNewShot(2, 12);
    EventCounter = counter;
    for (int i = 0; i < 3; i++) UpdatePlayerShot(i, T[i].Kind, 0, 0);
    EventCounter = 0;
    EXPECT_EQ(T[0].FreeFlag, 2) << counter;
    EXPECT_EQ(T[0].Timer, 0);
    EXPECT_EQ(T[1].FreeFlag, 0);
    EXPECT_EQ(T[1].X, 100);
    EXPECT_EQ(T[1].Timer, 5);
    EXPECT_EQ(T[2].FreeFlag, 0);  // not set up: untouched by the clear
  }
  // Other counts clear nothing.
  FreeAllPlayerShots();
  FillInertShot(0, 100, 100, 0, 8, 0, 8);
  EventCounter = 2;
  UpdatePlayerShot(0, 12, 0, 0);
  EXPECT_EQ(T[0].FreeFlag, 0);
}

TEST_F(PlayerShotTest, WhileFrozenOnlyNewShotsAndKindsSixAndSevenRun) {
  FillInertShot(0, 100, 100, 0, 8, 0, 8);
  T[0].Timer = 4;
  FillInertShot(1, 100, 100, 0, 8, 0, 8);
  T[1].Kind = 7;
  T[1].Timer = 4;
  FillNewShot(2, 12);
  T[2].X = -500;  // off screen, yet a new shot skips the off-screen rule
  P.FreezeState = 2;
  for (int i = 0; i < 3; i++) UpdatePlayerShot(i, T[i].Kind, 0, 0);
  P.FreezeState = 0;
  EXPECT_EQ(T[0].Timer, 4);
  EXPECT_EQ(T[1].Timer, 5);
  EXPECT_EQ(T[2].Timer, 1);
  EXPECT_EQ(T[2].FreeFlag, 0);
}

TEST_F(PlayerShotTest, AShotLeavingTheViewIsRemovedUnlessItStaysOffScreen) {
  // The view: x 0..639, y 16..495 in world pixels (camera (0, -16)).
  struct Case {
    int X, Y, Width, Height;
    bool Removed;
  };
  const Case cases[] = {
      {-32, 100, 32, 32, true}, {-31, 100, 32, 32, false}, {640, 100, 8, 8, true}, {639, 100, 8, 8, false},
      {100, -16, 8, 32, true},  {100, -15, 8, 32, false},  {100, 496, 8, 8, true}, {100, 495, 8, 8, false},
  };
  for (const Case &c : cases) {
    FreeAllPlayerShots();
    FillInertShot(0, c.X, c.Y, 0, c.Width, 0, c.Height);
    UpdatePlayerShot(0, 12, 0, 0);
    EXPECT_EQ(T[0].FreeFlag == 2, c.Removed) << c.X << "," << c.Y;
    FillInertShot(0, c.X, c.Y, 0, c.Width, 0, c.Height);
    T[0].StaysOffScreen = 1;
    UpdatePlayerShot(0, 12, 0, 0);
    EXPECT_EQ(T[0].FreeFlag, 0);
  }
}

TEST_F(PlayerShotTest, GravityIsCappedAtEighteenAndAShotInWaterFallsAtPointTwoThree) {
  FillInertShot(0, 100, 20, 0, 8, 0, 8);
  T[0].NoGravity = 0;
  T[0].SpeedY = 17.9;
  UpdatePlayerShot(0, 12, 0, 0);
  EXPECT_DOUBLE_EQ(T[0].SpeedY, 18);
  EXPECT_EQ(T[0].Y, 38);
  EXPECT_EQ(T[0].InAir, 1);
  StopTraceStage();
  StageDescription stage = FlatStage();
  for (int r = 6; r < 12; r++) stage.Rows[r] = std::string(40, 'W');
  Start(stage);
  // Entering the water (row 6 at y 192) at 18: cut to 10, gravity 0.23, a splash of 50.
  FillInertShot(0, 100, 170, 0, 8, 0, 8);
  T[0].NoGravity = 0;
  T[0].SpeedY = 18;
  UpdatePlayerShot(0, 12, 0, 0);  // moves to 188
  for (EffectSlot &e : EffectTable) e.Kind = 0;
  UpdatePlayerShot(0, 12, 0, 0);  // the box's bottom row reaches the water
  EXPECT_DOUBLE_EQ(T[0].Gravity, 0.23);
  EXPECT_DOUBLE_EQ(T[0].SpeedY, 10);
  int splash = 0;
  for (const EffectSlot &e : EffectTable) splash += e.Kind == 35;
  EXPECT_EQ(splash, 50);
}

// Against a wall at x 320 (box 8..24, narrowed to 9..23): from x 294 at 8 px
// the first free try is 297, flush; the next frame finds none and loses the
// speed. Falling onto the floor at 384 with box 0..32: the shot at 352 is
// resting (352 + 1 is blocked), stops with speed 0, InAir 0 and keeps Y.
TEST_F(PlayerShotTest, MapCollisionEndsFlushAgainstAWallAndStopsOnTheFloor) {
  StopTraceStage();
  StageDescription stage = FlatStage();
  for (int r = 0; r < 12; r++) SetCell(stage, r, 10, '#');
  Start(stage);
  FillInertShot(0, 294, 100, 8, 24, 0, 32);
  T[0].MapCollision = 1;
  T[0].SpeedX = 8;
  UpdatePlayerShot(0, 12, 0, 0);
  EXPECT_EQ(T[0].X, 297);
  EXPECT_DOUBLE_EQ(T[0].SpeedX, 8);
  UpdatePlayerShot(0, 12, 0, 0);
  EXPECT_EQ(T[0].X, 297);
  EXPECT_DOUBLE_EQ(T[0].SpeedX, 0);

  FillInertShot(1, 100, 350, 0, 8, 0, 32);
  T[1].MapCollision = 1;
  T[1].NoGravity = 0;
  T[1].SpeedY = 5;
  UpdatePlayerShot(1, 12, 0, 0);  // 5.65: first free try 352.65
  EXPECT_EQ(T[1].Y, 352);
  EXPECT_DOUBLE_EQ(T[1].PreciseY, 352.65);
  EXPECT_EQ(T[1].InAir, 1);
  UpdatePlayerShot(1, 12, 0, 0);
  EXPECT_EQ(T[1].Y, 352);
  EXPECT_DOUBLE_EQ(T[1].SpeedY, 0);
  EXPECT_EQ(T[1].InAir, 0);
  EXPECT_DOUBLE_EQ(T[1].PreciseY, 352.65);
}

TEST_F(PlayerShotTest, ARemovedShotStillFinishesItsUpdate) {
  FillNewShot(0, 109);  // removed by the dispatcher at its first update
  T[0].X = 100;
  T[0].Y = 100;
  T[0].PreciseX = 100;
  T[0].PreciseY = 100;
  UpdatePlayerShot(0, 109, 0, 0);
  EXPECT_EQ(T[0].FreeFlag, 2);
  EXPECT_EQ(T[0].Timer, 1);
  EXPECT_DOUBLE_EQ(T[0].SpeedY, 0.65);  // gravity ran
  EXPECT_EQ(T[0].Y, 100);
}

TEST_F(PlayerShotTest, TheClearingPassUpdatesEveryShotWithoutTheEventClear) {
  FillInertShot(0, 100, 100, 0, 8, 0, 8);
  FillInertShot(3, 100, 100, 0, 8, 0, 8);
  T[3].UpdateGroup = 2;
  UpdatePlayerShotsClearing();
  EXPECT_EQ(EventCounter, 0);
  EXPECT_EQ(T[0].Timer, 1);
  EXPECT_EQ(T[3].Timer, 1);
  EXPECT_EQ(T[0].FreeFlag, 0);
}

// ---- tests and aiming ---------------------------------------------------------------------

EnemySlot &PlaceEnemy(int slot, int x, int y) {
  EnemySlot &e = EnemyTable[slot];
  e.FreeFlag = 0;
  e.State = 1;
  // A live enemy by hand: the shot tests and aiming below are called alone; no stage frame places an enemy.
  e.HitPoints = 5;
  e.AttackPower = 1;
  e.X = x;
  e.Y = y;
  e.Width = 32;
  e.Height = 32;
  e.BoxLeft = 0;
  e.BoxRight = 32;
  e.BoxTop = 0;
  e.BoxBottom = 32;
  e.Box2Right = e.Box2Bottom = 0;
  e.ReactionsA[11] = 0;
  e.ReactionsB[11] = 0;
  e.TypeId = 2000;
  return e;
}

// The player's point: (200 + 48, 289 + 50 + 22) = (248, 361).
TEST_F(PlayerShotTest, TheNearestTargetTakesTheHigherSlotOnATie) {
  for (EnemySlot &e : EnemyTable) e.FreeFlag = 1;
  FillInertShot(0, 0, 0, 0, 8, 0, 8);
  PlaceEnemy(3, 248 + 100 - 16, 361 - 16);
  PlaceEnemy(9, 248 - 100 - 16, 361 - 16);
  EXPECT_EQ(FindNearestTarget(0), 1);
  EXPECT_EQ(T[0].Owner, 9);
  EnemyTable[9].X -= 1;
  EXPECT_EQ(FindNearestTarget(0), 1);
  EXPECT_EQ(T[0].Owner, 3);
  // Refusals: reactions to kind 11, no attack power, off screen, a held player.
  struct Case {
    int A, B, Type;
    bool Taken;
  };
  const Case cases[] = {
      {1000, -1000, 2000, false}, {-1000, -1000, 2000, false}, {-1000, -1000, 12500, true},
      {1000, 1000, 2000, false},  {1000, 0, 2000, true},        {0, -1000, 2000, true},
  };
  EnemyTable[9].FreeFlag = 1;
  for (const Case &c : cases) {
    EnemyTable[3].ReactionsA[11] = c.A;
    EnemyTable[3].ReactionsB[11] = c.B;
    EnemyTable[3].TypeId = c.Type;
    EXPECT_EQ(FindNearestTarget(0) == 1, c.Taken) << c.A << " " << c.B << " " << c.Type;
  }
  EnemyTable[3].ReactionsA[11] = EnemyTable[3].ReactionsB[11] = 0;
  EnemyTable[3].AttackPower = 0;
  EXPECT_EQ(FindNearestTarget(0), 0);
  EnemyTable[3].AttackPower = 1;
  P.PlayerHold = 1;
  EXPECT_EQ(FindNearestTarget(0), 0);
  P.PlayerHold = 0;
  EventCounter = 1000;
  EXPECT_EQ(FindNearestTarget(0), 0);
  EventCounter = 0;
  EXPECT_EQ(FindNearestTarget(0), 1);
}

TEST_F(PlayerShotTest, HitAndTouchTestsUseTheBoxesAtTheirPlaces) {
  FillInertShot(0, 100, 100, 4, 12, 4, 12);  // box 104..111 x 104..111
  PlaceEnemy(2, 112, 104);
  EXPECT_EQ(TestPlayerShotHitsEnemy(0, 2), 0);  // right edges are exclusive
  EnemyTable[2].X = 111;
  EXPECT_EQ(TestPlayerShotHitsEnemy(0, 2), 1);
  EnemyTable[2].FreeFlag = 1;
  EXPECT_EQ(TestPlayerShotHitsEnemy(0, 2), 0);
  EXPECT_EQ(TestPointInPlayerShot(0, 105, 105), 1);
  EXPECT_EQ(TestPointInPlayerShot(0, 104, 105), 0);
  EXPECT_EQ(TestPointInPlayerShot(0, 111, 111), 1);
  EXPECT_EQ(TestPointInPlayerShot(0, 112, 111), 0);
  FillInertShot(1, 108, 108, 0, 8, 0, 8);
  EXPECT_EQ(TestPlayerShotsOverlap(0, 1), 1);
  EXPECT_EQ(TestPlayerShotsOverlap(0, 0), -1);
  T[1].FreeFlag = 2;
  EXPECT_EQ(TestPlayerShotsOverlap(0, 1), -1);
  EXPECT_EQ(IsOtherPlayerShotOfKind(0, 12), 0);
  T[1].FreeFlag = 0;
  EXPECT_EQ(IsOtherPlayerShotOfKind(0, 12), 1);
  // The player's box: (234..262) x (339..384).
  FillInertShot(2, 262, 300, 0, 8, 0, 40);
  EXPECT_EQ(TestPlayerShotTouchesPlayer(2), 0);
  T[2].X = 261;
  EXPECT_EQ(TestPlayerShotTouchesPlayer(2), 1);
}

TEST_F(PlayerShotTest, AimingTakesTheSecondBoxWhenItHasOneAndRoundsTheTurnToFloat) {
  FillInertShot(0, 100, 100, 0, 32, 0, 32);  // centre (116, 116)
  EnemySlot &e = PlaceEnemy(4, 200, 100);     // main box centre (216, 116)
  AimPlayerShotAtEnemy(0, 5, 4, 0, 0);
  EXPECT_FLOAT_EQ(T[0].Angle, 0.0f);
  EXPECT_DOUBLE_EQ(T[0].SpeedX, 5);
  EXPECT_DOUBLE_EQ(T[0].SpeedY, 0);
  // Second box (0..32, 100..132): centre (216, 216): 45 degrees down-right.
  e.Box2Left = 0;
  e.Box2Right = 32;
  e.Box2Top = 100;
  e.Box2Bottom = 132;
  AimPlayerShotAtEnemy(0, 10, 4, 0, 0);
  float angle = (float)std::atan2(100.0, 100.0);
  EXPECT_EQ(T[0].Angle, angle);
  EXPECT_DOUBLE_EQ(T[0].SpeedX, (float)std::cos((double)angle) * 10.0);
  EXPECT_DOUBLE_EQ(T[0].SpeedY, (float)std::sin((double)angle) * 10.0);
  // A polar child: at the parent's front plus the turned radius; hidden.
  FillInertShot(1, 100, 100, 0, 32, 0, 32);
  int child = SpawnPolarChildShot(1, 38, 0, 0, 0.0f, 40.0f, 5);
  ASSERT_GE(child, 0);
  EXPECT_EQ(T[child].X, 40 + 32 + 100);
  EXPECT_EQ(T[child].CellWidth, 172);
  EXPECT_EQ(T[child].Hidden, 1);
}

// ---- the stage frame's passes -----------------------------------------------------------

TEST_F(PlayerShotTest, TheFramePassesRunGroupsFiveFourAndThreeAndOnlyThreeDuringARefill) {
  RunTraceFrame(0);
  for (int g : {5, 4, 3, 2}) {
    int slot = 10 + g;
    FillInertShot(slot, 100, 100, 0, 8, 0, 8);
    T[slot].UpdateGroup = g;
  }
  RunTraceFrame(0);
  EXPECT_EQ(T[15].Timer, 1);
  EXPECT_EQ(T[14].Timer, 1);
  EXPECT_EQ(T[13].Timer, 1);
  EXPECT_EQ(T[12].Timer, 0);
  RefillPause = 1;
  RunTraceFrame(0);
  RefillPause = 0;
  EXPECT_EQ(T[15].Timer, 1);
  EXPECT_EQ(T[14].Timer, 1);
  EXPECT_EQ(T[13].Timer, 2);
}

}  // namespace
