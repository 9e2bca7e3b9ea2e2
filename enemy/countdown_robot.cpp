// The countdown that closes the screen in a spiral of blocks when it runs
// out, its closing blocks, and the robot on which a boss of the boss-rush
// room enters.
#include "enemy/aux_objects.h"

#include "enemy/enemy_library.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/pacing.h"
#include "frame/sound.h"
#include "stage/background_layers.h"
#include "stage/stage_globals.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

// ---- the countdown (6100) ----------------------------------------------------------------

static void SetUpCountdown(int slot) {
  EnemySlot &e = EnemyTable[slot];
  SetupEnemy(slot, {.Width = 32, .Height = 32, .Box = {0, 32, 0, 32}});
  e.NoDespawn = 1;
  // With EventCounter nonzero only the base set-up runs; otherwise the countdown starts at 60 with
  // its window on.
  if (EventCounter != 0) return;
  e.Y += 32;
  CountdownWindowOn = 1;
  CoverGridTimer = 0;
  CountdownValue = 60;
  SyncEnemyY(slot);
  // Starting at 1 rather than 0 keeps a tick off the set-up frame: the value drops on the 60th
  // frame counting this one, then every 60.
  e.LingerFrames = 1;
}

// One closing block every 15 frames along the spiral: right, down, left,
// up, turning at the listed steps, stopping at step 84.
static void CloseIn(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.StateTimer % 15 == 0) {
    PlaySoundEffect(StageSound("hurry.wav"), -1.0f, -1);
    // Each block is spawned before the countdown moves a cell, and step 84 still spawns its block
    // before state 9.
    SpawnChildEnemy(slot, 6110, 0, 0, 4);
    switch (e.SubCounter) {
      // LingerCounter holds the heading, 0 right, 1 down, 2 left, 3 up, wrapping after 3; it turns
      // a quarter at each listed step, and step 84 sets -1 to end the spiral.
      case 16: case 20: case 36: case 39: case 54: case 56: case 70: case 71: e.LingerCounter++; break;
      case 84: e.LingerCounter = -1; break;
      default: break;
    }
    if (e.LingerCounter == -1) {
      e.State = 9;
      return;
    }
    if (e.LingerCounter > 3) e.LingerCounter = 0;
    switch (e.LingerCounter) {
      case 0: e.X += 32; SyncEnemyX(slot); break;
      case 1: e.Y += 32; SyncEnemyY(slot); break;
      case 2: e.X -= 32; SyncEnemyX(slot); break;
      default: e.Y -= 32; SyncEnemyY(slot); break;
    }
    e.SubCounter++;
  }
  e.StateTimer++;
}

int UpdateCountdown(int slot) {
  EnemySlot &e = EnemyTable[slot];
  switch (e.State) {
    case 0: SetUpCountdown(slot); break;
    case 1:
      // The closing sequence begins once fewer than 27 remain.
      if (CountdownValue < 27) e.State = 4;
      break;
    case 4:
      // time.wav plays at CoverGridTimer 0, 70 and 140; after 300 frames the spiral starts.
      if (CoverGridTimer < 210 && CoverGridTimer % 70 == 0) PlaySoundEffect(StageSound("time.wav"), -1.0f, -1);
      CoverGridTimer++;
      if (CoverGridTimer > 299) e.State = 2;
      break;
    case 2: CloseIn(slot); break;
    case 22:
      // Waits until StateTimer passes 1545, then starts the spiral.
      e.StateTimer++;
      if (e.StateTimer > 1545) e.State = 2;
      break;
    default: break;
  }
  if (CountdownWindowOn == 1) {
    // Drops one per 60 frames and stops at 0.
    if (e.LingerFrames % 60 == 0 && CountdownValue > 0) CountdownValue--;
    e.LingerFrames++;
  }
  return 0;
}

// ---- closing blocks (6110) ----------------------------------------------------------------

int UpdateClosingBlock(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) {
    SetupEnemy(slot, {.FrameGraphic = StagePicture("effect/hurry_block.bmp"), .Width = 32, .Height = 32,
                      .Box = {0, 32, 0, 32}, .Frame = 1, .SolidBlock = 1});
    e.CrushesPlayer = 1;
    e.NoDespawn = 1;
    e.DrawLayer = 16;
  } else if (e.State == 1) {
    // For 16 frames the block flickers, Frame cycling through 2 * DrawInterval values (0 and 1
    // when DrawInterval is 1), then settles on frame 0.
    if (e.StateTimer < 16) {
      e.Frame = e.StateTimer % (2 * DrawInterval);
      e.StateTimer++;
    } else {
      e.Frame = 0;
      e.State = 2;
    }
  }
  return 0;
}

// ---- the entrance robot (6200) --------------------------------------------------------------

static const EnemySlot *RobotParent(const EnemySlot &e) {
  // An out-of-range parent index such as -1 gives null, and the robot then ignores its parent.
  if (e.Parent < 0 || e.Parent >= EnemyTableSize) return nullptr;
  return &EnemyTable[e.Parent];
}

static void SetUpRobot(int slot) {
  EnemySlot &e = EnemyTable[slot];
  SetupEnemy(slot, {.FrameGraphic = StagePicture("effect/robot.bmp"), .Width = 96, .Height = 96,
                    .Box = {32, 64, 49, 95}, .Carried = 1});
  SetEnemyBlendStretch(slot, 2, 1, 1.0f, 96, 96);
  // SpawnScrollX and SpawnScrollY hold the robot's centre, so later resizing keeps it centred.
  e.SpawnScrollX = e.X + e.Width / 2;
  e.SpawnScrollY = e.Y + e.Height / 2;
  SyncEnemyPos(slot);
  e.DrawOffsetY = 12;
  e.MovesInWorldStop = 1;
  e.DrawLayer = 12;
  const EnemySlot *parent = RobotParent(e);
  if (parent != nullptr && parent->TypeId == 10600) e.DrawOffsetX = -2;
}

int UpdateEntranceRobot(int slot) {
  EnemySlot &e = EnemyTable[slot];
  const EnemySlot *parent = RobotParent(e);
  switch (e.State) {
    case 0: SetUpRobot(slot); break;
    case 1:
      if (parent != nullptr && parent->TypeId == 10400 && parent->State == 801) {
        // Under boss 10400 in state 801 the centre rises 1 pixel every 12 frames.
        if (e.StateTimer % 12 == 0) e.SpawnScrollY -= 1;
        e.StateTimer++;
      }
      // Parent state 802 starts the shrink: BlendParam falls 0.05 a frame, and at 0 or below the
      // slot sets FreeFlag 2 and returns -1.
      if (parent != nullptr && parent->State == 802) e.State = 9;
      break;
    case 9:
      e.BlendParam -= 0.05;
      if (e.BlendParam <= 0) {
        e.FreeFlag = 2;
        return -1;
      }
      break;
    default: break;
  }
  // The layer alternates between 16 and 12 each frame.
  e.DrawLayer = e.SubCounter % 2 == 1 ? 16 : 12;
  e.SubCounter++;
  // Size follows BlendParam around the fixed centre: at 0.5 the robot is 48 pixels and X is the
  // centre minus 24.
  int size = (int)(e.BlendParam * 96);
  e.Width = e.Height = size;
  e.X = e.SpawnScrollX - size / 2;
  e.Y = e.SpawnScrollY - size / 2;
  SyncEnemyPos(slot);
  return 0;
}
