// The weapon platforms. Each is spawned by its weapon's invisible player
// shot, whose slot is the platform's Parent, and drags that shot along. A
// platform is removed (no hit points, no longer solid) when it meets the
// map, when carrying the player would push him into the map, when the
// weapon changes, or when its time or energy runs out; it leaves the table
// once wholly out of the view.
#include "enemy/weapon_platforms.h"
#include "enemy/gimmick_blocks.h"

#include "enemy/enemy_library.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "enemy/enemy_update.h"
#include "frame/registry.h"
#include "shots/shot_slot.h"
#include "stage/contact.h"
#include "stage/geometry.h"
#include "stage/player.h"

static PlayerRecordData &P = PlayerRecord;

// Sets up either platform: solid, flying, never respawned, riding above
// most of the play screen, with its two attached shots.
static void SetUpPlatform(int slot, int *sheet, int height, int left, int right, int startState, int shotA, int shotB,
                          int facingA, int facingB) {
  SetupEnemy(slot, {.FrameGraphic = sheet, .Width = 64, .Height = height, .Box = {left, right, 0, 16},
                    .NextState = startState, .SolidBlock = 1});
  EnemySlot &e = EnemyTable[slot];
  e.SpawnCell = -1;
  e.StopsAtThinFloors = 1;
  e.PlayerOnlyBlock = 1;
  e.TopOnly = 1;
  e.NoDespawn = 1;
  e.MovesInWorldStop = 1;
  e.DrawLayer = 30;
  FireEnemyShotDir(slot, shotA, 0, 0, facingA);
  FireEnemyShotDir(slot, shotB, 0, 0, facingB);
}

// The caller shot follows the platform, only while the Parent slot really
// holds a live caller of this kind (a platform placed any other way, or one
// whose caller is gone, drags nothing).
static void DragCaller(const EnemySlot &e, int callerKind) {
  if (e.Parent < 0 || e.Parent >= PlayerShotTableSize) return;
  ShotSlot &s = PlayerShotTable[e.Parent];
  if (s.FreeFlag != 0 || s.Kind != callerKind) return;
  s.PreciseX = e.X;
  s.PreciseY = e.Y;
}

static void RemovePlatform(EnemySlot &e) {
  e.HitPoints = 0;
  e.SolidBlock = 0;
}

static int TouchesMap(int slot) {
  const EnemySlot &e = EnemyTable[slot];
  EnemyBox b = EffectiveMainBox(e);
  return ClassifyMapContact(slot, e.X, e.Y, b.Left, b.Right, b.Top, b.Bottom, 0, 0);
}

// The player stands on the platform (his feet strip meets its box) and
// carrying him would push him into the map.
static bool WouldCrushRider(const EnemySlot &e) {
  EnemyBox b = EffectiveMainBox(e);
  int px = (int)P.X, py = (int)P.Y;
  bool standing = TestRectsOverlap(px + P.BoxLeft, py + P.BoxBottom, px + P.BoxRight, py + P.BoxBottom + 1,
                                   e.X + b.Left, e.Y + b.Top, e.X + b.Right, e.Y + b.Bottom) != 0;
  if (!standing) return false;
  return ClassifyMapContact(-1, (int)(P.X + e.SpeedX), (int)(P.Y + e.SpeedY), P.BoxLeft, P.BoxRight, P.BoxTop,
                            P.BoxBottom, 0, 0) == 1;
}

static bool WeaponChanging() { return P.WeaponIndex != P.AppliedWeapon; }

static void LeaveWhenOutOfView(EnemySlot &e, int left, int right) {
  if (right + Camera.X <= 0 || left + Camera.X >= 640 || e.Y + 2 * e.Height + Camera.Y <= 0 ||
      e.Y + Camera.Y >= 480) {
    e.FreeFlag = 2;
  }
}

int UpdateWeaponPlatform3900(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) {
    SetUpPlatform(slot, &GfxWeapon09, 32, 9, 55, 2, 130, 130, 0, 1);
  } else if (e.State == 2) {
    DragCaller(e, 9);
    AnimateEnemyLoop(slot, 4, 8, 0);
    e.StateTimer++;
    e.SpeedY = -0.5;
    if (e.StateTimer >= 151) BlinkEnemy(slot, e.StateTimer, 6, 3);
    if (e.StateTimer > 200 || TouchesMap(slot) == 1 || WouldCrushRider(e) || WeaponChanging()) RemovePlatform(e);
  }
  LeaveWhenOutOfView(e, e.X, e.X + e.Width);
  return 0;
}

static void AnimateBoard(EnemySlot &e) {
  e.Pose = (e.SubCounter / 8) % 4;
  e.SubCounter++;
}

static void BurnBoardEnergy(const EnemySlot &e) {
  if (e.StateTimer % 6 != 5 || P.Life <= 0) return;
  double &energy = WeaponTable[10].Energy;
  energy -= 0.333333;
  if (energy < 0.333333) energy = 0;
}

int UpdateWeaponPlatform3910(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) {
    SetUpPlatform(slot, &GfxWeapon10, 16, 1, 47, 1, 131, 132, e.Facing, e.Facing);
  } else if (e.State == 1) {
    AnimateBoard(e);
    e.StateTimer++;
    if (e.StateTimer > 65) {
      e.State = 2;
      e.StateTimer = 0;
    }
    int c = TouchesMap(slot);
    if (WeaponTable[10].Energy <= 0 || c == 1 || c == -1 || WeaponChanging()) RemovePlatform(e);
  } else if (e.State == 2) {
    AnimateBoard(e);
    DragCaller(e, 10);
    e.SpeedX += 0.2 * e.Facing - 0.2 * (1 - e.Facing);
    if (e.SpeedX > 6.0) e.SpeedX = 6.0;
    if (e.SpeedX < -6.0) e.SpeedX = -6.0;
    BurnBoardEnergy(e);
    e.StateTimer++;
    if (WeaponTable[10].Energy <= 0 || TouchesMap(slot) == 1 || WouldCrushRider(e) || WeaponChanging())
      RemovePlatform(e);
  }
  LeaveWhenOutOfView(e, e.X - e.Facing * e.Width, e.X + (2 - e.Facing) * e.Width);
  return 0;
}

// The stage gimmicks' entry for both weapon platforms.
int UpdateWeaponPlatform(int slot, int typeId) {
  return typeId == 3900 ? UpdateWeaponPlatform3900(slot) : UpdateWeaponPlatform3910(slot);
}
