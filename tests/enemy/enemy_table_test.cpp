// The slot life cycle: spawning, spawn codes, set-up, freeing, deleting and
// the event-phase removal.
#include "enemy_test_util.h"

namespace {

class TableTest : public EnemyTest {
 protected:
  void SetUp() override { StartFlat(); }
};

// Slots are handed out lowest index first, so filling the table returns 0, 1, 2 and so on in
// order, and one more spawn gets -1.
TEST_F(TableTest, AFullTableRefusesAndAFlaggedSlotIsNotReusedBeforeTheSweep) {
  for (int i = 0; i < EnemyTableSize; i++) ASSERT_EQ(SpawnEnemy(-1, PlainType, 100, 100, 0, 5), i);
  EXPECT_EQ(SpawnEnemy(-1, PlainType, 100, 100, 0, 5), -1);
  // Marking a slot for removal leaves it taken until it is actually freed, so the full table still
  // refuses a spawn.
  MarkEnemyForRemoval(7);
  EXPECT_EQ(SpawnEnemy(-1, PlainType, 100, 100, 0, 5), -1);
  FreeEnemy(9);
  // Freeing slot 9 makes it the only free slot. The new enemy takes the parent and update group it
  // was given and starts with 1 hit point.
  EXPECT_EQ(SpawnEnemy(3, 2600, 10, 20, 1, 4), 9);
  EXPECT_EQ(EnemyTable[9].Parent, 3);
  EXPECT_EQ(EnemyTable[9].UpdateGroup, 4);
  EXPECT_EQ(EnemyTable[9].SpawnCell, -1);
  EXPECT_EQ(EnemyTable[9].HitPoints, 1);
}

TEST_F(TableTest, SpawnCodesShiftAndFaceThePlayer) {
  WalkPlayerToThenFace(500, 1);
  struct Case {
    int Code, X, Y, Facing, Shift;
  };
  // With the player at x 500 facing right, codes 5, 6, 9 and 7 shift x by 16 to 484 and set
  // HalfChipShift. Codes 9 and 7 also lift y by 32 to 268. Code 3 writes facing 3 as it stands,
  // and PreciseX always follows X.
  const Case cases[] = {
      {0, 500, 300, 0, 0}, {1, 500, 300, 1, 0}, {2, 500, 300, 1, 0},  // at the player's x: faces right
      {5, 484, 300, 1, 1}, {6, 484, 300, 1, 1}, {9, 484, 268, 1, 1}, {7, 484, 268, 0, 1}, {3, 500, 300, 3, 0},
  };
  for (const Case &c : cases) {
    int s = SpawnEnemy(-1, PlainType, 500, 300, c.Code, 5);
    EXPECT_EQ(EnemyTable[s].X, c.X) << c.Code;
    EXPECT_EQ(EnemyTable[s].Y, c.Y) << c.Code;
    EXPECT_EQ(EnemyTable[s].Facing, c.Facing) << c.Code;
    EXPECT_EQ(EnemyTable[s].HalfChipShift, c.Shift) << c.Code;
    EXPECT_EQ(EnemyTable[s].PreciseX, c.X) << c.Code;
    FreeEnemy(s);
  }
  // Spawned one pixel right of the player, code 2 turns the enemy left, towards him.
  int s = SpawnEnemy(-1, PlainType, 501, 300, 2, 5);
  EXPECT_EQ(EnemyTable[s].Facing, 0);
}

TEST_F(TableTest, ChildrenSpawnMirroredByTheSpawnersFacing) {
  int p = MakeSlot(PlainType, 200, 100, 64, 32, 0, 64, 0, 32, 1, 0, 1);
  int left = SpawnChildEnemy(p, PlainType, 10, 5, 4);
  EXPECT_EQ(EnemyTable[left].X, 210);
  EXPECT_EQ(EnemyTable[left].Y, 105);
  EnemyTable[p].Facing = 1;
  int right = SpawnChildEnemy(p, PlainType, 10, 5, 4);
  // A right-facing spawner mirrors the x offset inside its width: 200 + 64 - 10 = 254.
  EXPECT_EQ(EnemyTable[right].X, 254);
  EXPECT_EQ(EnemyTable[right].Facing, 1);
  EXPECT_EQ(EnemyTable[right].Parent, p);
  // Spawner -1 and spawner 200 both give -1, and no child is made.
  EXPECT_EQ(SpawnChildEnemy(-1, PlainType, 0, 0, 4), -1);
  EXPECT_EQ(SpawnChildEnemy(200, PlainType, 0, 0, 4), -1);
}

TEST_F(TableTest, SetupSinksAWalkerOnePixelAndMovesSolidBlocksToGroupSeven) {
  int walker = MakeSlot(PlainType, 100, 100, 32, 32, 0, 32, 0, 32, 3, 1, 0);
  // Only a carried non-flyer sinks by one pixel, and both Y and PreciseY move.
  EXPECT_EQ(EnemyTable[walker].Y, 101);
  EXPECT_EQ(EnemyTable[walker].PreciseY, 101);
  EXPECT_EQ(EnemyTable[walker].Hidden, 1);  // no sheet
  int flyer = MakeSlot(PlainType, 100, 100, 32, 32, 0, 32, 0, 32, 3, 0, 1);
  EXPECT_EQ(EnemyTable[flyer].Y, 100);
  int s = SpawnEnemy(-1, PlainType, 100, 100, 0, 5);
  SetupEnemy(s, {.Width = 32, .Height = 32, .Box = {0, 32, 0, 32}, .ReactionPresetA = 2, .NextState = 4,
                 .SolidBlock = 1});
  // A solid block goes to update group 7 rather than group 5, the one it was spawned with.
  EXPECT_EQ(EnemyTable[s].UpdateGroup, 7);
  EXPECT_EQ(EnemyTable[s].State, 4);
}

TEST_F(TableTest, FreeDeleteAndEventRemoval) {
  int s = MakeSlot(PlainType, 100, 100, 32, 32, 0, 32, 0, 32, 3, 0, 1);
  FreeEnemy(s);
  EXPECT_EQ(EnemyTable[s].FreeFlag, 1);
  EXPECT_EQ(EnemyTable[s].TypeId, 0);
  EXPECT_EQ(EnemyTable[s].SpawnCell, 0);
  EXPECT_EQ(EnemyTable[s].X, 0);
  // Freeing a slot clears its fields and puts gravity back to 0.65.
  EXPECT_EQ(EnemyTable[s].Gravity, 0.65);

  int p = MakeSlot(PlainType, 100, 100, 32, 32, 0, 32, 0, 32, 3, 0, 1);
  EnemyTable[p].Persistent = 1;
  // A persistent slot survives a delete: it stays live with state -1 and keeps its hit points.
  DeleteEnemy(p);
  EXPECT_EQ(EnemyTable[p].FreeFlag, 0);
  EXPECT_EQ(EnemyTable[p].State, -1);
  EXPECT_EQ(EnemyTable[p].HitPoints, 3);

  int q = MakeSlot(PlainType, 100, 100, 32, 32, 0, 32, 0, 32, 3, 0, 1);
  int keep = MakeSlot(PlainType, 100, 100, 32, 32, 0, 32, 0, 32, 3, 0, 1);
  EnemyTable[keep].ActsInFreeze = 1;
  // Removal happens only when the counter is exactly 49, and a slot that acts in a freeze is never
  // removed.
  for (int counter : {2, 48, 50}) {
    EventCounter = counter;
    EXPECT_EQ(RemoveInEventPhase(q), 0) << counter;
  }
  EventCounter = 49;
  EXPECT_EQ(RemoveInEventPhase(keep), 0);
  EXPECT_EQ(RemoveInEventPhase(q), 1);
  EXPECT_EQ(EnemyTable[q].FreeFlag, 1);
  EventCounter = 0;
}

}  // namespace
