// The platform callers of weapons 9 and 10 and the familiar of weapon 11:
// set-up, the hunt, the circle round a target, the way home, the leaving,
// the voice countdowns and their random draws; the scene familiars 13 and
// 14. The player stands at (200, 289) facing right, the camera at (0, -16).
#include <gtest/gtest.h>

#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "enemy/enemy_update.h"
#include "frame/random.h"
#include "frame/registry.h"
#include "shots/companion_shots.h"
#include "shots/player_shot.h"
#include "shots/shot_slot.h"
#include "shots/shot_test_util.h"
#include "stage/player.h"
#include "stage/run_reset.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"
#include "support/trace.h"
#include "support/play_tables.h"

namespace {

class CompanionShotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every weapon owned from the start, as a restored game with all of them
    // starts; the stage start fills their energy.
    SetTraceProgress(0x7FF);
    ASSERT_GT(StartTraceStage(FlatStage()), 0);
    SetTraceProgress(-1);
    PlaceStandingPlayer();  // by hand, for the reason the helper gives
    for (int w = 1; w < 12; w++) {
      ASSERT_EQ(WeaponTable[w].Owned, 1) << w;
      ASSERT_EQ(WeaponTable[w].Energy, 28) << w;
    }
    P.WeaponIndex = 11;
  }
  void TearDown() override { StopTraceStage(); }
  void Update(int slot) { UpdatePlayerShot(slot, T[slot].Kind, 0, 0); }
  // A target in view: 32 x 32 with its box the whole cell.
  void PlaceTarget(int slot, int x, int y) {
    EnemySlot &e = EnemyTable[slot];
    e = EnemySlot{};
    e.FreeFlag = 0;
    e.State = 1;
    // A live target by hand: the companion's update is called alone, no stage frame places or runs an enemy.
    e.HitPoints = 5;
    e.AttackPower = 1;
    e.X = x;
    e.Y = y;
    e.Width = e.Height = 32;
    e.BoxRight = e.BoxBottom = 32;
    e.TypeId = 200;
  }
  int ReleaseFamiliar() {
    FillNewShot(0, 11);
    Update(0);
    return 0;
  }
};

// Placement: x = (96 - 64) + 200 - 16 = 216, y = 289 + 56 - 16 = 329.
TEST_F(CompanionShotsTest, TheFamiliarComesOutOnceAndASecondReleaseIsAPlainShot) {
  uint32_t draws = RandomDrawCount;
  ReleaseFamiliar();
  EXPECT_EQ(RandomDrawCount, draws);
  EXPECT_EQ(T[0].Phase, 1);
  EXPECT_EQ(T[0].X, 216);
  EXPECT_EQ(T[0].Y, 329);
  EXPECT_EQ(T[0].Damage, 8);
  EXPECT_EQ(T[0].Piercing, 1);
  EXPECT_EQ(T[0].HistoryX[FamiliarGreeting], 80);
  EXPECT_EQ(WeaponTable[11].ShotLimit, WeaponTable[0].ShotLimit + 1);
  EXPECT_EQ(T[0].SpriteTable, &GfxWeapon11);
  EXPECT_EQ(T[0].HistoryX[FamiliarBlink], 1);
  FillNewShot(1, 11);
  Update(1);
  EXPECT_EQ(T[1].FreeFlag, 2);
  EXPECT_EQ(T[2].Kind, 0);  // a weapon-0 shot in its place
  EXPECT_EQ(T[2].FreeFlag, 0);
  // and with less than 2 energy it does not come out at all
  FreeAllPlayerShots();
  WeaponTable[11].Energy = 1.5;  // left by earlier use, set by hand: this tests the step, not the drain
  FillNewShot(0, 11);
  Update(0);
  EXPECT_EQ(T[0].FreeFlag, 2);
  EXPECT_EQ(T[1].Kind, 0);
}

TEST_F(CompanionShotsTest, TheFamiliarChasesCirclesItsTargetFliesHomeAndLeavesWhenTheWeaponChanges) {
  ReleaseFamiliar();
  T[0].HistoryX[FamiliarGreeting] = 0;
  PlaceTarget(5, 400, 320);
  Update(0);  // hover, then the target search
  ASSERT_EQ(T[0].Phase, 2);
  EXPECT_EQ(T[0].Owner, 5);
  EXPECT_DOUBLE_EQ(T[0].HomingSpeed, 1);
  // The chase: +0.2 a frame from 1, capped at 10, until it touches.
  int frames = 0;
  while (T[0].HistoryX[FamiliarContact] == 0 && frames < 100) {
    double before = T[0].HomingSpeed;
    Update(0);
    frames++;
    double expected = before + 0.2 > 10 ? 10 : before + 0.2;
    ASSERT_DOUBLE_EQ(T[0].HomingSpeed, expected) << frames;
  }
  ASSERT_EQ(T[0].HistoryX[FamiliarContact], 1);
  // In contact: speed 6 round the eight points of the circle.
  Update(0);
  EXPECT_DOUBLE_EQ(T[0].HomingSpeed, 6);
  // The target gone: home again, and settled.
  // Beaten by hand: the companion's update is called alone, so no frame's contact pass could beat the target.
  EnemyTable[5].HitPoints = 0;
  Update(0);
  EXPECT_EQ(T[0].Phase, 5);
  EXPECT_EQ(T[0].HistoryX[FamiliarContact], 0);
  for (int i = 0; i < 200 && T[0].Phase != 1; i++) Update(0);
  EXPECT_EQ(T[0].Phase, 1);
  // Another weapon: it flies to the player and fades there over 50 frames.
  P.WeaponIndex = 0;
  Update(0);
  EXPECT_EQ(T[0].Phase, 9);
  EXPECT_EQ(T[0].Damage, 0);
  for (int i = 0; i < 100 && T[0].Phase == 9; i++) Update(0);
  ASSERT_EQ(T[0].Phase, 13);
  int updates = 0;
  int offset = 0;
  while (T[0].FreeFlag == 0 && updates < 100) {
    P.X += 1;  // it rides with the player
    Update(0);
    updates++;
    if (updates == 1) offset = T[0].X - (int)P.X;
    ASSERT_EQ(T[0].X - (int)P.X, offset) << updates;
  }
  EXPECT_EQ(updates, 51);  // alpha 1.0 less 0.02 a frame goes below 0 on the 51st
}

TEST_F(CompanionShotsTest, ReturningFromFarTheFamiliarSlowsInStepsNearThePlayer) {
  ReleaseFamiliar();
  T[0].HistoryX[FamiliarGreeting] = 0;
  SetPlayerShotPhase(0, 5);
  // 400 px away: no cap; the player's point is (248, 289 + 50 + 22) = (248, 361).
  T[0].X = 648 - 16;
  T[0].Y = 361 - 16;
  T[0].PreciseX = T[0].X;
  T[0].PreciseY = T[0].Y;
  T[0].HomingSpeed = 9;
  Update(0);
  EXPECT_DOUBLE_EQ(T[0].HomingSpeed, 9.1);
  T[0].X = 248 + 200 - 16;
  T[0].PreciseX = T[0].X;
  Update(0);
  EXPECT_DOUBLE_EQ(T[0].HomingSpeed, 8);
  T[0].X = 248 + 100 - 16;
  T[0].PreciseX = T[0].X;
  Update(0);
  EXPECT_DOUBLE_EQ(T[0].HomingSpeed, 6);
  T[0].X = 248 + 50 - 16;
  T[0].PreciseX = T[0].X;
  Update(0);
  EXPECT_DOUBLE_EQ(T[0].HomingSpeed, 4);
  T[0].X = 248 + 20 - 16;
  T[0].PreciseX = T[0].X;
  Update(0);
  EXPECT_DOUBLE_EQ(T[0].HomingSpeed, 2);
}

TEST_F(CompanionShotsTest, LowLifeAndDeathLinesCountDownAndTheirDrawsComeInOrder) {
  ReleaseFamiliar();
  T[0].HistoryX[FamiliarGreeting] = 0;
  // Life by hand here and below: the companion's update is called alone, no frame of play hurts the player.
  P.Life = 14;  // from 28 below 15
  Update(0);
  EXPECT_EQ(T[0].HistoryX[FamiliarLifeVoice], 40);
  // 40 frames later voice 9 (no draw); meanwhile a death gets no line.
  P.Life = 0;
  for (int i = 0; i < 39; i++) {
    Update(0);
    EXPECT_EQ(T[0].HistoryX[FamiliarLifeVoice], 39 - i) << i;
  }
  Update(0);
  EXPECT_EQ(T[0].HistoryX[FamiliarLifeVoice], 0);
  EXPECT_EQ(T[0].HistoryX[FamiliarPreviousLife], 0);
  // A death seen while the countdown is 0: -80, then the line with one draw.
  P.Life = 10;
  Update(0);
  EXPECT_EQ(T[0].HistoryX[FamiliarLifeVoice], 0);
  P.Life = 0;
  Update(0);
  EXPECT_EQ(T[0].HistoryX[FamiliarLifeVoice], -80);
  EXPECT_EQ(T[0].Damage, 0);  // no damage while the player is dead
  for (int i = 0; i < 79; i++) Update(0);
  EXPECT_EQ(T[0].HistoryX[FamiliarLifeVoice], -1);
  // Draws of the next frame: the upkeep's one, then the death line's one.
  SetPlayerShotPhase(0, 1);
  uint32_t draws = RandomDrawCount;
  Update(0);
  EXPECT_EQ(RandomDrawCount - draws, 2u);
  EXPECT_EQ(T[0].HistoryX[FamiliarLifeVoice], 0);
  // Leaving for want of energy: upkeep draw, then the leaving voice's draw.
  P.Life = 28;
  T[0].HistoryX[FamiliarPreviousLife] = 28;
  WeaponTable[11].Energy = 1;  // left by earlier use, set by hand: this tests the step, not the drain
  draws = RandomDrawCount;
  Update(0);
  EXPECT_EQ(RandomDrawCount - draws, 2u);
  EXPECT_EQ(T[0].Phase, 9);
}

TEST_F(CompanionShotsTest, PlatformCallersLiveAsLongAsTheirPlatform) {
  P.WeaponIndex = 9;
  FillNewShot(0, 9);
  Update(0);
  // X = 200 + 140 - 54, Y = 289 + 54.
  EXPECT_EQ(T[0].X, 286);
  EXPECT_EQ(T[0].Y, 343);
  EXPECT_EQ(T[0].Hidden, 1);
  ASSERT_GE(T[0].Owner, 0);
  EXPECT_EQ(EnemyTable[T[0].Owner].TypeId, 3900);
  EXPECT_DOUBLE_EQ(WeaponTable[9].Energy, 26);
  Update(0);
  EXPECT_EQ(T[0].FreeFlag, 0);
  EnemyTable[T[0].Owner].FreeFlag = 1;
  Update(0);
  EXPECT_EQ(T[0].FreeFlag, 2);
  // Kind 10: X = 200 + 124 - 46, no cost.
  FreeAllPlayerShots();
  P.WeaponIndex = 10;
  FillNewShot(0, 10);
  Update(0);
  EXPECT_EQ(T[0].X, 278);
  EXPECT_EQ(EnemyTable[T[0].Owner].TypeId, 3910);
  EXPECT_DOUBLE_EQ(WeaponTable[10].Energy, 28);
  // A full enemy table: Owner -1 and the caller goes on its next update.
  FreeAllPlayerShots();
  for (EnemySlot &e : EnemyTable) e.FreeFlag = 0;
  FillNewShot(0, 10);
  Update(0);
  EXPECT_EQ(T[0].Owner, -1);
  Update(0);
  EXPECT_EQ(T[0].FreeFlag, 2);
}

// Kind 13 follows the pickup point that its actor (980) sets up: set up at
// the point at half opacity; while it hovers its opacity climbs 0.01 a frame
// to 0.75 for 25 counted frames and falls back to 0.5 for the next 25 (one
// sparkle draw a frame); once the pickup is taken it flies to the player
// (speed up by 0.05 to 2.5), attaches and fades by 0.01 a frame until it is
// gone.
TEST_F(CompanionShotsTest, TheLedFamiliarPulsesBetweenHalfAndThreeQuartersThenLeavesAndFades) {
  int pickup = SpawnEnemy(-1, 980, 300, 250, 0, 5);
  UpdateEnemySlot(pickup, 980, 0, 0);  // set up: the familiar (kind 13) comes out in the first free slot
  ASSERT_EQ(T[0].FreeFlag, 0);
  ASSERT_EQ(T[0].Kind, 13);
  Update(0);
  EXPECT_EQ(T[0].Phase, 1);
  EXPECT_FLOAT_EQ(T[0].Alpha, 0.5f);
  EXPECT_EQ(T[0].X, 300);
  EXPECT_EQ(T[0].Y, 250);
  EXPECT_EQ(T[0].Damage, 0);
  float breathing = 0.5f;
  for (int k = 1; k <= 60; k++) {
    SCOPED_TRACE(k);
    uint32_t before = RandomDrawCount;
    Update(0);
    EXPECT_EQ(RandomDrawCount - before, 1u);
    // One float step of 0.01 a frame, up for 25, down for 25, held in 0.5..0.75.
    breathing += (k - 1) % 50 < 25 ? 0.01 : -0.01;
    if (breathing > 0.75f) breathing = 0.75f;
    if (breathing < 0.5f) breathing = 0.5f;
    EXPECT_EQ(T[0].Alpha, breathing);
  }
  EXPECT_EQ(T[0].HistoryIndex, 60);
  // Placed by hand for the two pickup updates: the player where his box
  // (34..62 x 50..95) first touches the pickup's box 4..28 grown 48 to the
  // left and 32 down, x 300 + 4 - 48 - 62 + 1, y 250 + 28 + 32 - 50 - 1 (the
  // updates are called alone, no frame walks him); then back where he stood.
  P.X = 300 + 4 - 48 - 62 + 1;
  P.Y = 250 + 28 + 32 - 50 - 1;
  UpdateEnemySlot(pickup, 980, 0, 0);  // the player meets it: held for the talk
  Update(0);
  EXPECT_NE(T[0].Phase, 9);
  UpdateEnemySlot(pickup, 980, 0, 0);  // no talk outside talk mode: taken
  ASSERT_EQ(EnemyTable[pickup].FreeFlag, 2);
  PlaceStandingPlayer();
  Update(0);
  EXPECT_EQ(T[0].Phase, 9);
  int frames = 0;
  double speed = 0;
  while (T[0].Phase == 9 && frames++ < 300) {
    speed = T[0].HomingSpeed;
    Update(0);
    EXPECT_LE(T[0].HomingSpeed, 2.5);
  }
  ASSERT_EQ(T[0].Phase, 13);
  EXPECT_EQ(speed, 2.5);  // it reached the cap on the way
  float alpha = T[0].Alpha;
  int fading = 0;
  while (T[0].FreeFlag == 0 && fading++ < 100) {
    Update(0);
    if (T[0].FreeFlag == 0) {
      alpha -= 0.01;
      EXPECT_FLOAT_EQ(T[0].Alpha, alpha);
      // Rides with the player: put at its offset, then the frame's move at
      // the speed it came with.
      EXPECT_EQ(T[0].X, (int)((int)P.X + T[0].CellWidth + T[0].SpeedX));
    }
  }
  EXPECT_EQ(T[0].FreeFlag, 2);
  EXPECT_LE(fading, 76);
}

TEST_F(CompanionShotsTest, TheSceneFamiliarWithAnOwnerOutOfTheTableStaysWithThePlayer) {
  StageNumber = 0;
  FillNewShot(0, 14);
  T[0].Owner = -1;
  Update(0);
  EXPECT_EQ(T[0].Phase, 1);
  T[0].Owner = 1000;
  for (int i = 0; i < 5; i++) Update(0);
  EXPECT_EQ(T[0].FreeFlag, 0);
  // GamePhase 2007 sends it off.
  GamePhase = 2007;
  Update(0);
  EXPECT_EQ(T[0].Phase, 9);
  GamePhase = 0;
}

}  // namespace
