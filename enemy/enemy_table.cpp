// Slot life cycle: spawn, set-up, state changes and the ways a slot ends.
#include "enemy/enemy_table.h"

#include "enemy/damage_reactions.h"
#include "enemy/enemy_slot.h"
#include "enemy/platforms_water.h"
#include "stage/geometry.h"
#include "stage/stage_frame.h"

// Every public entry point below checks this first, so an out-of-range slot is ignored instead of
// indexing past the 200-entry table.
static bool IsValidSlot(int slot) { return slot >= 0 && slot < EnemyTableSize; }

// Scans from slot 0, so the lowest free slot wins. Slots in use (FreeFlag 0) or flagged for
// removal (FreeFlag 2) are skipped. The fields are written before ResetEnemy because the reset
// reads X, Y and Facing. UpdateGroup is written after it because the reset sets it to 5.
int SpawnEnemy(int parent, int type, int x, int y, int facingOrCode, int group) {
  for (int i = 0; i < EnemyTableSize; i++) {
    EnemySlot &e = EnemyTable[i];
    if (e.FreeFlag != 1) continue;
    e.Facing = facingOrCode;
    e.TypeId = type;
    e.Parent = parent;
    // -1 marks a code-placed slot. Despawn and StepDeath free such a slot outright instead of
    // keeping it as a map placeholder.
    e.SpawnCell = -1;
    e.FreeFlag = 0;
    // State 0 makes the type's behaviour run its first-frame set-up on the next update.
    e.State = 0;
    e.StateTimer = 0;
    e.X = x;
    e.Y = y;
    // One hit point keeps the fresh slot out of the death path until its set-up gives the real
    // value.
    e.HitPoints = 1;
    e.FrameGraphic = nullptr;
    e.Width = 0;
    e.Height = 0;
    ResetEnemy(i);
    e.UpdateGroup = group;
    return i;
  }
  return -1;
}

int SpawnChildEnemy(int slot, int type, int dx, int dy, int group) {
  if (!IsValidSlot(slot)) return -1;
  const EnemySlot &p = EnemyTable[slot];
  // Facing left measures dx from the spawner's left edge; facing right measures it back from the
  // right edge. For example, with X 100, Width 64 and dx 10, this gives 110 facing left and 154
  // facing right.
  int x = p.Facing == 0 ? p.X + dx : p.X + p.Width - dx;
  return SpawnEnemy(slot, type, x, p.Y + dy, p.Facing, group);
}

void SetupEnemy(int slot, const EnemySetup &setup) {
  if (!IsValidSlot(slot)) return;
  EnemySlot &e = EnemyTable[slot];
  e.FrameGraphic = setup.FrameGraphic;
  // A slot without a sheet is hidden here. Nothing in this function un-hides it when a later
  // set-up passes a sheet.
  if (setup.FrameGraphic == nullptr) e.Hidden = 1;
  e.Width = setup.Width;
  e.Height = setup.Height;
  e.BoxLeft = setup.Box.Left;
  e.BoxRight = setup.Box.Right;
  e.BoxTop = setup.Box.Top;
  e.BoxBottom = setup.Box.Bottom;
  e.Carried = (uint8_t)setup.Carried;
  e.HitPoints = setup.HitPoints;
  e.Flying = (uint8_t)setup.Flying;
  e.AttackPower = setup.AttackPower;
  SetEnemyReactions(slot, setup.ReactionPresetA);
  e.Pose = setup.Pose;
  e.DropPercent = setup.DropPercent;
  e.Frame = setup.Frame;
  // Moving State off 0 ends the first-frame set-up. UpdateEnemySlot only starts movement and
  // contact once State is no longer 0.
  e.State = setup.NextState;
  e.SolidBlock = (uint8_t)setup.SolidBlock;
  // Solid blocks are moved to update group 7, overriding the group given at spawn.
  if (setup.SolidBlock == 1) e.UpdateGroup = 7;
  // A slot that does not fly starts one pixel lower. Both the integer and the precise Y move, so
  // they stay in step.
  if (!e.Flying) {
    e.PreciseY = e.Y + 1;
    e.Y = e.Y + 1;
  }
  e.DrawFlashSheet = (uint8_t)setup.DrawFlashSheet;
  e.FlashGraphic = setup.FlashGraphic;
  e.Box2Left = setup.Box2.Left;
  e.Box2Right = setup.Box2.Right;
  e.Box2Top = setup.Box2.Top;
  e.Box2Bottom = setup.Box2.Bottom;
  SetEnemyReactionsB(slot, setup.ReactionPresetB);
  UpdateEnemyWater(slot, 1);
}

void SetEnemyState(int slot, int state) {
  if (!IsValidSlot(slot)) return;
  EnemyTable[slot].State = state;
  EnemyTable[slot].StateTimer = 0;
}

void FreeEnemy(int slot) {
  if (!IsValidSlot(slot)) return;
  EnemySlot &e = EnemyTable[slot];
  // FreeFlag 1 is what SpawnEnemy looks for, so the slot can be reused from here on.
  e.FreeFlag = 1;
  e.PreciseX = 0;
  e.PreciseY = 0;
  e.SpawnCell = 0;
  e.TypeId = 0;
  e.X = 0;
  e.Y = 0;
  // With Facing 0 the spawn-code step inside ResetEnemy does nothing, so a freed slot is not
  // shifted.
  e.Facing = 0;
  e.FrameGraphic = nullptr;
  ResetEnemy(slot);
}

void DeleteEnemy(int slot) {
  if (!IsValidSlot(slot)) return;
  EnemySlot &e = EnemyTable[slot];
  // A persistent slot is never freed here. It only gets State -1 and keeps its slot.
  if (e.Persistent) {
    e.State = -1;
    return;
  }
  e.HitPoints = 0;
  e.Pose = 0;
  if (e.TypeId == 5100 &&
      GetMediumAtBoxCentre(e.X, e.Y, e.BoxLeft, e.BoxRight, e.BoxTop, e.BoxBottom, 0, 0, 1) == 1009) {
    DischargeWaterChips((e.X + e.Width / 2) / 32, (e.Y + e.BoxTop + (e.BoxBottom - e.BoxTop) / 2) / 32);
  }
  FreeEnemy(slot);
}

void MarkEnemyForRemoval(int slot) {
  if (!IsValidSlot(slot)) return;
  // FreeFlag 2 keeps SpawnEnemy from reusing the slot, since it only takes FreeFlag 1.
  EnemyTable[slot].FreeFlag = 2;
}

int RemoveInEventPhase(int slot) {
  if (!IsValidSlot(slot)) return 0;
  EnemySlot &e = EnemyTable[slot];
  // Only in-use slots are removed, and only on event frames 1 and 49. Slots marked ActsInFreeze
  // survive events.
  if (e.FreeFlag != 0 || (EventCounter != 1 && EventCounter != 49) || e.ActsInFreeze) return 0;
  DeleteEnemy(slot);
  return 1;
}
