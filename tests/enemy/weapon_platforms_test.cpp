// The weapon platforms through stage frames: the wing platform's rise, blink
// and end; the board platform's wait, acceleration and energy; removal when
// the weapon changes; a platform that drags only a live caller of its own
// kind; and the player riding the board.
#include <gtest/gtest.h>

#include "enemy/enemy_test_util.h"
#include "shots/player_shot.h"
#include "shots/shot_slot.h"
#include "support/play_tables.h"

namespace {

class WeaponPlatformTest : public EnemyTest {
 protected:
  void SetUp() override {
    StartFlat();
    ClearPlayerShots();
    for (int w = 0; w < 12; w++) ASSERT_EQ(WeaponTable[w].Energy, 28) << w;  // filled by the stage start
  }
  void UseWeapon(int w) {
    P.WeaponIndex = w;
    P.AppliedWeapon = w;
  }
  // A live caller shot of the kind in the player-shot slot, and its platform.
  int Spawn(int shotSlot, int kind, int type, int x, int y, int facing) {
    ShotSlot &s = MakePlayerShot(shotSlot, kind, x, y, 0, 0, facing);
    s.Phase = 1;
    s.Protected = 1;
    s.StaysOffScreen = 1;
    s.NoGravity = 1;
    int e = SpawnEnemy(shotSlot, type, x, y, facing, 8);
    s.Owner = e;
    return e;
  }
};

TEST_F(WeaponPlatformTest, TheWingRisesHalfAPixelAFrameBlinksInItsLast50FramesAndEndsAfter200) {
  UseWeapon(9);
  int e = Spawn(0, 9, 3900, 400, 300, 1);
  ASSERT_GE(e, 0);
  // The set-up frame also runs its first rising frame: the solid slot moves
  // to update group 7, which runs after group 8.
  RunTraceFrame(0);
  ASSERT_EQ(EnemyTable[e].State, 2);
  ASSERT_EQ(EnemyTable[e].StateTimer, 1);
  EXPECT_EQ(EnemyTable[e].SolidBlock, 1);
  EXPECT_EQ(EnemyTable[e].DrawLayer, 30);
  EXPECT_EQ(CountLiveEnemyShots(130), 2);
  int hiddenFrames = 0;
  for (int t = 2; t <= 200; t++) {
    RunTraceFrame(0);
    ASSERT_EQ(EnemyTable[e].StateTimer, t);
    if (t < 151) { ASSERT_EQ(EnemyTable[e].Hidden, 0) << t; }
    hiddenFrames += EnemyTable[e].Hidden;
  }
  EXPECT_EQ(EnemyTable[e].Y, 300 - 100);
  EXPECT_EQ(hiddenFrames, 26);  // t mod 6 below 3: 151, 152, then 3 of every 6 to 200
  // The caller is dragged to the whole-pixel place before the move: 200.5 truncated.
  EXPECT_DOUBLE_EQ(PlayerShotTable[0].PreciseY, 200);
  EXPECT_DOUBLE_EQ(EnemyTable[e].PreciseY, 200);
  RunTraceFrame(0);
  EXPECT_TRUE(EnemyTable[e].FreeFlag != 0 || EnemyTable[e].HitPoints <= 0);
}

TEST_F(WeaponPlatformTest, TheBoardWaits66FramesThenReachesSixPixelsAFrameAndBurnsAThirdEverySixFrames) {
  UseWeapon(10);
  int e = Spawn(0, 10, 3910, 100, 300, 1);
  RunTraceFrame(0);
  ASSERT_EQ(EnemyTable[e].State, 1);
  for (int i = 0; i < 66; i++) RunTraceFrame(0);
  ASSERT_EQ(EnemyTable[e].State, 2);
  EXPECT_DOUBLE_EQ(WeaponTable[10].Energy, 28);
  for (int t = 0; t < 30; t++) RunTraceFrame(0);
  EXPECT_DOUBLE_EQ(EnemyTable[e].SpeedX, 6.0);
  // Flight timers 5, 11, 17, 23, 29 cost a third each.
  double flown = 28;
  for (int k = 0; k < 5; k++) flown -= 0.333333;  // one subtraction a flight cost
  EXPECT_EQ(WeaponTable[10].Energy, flown);
  // No cost while the player is dead.
  P.Life = 0;
  double energy = WeaponTable[10].Energy;
  for (int t = 0; t < 12; t++) RunTraceFrame(0);
  EXPECT_DOUBLE_EQ(WeaponTable[10].Energy, energy);
}

TEST_F(WeaponPlatformTest, BelowAThirdTheEnergyDropsToZeroAndTheBoardGoes) {
  UseWeapon(10);
  int e = Spawn(0, 10, 3910, 100, 300, 1);
  for (int i = 0; i < 80 && EnemyTable[e].State != 2; i++) RunTraceFrame(0);
  ASSERT_EQ(EnemyTable[e].State, 2);
  ASSERT_EQ(EnemyTable[e].StateTimer, 0);
  WeaponTable[10].Energy = 0.5;  // left by earlier use, set by hand: this tests the step, not the drain
  for (int t = 0; t < 5; t++) RunTraceFrame(0);  // flight timers 0..4
  EXPECT_EQ(EnemyTable[e].HitPoints, 1);
  RunTraceFrame(0);  // timer 5: 0.166667 is below a third
  EXPECT_DOUBLE_EQ(WeaponTable[10].Energy, 0);
  EXPECT_TRUE(EnemyTable[e].FreeFlag != 0 || EnemyTable[e].HitPoints <= 0);
}

TEST_F(WeaponPlatformTest, ChangingTheWeaponRemovesBothPlatformsInTheSameFrame) {
  UseWeapon(9);
  int wing = Spawn(0, 9, 3900, 400, 300, 1);
  int board = Spawn(1, 10, 3910, 100, 300, 1);
  RunTraceFrame(0);
  RunTraceFrame(0);
  P.WeaponIndex = 3;  // the change is not applied yet
  P.AppliedWeapon = 9;
  RunTraceFrame(0);
  for (int e : {wing, board}) EXPECT_TRUE(EnemyTable[e].FreeFlag != 0 || EnemyTable[e].HitPoints <= 0) << e;
}

// A platform whose Parent is no caller of its kind drags nothing.
TEST_F(WeaponPlatformTest, APlatformWithoutItsCallerDragsNothing) {
  UseWeapon(9);
  int e = SpawnEnemy(-1, 3900, 400, 300, 1, 8);
  ASSERT_GE(e, 0);
  RunTraceFrame(0);
  EXPECT_EQ(EnemyTable[e].Parent, -1);
  RunTraceFrame(0);
  EXPECT_EQ(EnemyTable[e].State, 2);
  // a slot of another kind under its Parent stays where it is
  ShotSlot &other = MakePlayerShot(7, 12, 50, 60, 0, 0, 1);
  other.Phase = 1;
  other.StaysOffScreen = 1;
  other.NoGravity = 1;
  EnemyTable[e].Parent = 7;
  RunTraceFrame(0);
  EXPECT_DOUBLE_EQ(PlayerShotTable[7].PreciseX, 50);
  EXPECT_DOUBLE_EQ(PlayerShotTable[7].PreciseY, 60);
}

// The player dropped onto the waiting board rides it when it flies, and the
// flight drains weapon 10.
TEST_F(WeaponPlatformTest, StandingOnTheBoardCarriesThePlayerAndDrainsEnergy) {
  UseWeapon(10);
  int e = Spawn(0, 10, 3910, 200, 250, 1);
  RunTraceFrame(0);
  // Board box x 217..263 (mirrored 1..47 of 64), top 250. Player box 34..62.
  // Placed by hand: dropped onto the board, whose top waits 134 px above the
  // floor, higher than his jump (12 a frame against 0.65 of gravity) reaches.
  PlacePlayer(200, 250 - 95 - 20, MoveModeFalling);
  for (int i = 0; i < 40; i++) RunTraceFrame(0);
  ASSERT_EQ(P.MoveMode, MoveModeGround);
  EXPECT_EQ((int)P.Y + P.BoxBottom, 250);
  for (int i = 0; i < 40 && EnemyTable[e].State != 2; i++) RunTraceFrame(0);
  ASSERT_EQ(EnemyTable[e].State, 2);
  double x = P.X;
  for (int i = 0; i < 20; i++) RunTraceFrame(0);
  EXPECT_GT(P.X, x + 20);
  EXPECT_LT(WeaponTable[10].Energy, 28);
}

}  // namespace
