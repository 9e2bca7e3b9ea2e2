/*
 * Tests the resets of a run, which are a weapon table per character mode, the stage-run reset, the
 * new game, the respawn, the emptying of the object tables, the enemy spawn codes and the camera's
 * alignment to the grid. Each test writes global state by hand, calls one reset function directly
 * and checks what that function wrote, with no stage frame running in between. SetUp starts every
 * test from a fresh stage run. TearDown puts character mode 0 back, because the weapon test ends
 * in mode 2.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "enemy/enemy_slot.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "frame/replay.h"
#include "scene/talk.h"
#include "stage/background_layers.h"
#include "stage/item.h"
#include "stage/stage_frame.h"
#include "stage_test_util.h"

namespace {

struct RunResetTest : ::testing::Test {
  void SetUp() override { EnterFreshStageRun(); }
  // Mode 2 is left behind by WeaponTableInEachCharacterMode, and the other tests expect mode 0.
  void TearDown() override { SwitchCharacterMode(0, CharacterMode); }
};

TEST_F(RunResetTest, WeaponTableInEachCharacterMode) {
  struct Row {
    int shotLimit;
    double shotCost, chargedCost;
    int chargeFrames;
  } rows[12] = {{3, 0, 0, 81},      {2, 0, 0, 0},          {3, 3.0, 8.0, 121}, {2, 2.0, 3.0, 121},
                {3, 0.333333, 5.0, 121}, {3, 0.333333, 2.0, 121}, {4, 0, 0, 0}, {1, 4.0, 0, 0},
                {1, 2.0, 2.0, 121}, {3, 2.0, 0, 0},        {1, 0, 0, 0},       {4, 0, 0, 0}};
  for (int mode = 0; mode <= 2; mode++) {
    SwitchCharacterMode(mode, CharacterMode);
    // Every field is first filled with 9 and Owned with 1, so each value checked must have been
    // written by ResetWeaponTable and not left over from an earlier mode.
    for (WeaponRecord &w : WeaponTable) w = {9, 9, 9, 9, 1, 1};
    ResetWeaponTable();
    for (int i = 0; i < 12; i++) {
      const WeaponRecord &w = WeaponTable[i];
      // The extra character differs from the rows only at weapon 0: a shot limit of 2, no charge
      // frames, and, by the Owned check below, not owned.
      bool extraWeaponZero = mode == 2 && i == 0;
      EXPECT_EQ(extraWeaponZero ? 2 : rows[i].shotLimit, w.ShotLimit) << mode << " " << i;
      EXPECT_DOUBLE_EQ(rows[i].shotCost, w.ShotCost);
      EXPECT_DOUBLE_EQ(rows[i].chargedCost, w.ChargedCost);
      EXPECT_EQ(extraWeaponZero ? 0 : rows[i].chargeFrames, w.ChargeFrames);
      EXPECT_DOUBLE_EQ(28.0, w.Energy);
      EXPECT_EQ(i == 0 && mode != 2 ? 1 : 0, w.Owned);
    }
  }
  // Weapon 4's cost is the literal 0.333333, so both this check and the EXPECT_DOUBLE_EQ against
  // the row hold only for that six-digit value.
  EXPECT_NE(1.0 / 3.0, WeaponTable[4].ShotCost);  // the six-digit value, not a third
}

// Weapon 7 is refilled from 5.0 to 28 for stages 0 and 9; for stages 10 and 17 its 5.0 is left as
// it was.
TEST_F(RunResetTest, EnergiesRefillBeforeStageTenOnly) {
  for (int stage : {0, 9, 10, 17}) {
    for (WeaponRecord &w : WeaponTable) w.Energy = 5.0;
    StageNumber = stage;
    ResetStageRun();
    EXPECT_DOUBLE_EQ(stage < 10 ? 28.0 : 5.0, WeaponTable[7].Energy) << stage;
  }
}

TEST_F(RunResetTest, StageRunResetPutsTheRunBack) {
  PlayerRecordData &p = PlayerRecord;
  p.Coins = 7;
  Score = 1234;
  GamePhase = 20;
  WorldStopFlag = 1;
  EventCounter = 5;
  RefillPause = 3;
  p.WeaponIndex = 4;
  p.Invincible = 1;  // by hand: the reset is called on its own over values written here
  EnemyTable[5].FreeFlag = 0;
  // Hit points by hand: the reset is called on its own over values written here; no stage runs first.
  EnemyTable[5].HitPoints = 9;
  EnemyTable[5].SpawnCell = 10002;
  // The item is already free, yet its spawn cell must still be cleared to 0.
  ItemTable[2].FreeFlag = 1;
  ItemTable[2].SpawnCell = 40004;
  EffectTable[9].FreeFlag = 2;
  BackgroundLayer[1].Picture = 12;
  BackgroundLayer[2].NeighbourPictures[3] = 7;
  ResetStageRun();
  EXPECT_EQ(0, p.Coins);
  EXPECT_EQ(0, Score);
  EXPECT_EQ(0, GamePhase);
  EXPECT_EQ(0, WorldStopFlag);
  EXPECT_EQ(0, EventCounter);
  EXPECT_EQ(0, RefillPause);
  EXPECT_EQ(0, p.WeaponIndex);
  EXPECT_EQ(0, p.Invincible);
  EXPECT_EQ(1, EnemyTable[5].FreeFlag);
  EXPECT_EQ(0, EnemyTable[5].HitPoints);
  EXPECT_EQ(0, EnemyTable[5].SpawnCell);
  EXPECT_EQ(0, ItemTable[2].SpawnCell);  // the cell may place its item again
  EXPECT_EQ(1, EffectTable[9].FreeFlag);
  // The camera and the stored start view both come back to (-32, -192), and the player falls from
  // Y 32 at speed 18 with Airborne still 0.
  EXPECT_DOUBLE_EQ(-32.0, Camera.X);
  EXPECT_EQ(-192, Camera.Y);
  EXPECT_EQ(-32, StageMap.StartViewX);
  EXPECT_EQ(-192, StageMap.StartViewY);
  EXPECT_EQ(-1, StageMap.LandingRow);
  EXPECT_DOUBLE_EQ(32.0, p.Y);
  EXPECT_DOUBLE_EQ(18.0, p.SpeedY);
  EXPECT_EQ(MoveModeFalling, p.MoveMode);
  EXPECT_EQ(0, p.Airborne);
  EXPECT_EQ(28, p.Life);
  for (const BackgroundLayerRecord &layer : BackgroundLayer) {  // the fifteen picture numbers
    EXPECT_EQ(0, layer.Picture);
    for (int picture : layer.NeighbourPictures) EXPECT_EQ(0, picture);
  }
}

TEST_F(RunResetTest, NewGame) {
  PlayerRecord.Lives = 5;
  PlayerRecord.Tanks = 3;
  StageNumber = 8;
  StageBlockTable[16].Lives = 7;
  StageBlockTable[16].Energies[10] = 3.0;
  StageBlockTable[16].TimeStamp = 99;
  // The new game sets lives to 2, tanks and stage to 0, and puts block 16 back to 2 lives, energy
  // 28 and time stamp 0.
  ResetNewGame();
  EXPECT_EQ(2, PlayerRecord.Lives);
  EXPECT_EQ(0, PlayerRecord.Tanks);
  EXPECT_EQ(0, StageNumber);
  EXPECT_EQ(2, StageBlockTable[16].Lives);
  EXPECT_DOUBLE_EQ(28.0, StageBlockTable[16].Energies[10]);
  EXPECT_EQ(0u, StageBlockTable[16].TimeStamp);
}

TEST_F(RunResetTest, RespawnPlacesThePlayerAndCameraAtTheStartView) {
  StageDescription stage;
  stage.Rows.assign(20, std::string(60, '.'));
  stage.ViewX = -640;
  stage.ViewY = -100;  // rounded to -96, minus 32
  ASSERT_EQ(0, WriteAndLoadStage(stage));
  ASSERT_EQ(-640, StageMap.StartViewX);
  ASSERT_EQ(-128, StageMap.StartViewY);
  PlayerRecordData &p = PlayerRecord;
  p.Lives = 3;
  p.Tanks = 2;
  p.Coins = 4;
  p.UpsideDown = 1;
  p.PlayingVoiceSlot = 5;
  ResetForRespawn();
  EXPECT_DOUBLE_EQ(-640.0, Camera.X);
  // The camera sits 16 pixels above the start view's -128.
  EXPECT_EQ(-128 - 16, Camera.Y);
  // The player's X is 320 - 48 - Camera.X, which is 272 + 640 = 912.
  EXPECT_DOUBLE_EQ(320 - 48 + 640, p.X);
  EXPECT_DOUBLE_EQ(-96 + 128, p.Y);
  EXPECT_EQ(2, p.PlayState);
  EXPECT_EQ(28, p.Life);
  EXPECT_EQ(MoveModeFalling, p.MoveMode);
  EXPECT_EQ(1, p.Airborne);
  EXPECT_EQ(0, p.UpsideDown);
  EXPECT_EQ(-1, p.PlayingVoiceSlot);
  EXPECT_EQ(50, p.BoxTop);
  // Unlike ResetStageRun, which zeroes the coins, the respawn keeps lives, tanks and coins.
  EXPECT_EQ(3, p.Lives);
  EXPECT_EQ(2, p.Tanks);
  EXPECT_EQ(4, p.Coins);
  EXPECT_EQ(1, BossHoldSwitch);
  EXPECT_EQ(-1, BossSlotIndex);
}

// A life lost in the middle of a talk: the respawn puts both of the talk
// window's state values back to 0, its state and its frame counter.
TEST_F(RunResetTest, RespawnClearsTheTalkWindowsStateAndCounter) {
  StageDescription stage;
  stage.Rows.assign(20, std::string(60, '.'));
  ASSERT_EQ(0, WriteAndLoadStage(stage));
  TalkState = 104;
  TalkCounter = 37;
  ResetForRespawn();
  EXPECT_EQ(0, TalkState);
  EXPECT_EQ(0, TalkCounter);
}

TEST_F(RunResetTest, RespawnKeepsMapItemsOnTheirCellsAndFreesTheRest) {
  struct Case {
    int kind, cell, x, y;
  } kept[] = {{100, 30005, 176, 96}, {150, 30005, 176, 96}, {140, 30005, 160, 96}, {30, 20007, 224, 64},
              {160, 10001, 32, 32}};
  // The expected positions fit a cell of row * 10000 + column. For 30005 that is row 3 and column
  // 5, so y 96 and x 160, with kinds 100 and 150 placed 16 further right at 176.
  for (int i = 0; i < 5; i++) {
    ItemSlot &item = ItemTable[i];
    item.FreeFlag = i == 4 ? 1 : 0;  // a collected map item stays too
    item.Kind = kept[i].kind;
    item.SpawnCell = kept[i].cell;
    item.X = 999;
    item.Y = 999;
  }
  // Slot 9 has a kind and a lifetime but no spawn cell, so the respawn frees it and clears both.
  ItemTable[9].FreeFlag = 0;
  ItemTable[9].Kind = 100;
  ItemTable[9].Lifetime = 12;
  ResetForRespawn();
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(kept[i].x, ItemTable[i].X) << kept[i].kind;
    EXPECT_EQ(kept[i].y, ItemTable[i].Y) << kept[i].kind;
    EXPECT_DOUBLE_EQ(kept[i].x, ItemTable[i].PreciseX);
    EXPECT_EQ(kept[i].cell, ItemTable[i].SpawnCell);
    EXPECT_EQ(i == 4 ? 1 : 0, ItemTable[i].FreeFlag);
  }
  EXPECT_EQ(1, ItemTable[9].FreeFlag);
  EXPECT_EQ(0, ItemTable[9].Kind);
  EXPECT_EQ(0, ItemTable[9].Lifetime);
}

TEST_F(RunResetTest, ObjectTablesAreEmptiedThroughTheirSlotResets) {
  EnemySlot &e = EnemyTable[7];
  e.FreeFlag = 0;
  e.TypeId = 200;
  // Hit points by hand: the table resets are called on their own over a slot filled here; no stage runs.
  e.HitPoints = 5;
  e.StateTimer = 8;
  e.DrawLayer = 3;
  e.Multipliers[9] = 0.25f;
  EnemyShotTable[8].FreeFlag = 0;
  EnemyShotTable[8].Kind = 9;
  EnemyShotTable[8].Gravity = 0;
  HazardTable[9].FreeFlag = 0;
  EffectTable[10].FreeFlag = 0;
  EffectTable[10].DrawLayer = 2;
  CameraLock = 1;  // a winged mount's take-off
  AutoScrollPausesInWorldStop = 1;
  AutoScrollSpeedX = 16;
  AutoScrollSpeedY = -6;
  ResetObjectTables();
  EXPECT_EQ(1, e.FreeFlag);
  EXPECT_EQ(0, e.TypeId);
  EXPECT_EQ(0, e.HitPoints);
  EXPECT_EQ(0, e.StateTimer);
  EXPECT_EQ(15, e.DrawLayer);
  // Multiplier 9 keeps the 0.25 written above, while multiplier 8 reads 1.0 after the reset.
  EXPECT_FLOAT_EQ(0.25f, e.Multipliers[9]);
  EXPECT_FLOAT_EQ(1.0f, e.Multipliers[8]);
  EXPECT_EQ(1, EnemyShotTable[8].FreeFlag);
  EXPECT_EQ(0, EnemyShotTable[8].Kind);
  // A freed enemy shot gets a gravity of 0.65 back, not the 0 written above.
  EXPECT_DOUBLE_EQ(0.65, EnemyShotTable[8].Gravity);
  EXPECT_EQ(1, HazardTable[9].FreeFlag);
  EXPECT_EQ(1, EffectTable[10].FreeFlag);
  EXPECT_EQ(15, EffectTable[10].DrawLayer);
  EXPECT_EQ(0, GamePhase);
  EXPECT_EQ(0, OffscreenMargin);
  EXPECT_EQ(0, CameraLock);
  EXPECT_EQ(0, AutoScrollPausesInWorldStop);
  EXPECT_EQ(0, AutoScrollSpeedX);
  EXPECT_EQ(0, AutoScrollSpeedY);
}

TEST_F(RunResetTest, SpawnCodesResolveOnReset) {
  PlayerRecord.X = 500;  // placed by hand: the enemy reset is called directly, no stage runs
  struct Case {
    int code, x, y, facing, shift;
  } cases[] = {
      {0, 600, 300, 0, 0}, {1, 600, 300, 1, 0}, {2, 600, 300, 0, 0}, {2, 500, 300, 1, 0},
      {4, 600, 300, 0, 1}, {5, 600, 300, 1, 1}, {6, 600, 300, 0, 1}, {6, 510, 300, 1, 1},
      {9, 516, 300, 1, 1}, {7, 600, 300, 0, 1}, {3, 600, 300, 3, 0},
  };
  // Only slot 0 is reused. Its Facing is loaded with the spawn code, which ResetEnemy turns into a
  // real facing and a position.
  for (const Case &c : cases) {
    EnemySlot &e = EnemyTable[0];
    e.X = c.x;
    e.Y = c.y;
    e.Facing = c.code;
    ResetEnemy(0);
    // Codes 4 to 7 and 9 move the enemy 16 pixels left and set HalfChipShift. Codes 7 to 9 also
    // lift it by 32.
    int dx = c.shift ? -16 : 0;
    int dy = (c.code >= 7 && c.code <= 9) ? -32 : 0;
    EXPECT_EQ(c.x + dx, e.X) << c.code;
    EXPECT_EQ(c.y + dy, e.Y) << c.code;
    // Codes 2, 6 and 9 face the player at x 500. At or left of it after the shift the facing is 1
    // (500, 510 to 494, 516 to 500), and at 600 it is 0. Code 3 keeps 3.
    EXPECT_EQ(c.facing, e.Facing) << c.code << " at " << c.x;
    EXPECT_EQ(c.shift, e.HalfChipShift);
    EXPECT_DOUBLE_EQ(e.X, e.PreciseX);
    EXPECT_EQ(-1, e.LastHitShot);
    EXPECT_EQ(-1000, e.ReactionsB[199]);
  }
}

TEST_F(RunResetTest, CameraSnapsToTheChipGrid) {
  // X snaps to a multiple of 32 and ties go down: -16 gives -32 and -48 gives -64, while -15 gives
  // -0.0.
  const double xs[][2] = {{-48, -64}, {-47, -32}, {-40, -32}, {-16, -32}, {0, 0}, {-64, -64}, {-15, -0.0}};
  for (const auto &c : xs) {
    Camera.X = c[0];
    AlignScrollX();
    EXPECT_DOUBLE_EQ(c[1], Camera.X) << c[0];
  }
  // Y snaps to the nearest -16 + 32k and ties go down: -192 gives -208, 0 gives -16 and -180 gives
  // -176.
  const int ys[][2] = {{-200, -208}, {-192, -208}, {-180, -176}, {-224, -240}, {-208, -208}, {-240, -240}, {0, -16}};
  for (const auto &c : ys) {
    Camera.Y = c[0];
    AlignScrollY();
    EXPECT_EQ(c[1], Camera.Y) << c[0];
  }
}

}  // namespace
