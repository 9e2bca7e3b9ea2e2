// The enemy library: player and slot tests, facing, aiming, map probes,
// animation and the shots fired from a slot.
#include "enemy/enemy_library.h"

#include <cmath>

#include "enemy_test_util.h"
#include "stage/geometry.h"

namespace {

class LibraryTest : public EnemyTest {
 protected:
  void SetUp() override {
    StartFlat();
    ClearEnemyShots();
    slot = MakeSlot(PlainType, 300, 200, 64, 64, 16, 48, 8, 56, 5, 0, 1);
  }
  EnemySlot &E() { return EnemyTable[slot]; }
  int slot = -1;
};

// Placed by hand throughout: the library's player tests are called directly
// with no frame run, the player put exactly on and one pixel off each edge,
// some of them in mid-air where no standing or walking player stays.
TEST_F(LibraryTest, PointAndPlayerTests) {
  EXPECT_EQ(IsPointInEnemyBox(slot, 316, 230), 0);  // on the left edge
  EXPECT_EQ(IsPointInEnemyBox(slot, 317, 230), 1);
  EXPECT_EQ(IsPointInEnemyBox(slot, 330, 208), 0);  // on the top edge
  EXPECT_EQ(IsPointInEnemyBox(slot, 347, 255), 1);
  EXPECT_EQ(IsPointInEnemyBox(slot, 348, 255), 0);
  // Centres equal: facing the player neither way.
  PlacePlayer(332 - 48, 200, MoveModeGround);
  E().Facing = 0;
  EXPECT_EQ(IsFacingPlayer(slot), 0);
  E().Facing = 1;
  EXPECT_EQ(IsFacingPlayer(slot), 0);
  FacePlayer(slot);
  EXPECT_EQ(E().Facing, 1);  // at or left of the player's centre faces right
  PlacePlayer(332 - 48 - 1, 200, MoveModeGround);
  EXPECT_EQ(IsFacingPlayer(slot), 0);
  E().Facing = 0;
  EXPECT_EQ(IsFacingPlayer(slot), 1);
  FacePlayer(slot);
  EXPECT_EQ(E().Facing, 0);
  E().Facing = 5;
  EXPECT_EQ(IsFacingPlayer(slot), 0);
  // Level: box bottoms equal.
  PlacePlayer(0, 256 - 95, MoveModeGround);
  EXPECT_EQ(IsLevelWithPlayer(slot), 1);
  PlacePlayer(0, 257 - 95, MoveModeGround);
  EXPECT_EQ(IsLevelWithPlayer(slot), 0);
  EXPECT_EQ(GetPlayerDistanceX(slot), 332 - 48);
  // Contact with margins.
  PlacePlayer(348 - 34, 200, MoveModeGround);  // player box starts at the box's right edge
  EXPECT_EQ(TestPlayerContact(slot), 0);
  EXPECT_EQ(TestPlayerContactMargin(slot, 1), 1);
  EXPECT_EQ(TestPlayerContactMargins(slot, 0, 1, 0, 0), 1);
  EXPECT_EQ(TestPlayerContactMargins(slot, 5, 0, 5, 5), 0);
}

TEST_F(LibraryTest, ScreenEdgesAndOffScreenTests) {
  E().X = 640 - 64;
  E().Facing = 1;
  E().SpeedX = 3;
  E().Airborne = 0;
  EXPECT_EQ(StopAtScreenEdge(slot), 1);
  EXPECT_EQ(E().SpeedX, 0);
  E().X = 640 - 65;
  E().SpeedX = 3;
  E().Airborne = 1;
  EXPECT_EQ(StopAtScreenEdge(slot), 0);
  EXPECT_EQ(E().SpeedX, 3);
  E().X = -64;
  EXPECT_EQ(IsEnemyOffScreen(slot), 1);
  E().X = -63;
  EXPECT_EQ(IsEnemyOffScreen(slot), 0);
  E().Y = 480 + 16;
  EXPECT_EQ(IsEnemyOffScreen(slot), 1);
}

TEST_F(LibraryTest, AimingRoundsTheAngleAndItsCosineAndSineToSinglePrecision) {
  WalkPlayerToThenFace(500, 1);
  AimAtPlayer(slot, 7.0, 3, -5);
  double tx = 500 + 48 + 3, ty = 289 + 50 + (95 - 50) / 2 - 5;
  float angle = (float)std::atan2(ty - 232, tx - 332);
  EXPECT_EQ(E().SpeedX, (float)std::cos((double)angle) * 7.0);
  EXPECT_EQ(E().SpeedY, (float)std::sin((double)angle) * 7.0);
  AimAtPoint(slot, 2.5, 100, 50, 1);
  float a2 = (float)std::atan2(50.0 - 232, 100.0 - 332);
  EXPECT_EQ(E().Angle, a2);
  EXPECT_EQ(E().SpeedX, (float)std::cos((double)a2) * 2.5);
  SetEnemyVelocityAngle(slot, 0.5f, 4);
  EXPECT_EQ(E().SpeedY, (float)std::sin(0.5) * 4.0);
  int other = MakeSlot(PlainType, 600, 400, 32, 32, 0, 32, 0, 16, 1, 0, 1);
  AimAtEnemy(slot, other, 1);
  float a3 = (float)std::atan2(408.0 - 232, 616.0 - 332);
  EXPECT_EQ(E().SpeedX, (float)std::cos((double)a3));
  // Slots outside the table are ignored.
  double sx = E().SpeedX;
  AimAtEnemy(slot, -1, 9);
  AimAtEnemy(slot, 200, 9);
  EXPECT_EQ(E().SpeedX, sx);
  EXPECT_EQ(TestEnemyOverlap(slot, -1), -1);
  EXPECT_EQ(TestEnemyOverlap(slot, 1000), -1);
  SetEnemyPose(-1, 1, 1);
  AnimateEnemyLoop(200, 4, 4, 0);
  EXPECT_EQ(FireEnemyShot(-1, 5, 0, 0), -1);
}

TEST_F(LibraryTest, OverlapsOfSlotsAndShots) {
  int other = MakeSlot(PlainType, 340, 240, 32, 32, 0, 32, 0, 32, 1, 0, 1);
  EXPECT_EQ(TestEnemyOverlap(slot, other), other);
  EXPECT_EQ(TestEnemyOverlap(slot, slot), -1);
  EnemyTable[other].X = 348;
  EXPECT_EQ(TestEnemyOverlap(slot, other), -1);
  int shot = FireEnemyShot(slot, 7, 0, 0);
  ASSERT_GE(shot, 0);
  EnemyShotTable[shot].BoxRight = 8;
  EnemyShotTable[shot].BoxBottom = 8;
  EXPECT_EQ(TestEnemyShotOverlap(slot, shot, -40, -30, -40, -30), shot);  // centre (332, 232)
  EXPECT_EQ(TestEnemyShotOverlap(slot, shot, 0, 30, 0, 30), -1);
}

TEST_F(LibraryTest, ShotsFiredFromASlotMirrorByFacing) {
  int left = FireEnemyShot(slot, 5, 10, 20);
  EXPECT_EQ(EnemyShotTable[left].X, 310);
  EXPECT_EQ(EnemyShotTable[left].Y, 220);
  EXPECT_EQ(EnemyShotTable[left].Owner, slot);
  EXPECT_EQ(EnemyShotTable[left].UpdateGroup, 5);
  EXPECT_EQ(EnemyShotTable[left].Phase, 0);
  int right = FireEnemyShotDir(slot, 5, 10, 20, 1);
  EXPECT_EQ(EnemyShotTable[right].X, 354);
  EXPECT_EQ(EnemyShotTable[right].Direction, 1);
  int circle = FireEnemyShotCircle(slot, 6, 0, 0, 0.0f, 10.0f);
  EXPECT_EQ(EnemyShotTable[circle].X, 310);
  EXPECT_EQ(EnemyShotTable[circle].Y, 200);
  EXPECT_EQ(EnemyShotTable[circle].CellWidth, 310);
  EXPECT_EQ(EnemyShotTable[circle].OrbitRadius, 10.0f);
  EXPECT_EQ(EnemyShotTable[circle].Hidden, 1);
  for (int i = 0; i < EnemyShotTableSize; i++) EnemyShotTable[i].FreeFlag = 0;
  EXPECT_EQ(FireEnemyShot(slot, 5, 0, 0), -1);
  EnemyShotTable[9].FreeFlag = 2;
  EXPECT_EQ(FireEnemyShot(slot, 5, 0, 0), -1);
  ClearEnemyShots();
}

TEST_F(LibraryTest, MapProbesAndLadders) {
  StopTraceStage();
  StageDescription stage = FlatStage();
  for (int r = 5; r < 12; r++) SetCell(stage, r, 12, 'H');
  SetCell(stage, 4, 12, 'T');
  for (int r = 8; r < 12; r++) SetCell(stage, r, 20, '#');
  Start(stage);
  int s = MakeSlot(PlainType, 640 - 32 - 4, FloorY - 32 - 1, 32, 32, 0, 32, 0, 32, 1, 1, 0);
  EnemyTable[s].Facing = 1;
  EXPECT_EQ(IsClearAhead(s, 4), 1);
  EXPECT_EQ(IsClearAhead(s, 5), 0);
  EnemyTable[s].SpeedX = 6;
  EXPECT_EQ(GetFreeStepX(s), 4);
  EnemyTable[s].SpeedX = -6;
  EXPECT_EQ(GetFreeStepX(s), -6);
  EnemyTable[s].X = 640 - 32;
  EnemyTable[s].SpeedX = 3;
  EXPECT_EQ(GetFreeStepX(s), 0);
  // A climber on the ladder of column 12 (x 384..415) keeps to it.
  int c = MakeSlot(PlainType, 384, 200, 32, 32, 0, 32, 0, 32, 1, 0, 1);
  EnemyTable[c].SpeedY = -3;
  EXPECT_EQ(LimitClimbToLadder(c), 1);
  EXPECT_EQ(EnemyTable[c].SpeedY, -3);
  EnemyTable[c].Y = 100;  // above the ladder top
  EnemyTable[c].SpeedY = -3;
  EXPECT_EQ(LimitClimbToLadder(c), 0);
  EXPECT_EQ(EnemyTable[c].SpeedY, 0);
  // The whole move is searched for a ladder (3) before a ladder top (4): from
  // Y 146 at -2 the box centre (y + 15) of the full move, y 144, lies in the
  // top's row 4 (159); one pixel less, y 145, in the ladder's row 5 (160).
  EnemyTable[c].Y = 146;
  EnemyTable[c].SpeedY = -2;
  EXPECT_EQ(LimitClimbToLadder(c), 1);
  EXPECT_EQ(EnemyTable[c].SpeedY, -1.0);
}

TEST_F(LibraryTest, AnimationAndBlink) {
  E().StateTimer = 9;
  AnimateEnemyLoop(slot, 4, 2, 10);
  EXPECT_EQ(E().Frame, 10 + CalcLoopFrame(4, 2, 9));
  AnimateEnemyPingPong(slot, 3, 2, 0);
  EXPECT_EQ(E().Frame, CalcPingPongFrame(3, 2, 9));
  SetEnemyPoseOffset(slot, 2, 3, 4, 5);
  EXPECT_EQ(E().Pose, 2);
  EXPECT_EQ(E().ExtraOffsetY, 5);
  BlinkEnemy(slot, 3, 4, 2);
  EXPECT_EQ(E().Hidden, 0);
  BlinkEnemy(slot, 5, 4, 2);
  EXPECT_EQ(E().Hidden, 1);
  BlinkEnemy(slot, -3, 4, 2);  // signed remainder -3 < 2
  EXPECT_EQ(E().Hidden, 1);
  E().X = 101;
  E().Y = 51;
  CentreEnemyOnPosition(slot);
  EXPECT_EQ(E().X, 69);
  EXPECT_EQ(E().PreciseY, 19);
  E().SpawnCell = 120034;
  EXPECT_EQ(GetSpawnCellColumn(slot), 34);
}

}  // namespace
