// Map movement of carried slots: ceilings, wall climbing, descending and the
// quiet death of a climber that cannot move; and the hit rules that pick a
// shot and a box.
#include "enemy/damage_reactions.h"
#include "enemy/platforms_water.h"
#include "enemy_test_util.h"

namespace {

class MovementTest : public EnemyTest {
 protected:
  int Update(int s) { return UpdateEnemySlot(s, EnemyTable[s].TypeId, 0, 0); }
  // A 32x32 carried walker with the whole cell as its box.
  int Walker(int x, int y) {
    int s = MakeSlot(PlainType, x, y - 1, 32, 32, 0, 32, 0, 32, 3, 1, 0);
    EnemyTable[s].NoContactDamage = 1;
    return s;
  }
};

TEST_F(MovementTest, ARisingSlotStopsAtTheCeiling) {
  StageDescription stage = FlatStage();
  SetCell(stage, 6, 10, '#');  // ceiling cell y 192..223 over x 320..351
  Start(stage);
  WalkPlayerToThenFace(0, 1);
  int s = Walker(320, 226);  // box top 2 pixels under the ceiling
  EnemyTable[s].SpeedY = -5.65;  // -5 after gravity
  Update(s);
  EXPECT_EQ(EnemyTable[s].Y, 224);
  EXPECT_EQ(EnemyTable[s].SpeedY, -5);
  Update(s);
  EXPECT_EQ(EnemyTable[s].Y, 224);
  EXPECT_EQ(EnemyTable[s].SpeedY, 0);
}

TEST_F(MovementTest, AWallClimberClimbsDescendsAndDiesWhenStuck) {
  StageDescription stage = FlatStage();
  for (int r = 5; r < 12; r++) SetCell(stage, r, 20, '#');  // wall x 640..671 from y 160
  SetCell(stage, 9, 19, '#');  // a ceiling over x 608..639 at y 288..319
  Start(stage);
  WalkPlayerToThenFace(0, 1);
  // Against the wall under the ceiling: neither move is possible.
  int stuck = Walker(609, 352);
  EnemyTable[stuck].WallClimber = 1;
  EnemyTable[stuck].SpeedX = 3;
  EnemyTable[stuck].Facing = 1;
  EnemyTable[stuck].DropPercent = 40;
  EnemyTable[stuck].Y = 320;
  EnemyTable[stuck].PreciseY = 320;
  Update(stuck);
  EXPECT_EQ(EnemyTable[stuck].HitPoints, 0);
  EXPECT_EQ(EnemyTable[stuck].DropPercent, 0);
  FreeEnemy(stuck);
  SetAttributeCell(9, 19, 0);

  int s = Walker(609, 352);
  EnemySlot &e = EnemyTable[s];
  e.WallClimber = 1;
  e.Facing = 1;
  e.SpeedX = 3;
  Update(s);  // blocked: the climb starts
  EXPECT_EQ(e.Counter, 1);
  EXPECT_EQ(e.Flying, 1);
  EXPECT_EQ(e.X, 609);
  EXPECT_EQ(e.Y, 352 - 3);
  EXPECT_EQ(e.SpeedX, 0);
  int frames = 0;
  while (e.Counter == 1 && frames < 100) {
    e.SpeedX = 3;
    Update(s);
    frames++;
  }
  // Over the top of the wall (y 160) the horizontal move is made again.
  EXPECT_LE(e.Y + 32, 161);
  EXPECT_EQ(e.Counter, 0);
  EXPECT_GT(e.X, 609);
  // Moving on: a free move down turns into the descent.
  e.SpeedX = 3;
  int x = e.X;
  Update(s);
  EXPECT_EQ(e.Counter, 2);
  EXPECT_EQ(e.SpeedY, 3);
  EXPECT_EQ(e.X, x);
}

class HitRuleTest : public EnemyTest {
 protected:
  void SetUp() override {
    StartFlat();
    ClearPlayerShots();
    slot = MakeSlot(PlainType, 300, 100, 64, 64, 16, 48, 0, 64, 50, 0, 1);
    EnemyTable[slot].NoContactDamage = 1;
  }
  int Update() { return UpdateEnemySlot(slot, PlainType, 0, 0); }
  int slot = -1;
};

TEST_F(HitRuleTest, TheLowestShotIndexHitsAndDeflectionsDoNotEndTheScan) {
  MakePlayerShot(3, 0, 320, 120, 2, 0, 0);
  MakePlayerShot(7, 0, 320, 120, 5, 0, 0);
  Update();
  EXPECT_EQ(EnemyTable[slot].HitPoints, 48);
  EXPECT_EQ(PlayerShotTable[3].FreeFlag, 2);
  EXPECT_EQ(PlayerShotTable[7].FreeFlag, 0);
  // A deflected shot before a damaging one: both act in the same frame.
  ClearPlayerShots();
  EnemyTable[slot].ReactionsA[1] = 1000;
  MakePlayerShot(2, 1, 320, 120, 2, 0, 0);
  MakePlayerShot(4, 0, 320, 120, 3, 0, 0);
  Update();
  EXPECT_EQ(PlayerShotTable[2].Variant, 1);
  EXPECT_EQ(EnemyTable[slot].HitPoints, 45);
}

TEST_F(HitRuleTest, TheSecondBoxTakesTheHitByItsTable) {
  EnemySlot &e = EnemyTable[slot];
  e.Box2Left = 0;
  e.Box2Right = 16;
  e.Box2Top = 0;
  e.Box2Bottom = 16;  // the second box: x 300..316, y 100..116
  e.ReactionsB[0] = 0;
  e.ReactionsA[0] = 2000;
  // Table A says 2000: the second box is tested first.
  MakePlayerShot(0, 0, 300, 100, 3, 0, 0);
  Update();
  EXPECT_EQ(e.HitPoints, 47);
  // Off the second box the main box answers with 2000: deflected.
  MakePlayerShot(0, 0, 330, 140, 3, 0, 0);
  Update();
  EXPECT_EQ(e.HitPoints, 47);
  EXPECT_EQ(PlayerShotTable[0].Variant, 1);
  // Otherwise the rows of the second box across the whole map decide.
  e.ReactionsA[0] = 0;
  e.ReactionsB[0] = 1000;
  MakePlayerShot(0, 0, 330, 100, 3, 0, 0);  // in the band, inside the main box
  Update();
  EXPECT_EQ(e.HitPoints, 47);  // the second box (x 300..315) is chosen and missed
  EXPECT_EQ(PlayerShotTable[0].Variant, 0);
  MakePlayerShot(0, 0, 330, 140, 3, 0, 0);  // below the band: main box
  Update();
  EXPECT_EQ(e.HitPoints, 44);
  // A table-B value of -1000 leaves the main box alone.
  e.ReactionsB[0] = -1000;
  MakePlayerShot(0, 0, 330, 100, 3, 0, 0);
  Update();
  EXPECT_EQ(e.HitPoints, 41);
  // A main-box value of -1000 lets the shot pass.
  e.ReactionsA[0] = -1000;
  MakePlayerShot(0, 0, 330, 140, 3, 0, 0);
  Update();
  EXPECT_EQ(e.HitPoints, 41);
  EXPECT_EQ(PlayerShotTable[0].FreeFlag, 0);
}

TEST_F(HitRuleTest, TheShotBoxFlipsByThePlayerShotSlotOfTheEnemysIndex) {
  // The enemy's box spans rows 100..163. The shot (slot 150) is a 16-pixel
  // cell whose box is its top 4 rows: at y 86 that is rows 86..89, above it.
  ASSERT_NE(slot, 150);
  MakePlayerShot(150, 0, 320, 86, 3, 0, 0).BoxBottom = 4;
  PlayerShotTable[150].Orientation = 2;  // the shot's own orientation does not flip it
  Update();
  EXPECT_EQ(EnemyTable[slot].HitPoints, 50);
  // The free player-shot slot with the enemy's index decides: flipped within
  // the 16 rows the box is rows 12..15 of the cell, 98..101, inside.
  PlayerShotTable[slot].Orientation = 2;
  Update();
  EXPECT_EQ(EnemyTable[slot].HitPoints, 47);
  PlayerShotTable[slot].Orientation = 0;
}

TEST_F(HitRuleTest, DischargingStartsWithTheStartCellUntested) {
  EXPECT_EQ(GetAttributeCell(3, 3), 0);
  DischargeWaterChips(3, 3);
  EXPECT_EQ(GetAttributeCell(3, 3), -1000);
  SetAttributeCell(3, 3, 0);
}

}  // namespace
