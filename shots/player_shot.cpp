// The player-shot table: slots, the per-frame update and the helpers of the
// weapon behaviours.
#include "shots/player_shot.h"

#include <cmath>

#include "enemy/enemy_slot.h"
#include "frame/sound.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "shots/weapon_shots.h"
#include "stage/contact.h"
#include "stage/geometry.h"
#include "stage/movement.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

static ShotSlot *const T = PlayerShotTable;
static PlayerRecordData &P = PlayerRecord;

// ---- table ------------------------------------------------------------------

int CreatePlayerShot(int owner, int kind, int x, int y, int facing, int group) {
  // The lowest slot with FreeFlag 1 is taken. The result is -1 when every slot is live.
  for (int i = 0; i < PlayerShotTableSize; i++) {
    ShotSlot &s = T[i];
    if (s.FreeFlag != 1) continue;
    s.Kind = kind;
    s.X = x;
    s.Y = y;
    s.Direction = facing;
    s.Timer = 0;
    s.Phase = 0;
    s.FreeFlag = 0;
    s.Owner = owner;
    // The reset rebuilds PreciseX and PreciseY from the X and Y just written, and it sets
    // UpdateGroup to 5. The group must therefore be written after the reset, or it would be
    // overwritten.
    ResetPlayerShot(i);
    s.UpdateGroup = group;
    return i;
  }
  return -1;
}

// Everything back to its default but the position, direction, free flag,
// phase, kind, owner, the map and gravity switches and the box.
void ResetPlayerShot(int slot) {
  ShotSlot &s = T[slot];
  s.Alpha = 0;
  s.SpriteTable = nullptr;
  s.Variant = 0;
  s.ColourR = s.ColourG = s.ColourB = 1.0f;
  s.Damage = 0;
  s.Orientation = 0;
  s.DrawLayer = 15;
  s.Gravity = 0.65;
  s.Angle = 0;
  s.TiltA = s.TiltB = s.TiltC = 0;
  s.StaysOffScreen = s.MovesInWorldStop = s.Hidden = 0;
  s.BoxesUnmirrored = s.SpriteUnmirrored = s.PartialDraw = s.FullScreen = 0;
  s.StopsWorld = s.SpecialHit = 0;
  s.NoDeflect = s.Piercing = s.ErasesShots = 0;
  s.FacingReversed = s.KeepOnClear = s.Protected = s.TintOn = 0;
  s.Detonator = s.Frozen = s.HitOnce = s.Bounces = 0;
  s.DrawKind = 0;
  s.BlendMode = 0;
  // Copies the integer position, so X and Y must be set before the reset.
  s.PreciseX = s.X;
  s.PreciseY = s.Y;
  s.SpeedX = s.SpeedY = 0;
  s.DrawOffsetX = s.DrawOffsetY = s.CollisionMode = 0;
  s.HitGroup = 0;
  s.UpdateGroup = 5;
  s.Frame = s.Row = s.Timer = 0;
  s.HistoryIndex = 0;
  for (int k = 0; k < 20; k++) {
    s.HistoryX[k] = s.HistoryY[k] = 0;
    s.HistoryOffsetX[k] = s.HistoryOffsetY[k] = 0;
    s.HistoryFrame[k] = s.HistoryPose[k] = s.HistoryFacing[k] = 0;
  }
}

// ---- the update ---------------------------------------------------------------

static int IsBlockedAt(int slot, int x, int y) {
  const ShotSlot &s = T[slot];
  // The box is narrowed by one pixel on each side horizontally for map tests.
  int c = ClassifyMapContact(slot, x, y, s.BoxLeft + 1, s.BoxRight - 1, s.BoxTop, s.BoxBottom,
                             ContactTablePlayerShot, 0);
  return IsBlockingContact(c);
}

// Horizontal pixel steps: the whole move first, backing off one pixel at a
// time; 1 when a free position was found (nx then holds it).
static int StepShotX(int slot, double *nx) {
  const ShotSlot &s = T[slot];
  if (s.SpeedX > 0) {
    // nx holds the full target position. j = 0 tries the whole move first, and each further j
    // backs one pixel toward the start. For example, with PreciseX 10 and SpeedX 3.5, the column
    // tests run 13, 12, 11 and 10. If 11 is the first free column, nx becomes 11.5.
    for (int j = 0; j < s.SpeedX; j++) {
      if (!IsBlockedAt(slot, (int)*nx - j, s.Y)) {
        *nx -= j;
        return 1;
      }
    }
  } else if (s.SpeedX < 0) {
    // Moving left, subtracting a negative j moves the test back to the right, toward the start.
    for (int j = 0; j > s.SpeedX; j--) {
      if (!IsBlockedAt(slot, (int)*nx - j, s.Y)) {
        *nx -= j;
        return 1;
      }
    }
  }
  // A return of 0, whether from zero speed or a fully blocked path, makes MovePlayerShot keep X
  // and clear SpeedX.
  return 0;
}

static int StepShotY(int slot, int oldX, int oldY, double *ny) {
  ShotSlot &s = T[slot];
  if (s.SpeedY > 0) {
    for (int j = 0; j < s.SpeedY; j++) {
      // Vertical tests use the old column, so the vertical result does not depend on the
      // horizontal one.
      if (IsBlockedAt(slot, oldX, (int)*ny - j)) continue;
      *ny -= j;
      // A shot that has gravity and stands on a blocked pixel below its old position counts as
      // landed. It keeps its Y, and its vertical speed is cleared.
      int resting = !s.NoGravity && IsBlockedAt(slot, oldX, oldY + 1);
      if (!resting) return 1;
      break;
    }
    // This point is reached both on landing and when no free height was found.
    s.InAir = 0;
    return 0;
  }
  if (s.SpeedY < 0) {
    for (int j = 0; j > s.SpeedY; j--) {
      if (!IsBlockedAt(slot, oldX, (int)*ny - j)) {
        *ny -= j;
        return 1;
      }
    }
    // A rise blocked all the way leaves Y unchanged, and MovePlayerShot clears SpeedY. InAir is
    // not changed here.
    return 0;
  }
  *ny = s.PreciseY;
  return 1;
}

static void MovePlayerShot(int slot) {
  ShotSlot &s = T[slot];
  double nx = s.PreciseX + s.SpeedX, ny = s.PreciseY + s.SpeedY;
  // Without map collision, both axes take the full move with no tests.
  if (!s.MapCollision) {
    s.PreciseX = nx;
    s.X = (int)nx;
    s.PreciseY = ny;
    s.Y = (int)ny;
    return;
  }
  int oldX = s.X, oldY = s.Y;
  int movedX = StepShotX(slot, &nx);
  int movedY = StepShotY(slot, oldX, oldY, &ny);
  if (movedX) {
    s.PreciseX = nx;
    s.X = (int)nx;
  } else {
    s.SpeedX = 0;
  }
  if (movedY) {
    s.PreciseY = ny;
    s.Y = (int)ny;
    s.InAir = 1;
  } else {
    s.SpeedY = 0;
  }
}

int UpdatePlayerShot(int slot, int kind, int a, int b) {
  ShotSlot &s = T[slot];
  // On event counts 1 and 49, every started shot is freed unless it is Protected. Protected shots
  // skip their whole update that frame.
  if (s.FreeFlag == 0 && s.Phase != 0 && (EventCounter == 1 || EventCounter == 49)) {
    if (!s.Protected) {
      s.Timer = 0;
      s.FreeFlag = 2;
    }
    return 0;
  }
  int offScreenRule = 1;
  // While FreezeState is 2, unstarted shots still run their set-up and skip the off-screen rule.
  // Started shots stop updating, except kinds 6 and 7.
  if (P.FreezeState == 2) {
    if (s.Phase == 0) {
      offScreenRule = 0;
    } else if (kind != 6 && kind != 7) {
      return 0;
    }
  }
  // The off-screen removal only applies after the set-up phase, and only to shots without
  // StaysOffScreen.
  if (offScreenRule && s.Phase != 0 && !s.StaysOffScreen && IsPlayerShotOffScreen(slot)) {
    s.FreeFlag = 2;
    s.Timer = 0;
    return 0;
  }
  RunPlayerShotBehaviour(slot, kind, a, b);
  if (!s.NoGravity) {
    s.SpeedY += s.Gravity;
    if (s.SpeedY > 18) s.SpeedY = 18;
    s.InAir = 1;
  }
  // The water test uses the position before this frame's move.
  CheckPlayerShotWater(slot, 0);
  MovePlayerShot(slot);
  s.Timer++;
  return 0;
}

void UpdatePlayerShotsClearing() {
  // During this pass, EventCounter is 1000, which is neither 1 nor 49, so the event removal does
  // not fire. Behaviours that read the counter see it as positive. It is reset to 0 afterwards,
  // not to its earlier value.
  EventCounter = 1000;
  for (int i = 0; i < PlayerShotTableSize; i++) {
    if (T[i].FreeFlag == 0) UpdatePlayerShot(i, T[i].Kind, 0, 0);
  }
  EventCounter = 0;
}

// ---- placement and motion ---------------------------------------------------

void InitPlayerShot(int slot, const ShotInit &init) {
  ShotSlot &s = T[slot];
  s.SpeedX = ApplyFacingSign(init.Vx, s.Direction);
  FillShotSetup(s, init);
  // Centred 1 takes the creation point as the centre and subtracts half of the initial size.
  if (init.Centred == 1) {
    s.X -= init.Width / 2;
    s.Y -= init.Height / 2;
  }
  SyncPlayerShotPrecise(slot);
  // Silent 1 suppresses the splash when a shot starts in water.
  CheckPlayerShotWater(slot, 1);
  s.Hidden = 0;
}

void InitPlayerShotAtPlayer(int slot, const PlayerShotAtPlayerInit &init) {
  ShotSlot &s = T[slot];
  s.Direction = init.Facing;
  s.SpeedX = ApplyFacingSign(init.Vx, init.Facing);
  FillShotSetup(s, ShotInitOf(init));
  // Placement 2 keeps the creation position. The other placements measure from the player.
  if (init.Placement != 2) {
    // Facing 1 measures Dx in from the player's right edge, and facing 0 measures it from the
    // left. For example, with Width 32 and Dx 8, X is P.X + 24 when facing right and P.X + 8 when
    // facing left.
    s.X = (P.Width - init.Dx) * init.Facing + (1 - init.Facing) * init.Dx + (int)P.X;
    // When the player is upside down, Dy is measured up from the player's bottom.
    s.Y = (int)P.Y + (P.UpsideDown ? P.Height - init.Dy : init.Dy);
    if (init.Placement == 1) {
      s.X -= init.Width / 2;
      s.Y -= init.Height / 2;
    }
  }
  SyncPlayerShotPrecise(slot);
  CheckPlayerShotWater(slot, 1);
  s.Hidden = 0;
}

void PlacePlayerShotAtPlayer(int slot, int centred, int dx, int dy) {
  ShotSlot &s = T[slot];
  s.X = (int)P.X;
  s.Y = (int)P.Y;
  s.Direction = P.Facing;
  if (centred == 1) {
    // 2 * Facing - 1 turns facing 1 or 0 into +1 or -1 for dx. The shot is then centred on the
    // player's horizontal centre and on the middle of the hit box.
    s.X = dx * (2 * P.Facing - 1) + (int)P.X + P.Width / 2 - s.Width / 2;
    s.Y = (P.BoxBottom - P.BoxTop) / 2 + (int)P.Y + P.BoxTop + dy - s.Height / 2;
  }
  SyncPlayerShotPrecise(slot);
}

void PlacePlayerShotAtViewOrigin(int slot) {
  ShotSlot &s = T[slot];
  // Negating the camera puts the shot at the screen's top-left corner, whose screen coordinate is
  // 0.
  s.X = (int)(-Camera.X);
  s.Y = -Camera.Y;
  s.PreciseX = s.X;
  s.PreciseY = s.Y;
}

int SpawnChildShot(int parent, int kind, int dx, int dy, int group) {
  const ShotSlot &p = T[parent];
  int dir = p.Direction;
  // Uses the same mirrored offset as the at-player placement, but from the parent's width and
  // direction. The child is created with the parent's slot index as owner.
  int x = (p.Width - dx) * dir + (1 - dir) * dx + p.X;
  return CreatePlayerShot(parent, kind, x, p.Y + dy, dir, group);
}

int SpawnPolarChildShot(int parent, int kind, int dx, int dy, float angle, float radius, int group) {
  const ShotSlot &p = T[parent];
  int dir = p.Direction;
  int x = CalcPolarComponent(0, angle, radius) + (p.Width - dx) * dir + (1 - dir) * dx + p.X;
  int y = CalcPolarComponent(1, angle, radius) + p.Y + dy;
  int child = CreatePlayerShot(parent, kind, x, y, dir, group);
  if (child == -1) return -1;
  ShotSlot &c = T[child];
  // The child keeps its start point in CellWidth and CellHeight, together with the angle and
  // radius. Its owner is replaced by the parent's owner, and it starts hidden.
  c.CellWidth = x;
  c.CellHeight = y;
  c.Angle = angle;
  c.OrbitRadius = radius;
  c.Owner = p.Owner;
  c.Hidden = 1;
  return child;
}

void SetPlayerShotSpeedX(int slot, double speed) { T[slot].SpeedX = ApplyFacingSign(speed, T[slot].Direction); }
void SetPlayerShotSpeedY(int slot, double speed) { T[slot].SpeedY = speed; }

// The cosine and the sine rounded to float. Kept apart: merged into one
// sincos call the compiler dropped the rounding.
[[gnu::noinline]] static float FloatCos(float angle) { return (float)std::cos((double)angle); }
[[gnu::noinline]] static float FloatSin(float angle) { return (float)std::sin((double)angle); }

void AimPlayerShotAt(int slot, double speed, int x, int y) {
  ShotSlot &s = T[slot];
  // Aims from the shot's centre. A target straight below gives angle pi/2, which means no
  // horizontal speed.
  s.Angle = (float)std::atan2((double)(y - s.Height / 2 - s.Y), (double)(x - s.Width / 2 - s.X));
  float c = FloatCos(s.Angle);
  float n = FloatSin(s.Angle);
  s.SpeedX = c * speed;
  s.SpeedY = n * speed;
}

void AimPlayerShotAtEnemy(int slot, double speed, int enemySlot, int dx, int dy) {
  const EnemySlot &e = EnemyTable[enemySlot];
  int l = e.BoxLeft, r = e.BoxRight, t = e.BoxTop, b = e.BoxBottom;
  // The second box replaces the first only when both its right and bottom edges are nonzero.
  if (e.Box2Right != 0 && e.Box2Bottom != 0) {
    l = e.Box2Left;
    r = e.Box2Right;
    t = e.Box2Top;
    b = e.Box2Bottom;
  }
  AimPlayerShotAt(slot, speed, (r - l) / 2 + e.X + l + dx, (b - t) / 2 + e.Y + t + dy);
}

void SyncPlayerShotPreciseX(int slot) { T[slot].PreciseX = T[slot].X; }
void SyncPlayerShotPreciseY(int slot) { T[slot].PreciseY = T[slot].Y; }
void SyncPlayerShotPrecise(int slot) {
  SyncPlayerShotPreciseX(slot);
  SyncPlayerShotPreciseY(slot);
}

void SetPlayerShotPhase(int slot, int phase) {
  T[slot].Phase = phase;
  T[slot].Timer = 0;
}

void SetPlayerShotCell(int slot, int row, int column) {
  T[slot].Row = row;
  T[slot].Frame = column;
}

void SetPlayerShotPingPongFrame(int slot, int n, int delay) {
  T[slot].Frame = CalcPingPongFrame(n, delay, T[slot].Timer);
}

void SetPlayerShotBlend(int slot, int drawKind, int blend, float alpha) {
  T[slot].DrawKind = drawKind;
  T[slot].BlendMode = blend;
  T[slot].Alpha = alpha;
}

void SetPlayerShotRotatedDraw(int slot, int drawKind, int blend, float alpha, float angle) {
  SetPlayerShotBlend(slot, drawKind, blend, alpha);
  T[slot].Angle = angle;
}

void SetPlayerShotStretchedDraw(int slot, int drawKind, int blend, float alpha, int cellWidth, int cellHeight) {
  SetPlayerShotBlend(slot, drawKind, blend, alpha);
  T[slot].CellWidth = cellWidth;
  T[slot].CellHeight = cellHeight;
}

void BlinkPlayerShot(int slot, int t, int period, int on) {
  T[slot].Hidden = (uint8_t)TestPhaseBelow(0, t, period, on);
}

void SpawnEffectAtPlayerShot(int slot, int effectKind, int count) {
  const ShotSlot &s = T[slot];
  SpawnEffect(effectKind, count, s.X + s.Width / 2, s.Y + s.Height / 2, s.Direction);
}

// ---- tests ------------------------------------------------------------------

int TestPlayerShotsOverlap(int a, int b) {
  // Returns b on overlap. It returns -1 for self, for a slot that is not live, or when there is no
  // overlap.
  if (T[b].FreeFlag != 0 || b == a) return -1;
  return TestShotBoxesOverlap(T[a], T[b]) ? b : -1;
}

int TestPlayerShotHitsEnemyShot(int slot, int enemyShot) {
  if (EnemyShotTable[enemyShot].FreeFlag != 0) return -1;
  return TestShotBoxesOverlap(T[slot], EnemyShotTable[enemyShot]) ? enemyShot : -1;
}

int TestPlayerShotHitsEnemy(int slot, int enemySlot) {
  const EnemySlot &e = EnemyTable[enemySlot];
  // A slot that is not live gives 0 here, not -1.
  if (e.FreeFlag != 0) return 0;
  const ShotSlot &s = T[slot];
  return TestRectsOverlap(s.X + s.BoxLeft, s.Y + s.BoxTop, s.X + s.BoxRight, s.Y + s.BoxBottom, e.X + e.BoxLeft,
                          e.Y + e.BoxTop, e.X + e.BoxRight, e.Y + e.BoxBottom);
}

int TestPlayerShotTouchesPlayer(int slot) {
  const ShotSlot &s = T[slot];
  return TestPlayerOverlap(s.X + s.BoxLeft, s.Y + s.BoxTop, s.X + s.BoxRight, s.Y + s.BoxBottom);
}

int TestPointInPlayerShot(int slot, int x, int y) {
  const ShotSlot &s = T[slot];
  // The point is tested as a rectangle of zero size.
  return TestRectsOverlap(s.X + s.BoxLeft, s.Y + s.BoxTop, s.X + s.BoxRight, s.Y + s.BoxBottom, x, y, x, y);
}

int IsOtherPlayerShotOfKind(int self, int kind) {
  for (int i = 0; i < PlayerShotTableSize; i++) {
    if (i != self && T[i].FreeFlag == 0 && T[i].Kind == kind) return 1;
  }
  return 0;
}

int IsPlayerShotOffScreen(int slot) { return IsShotSlotOffScreen(T[slot]); }

// Shot kind 11's reactions decide whether an enemy may be aimed at.
static int AllowsTargeting(const EnemySlot &e) {
  int a = e.ReactionsA[11], b = e.ReactionsB[11];
  // When b is -1000, targeting is refused if a is 1000, or if a is -1000 on any TypeId other than
  // 12500. Otherwise, it is refused only when a and b are both 1000.
  if (b == -1000) return !(a == 1000 || (a == -1000 && e.TypeId != 12500));
  return !(a == 1000 && b == 1000);
}

static int IsTargetCandidate(const EnemySlot &e) {
  if (e.FreeFlag != 0 || e.State == 0 || e.HitPoints <= 0 || e.AttackPower == 0) return 0;
  // Uses strict comparisons, so an enemy whose right edge sits exactly at screen x 0 still counts
  // as on screen.
  if (e.X + e.Width + Camera.X < 0 || e.X + Camera.X >= 640) return 0;
  if (e.Y + e.Height + Camera.Y < 0 || e.Y + Camera.Y >= 480) return 0;
  return AllowsTargeting(e);
}

int FindNearestTarget(int slot) {
  // With no target possible, the function returns 0 and leaves Owner unchanged.
  if (EventCounter > 0 || P.InputLocked == 1 || P.PlayerHold != 0 || P.Life < 1) return 0;
  int px = (int)(P.X + P.Width / 2);
  int py = (int)(P.Y + P.BoxTop + (P.BoxBottom - P.BoxTop) / 2);
  int best = -1;
  double bestDistance = 0;
  for (int i = 0; i < EnemyTableSize; i++) {
    const EnemySlot &e = EnemyTable[i];
    if (!IsTargetCandidate(e)) continue;
    double d = CalcDistance(px, py, e.X + e.Width / 2, e.Y + e.BoxTop + (e.BoxBottom - e.BoxTop) / 2);
    // Because of <=, ties go to the later slot.
    if (best == -1 || d <= bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  if (best == -1) return 0;
  // The chosen enemy's slot index is stored in the shot's Owner.
  T[slot].Owner = best;
  return 1;
}

// ---- water ------------------------------------------------------------------

void CheckPlayerShotWater(int slot, int silent) {
  UpdateShotSlotWater(T[slot], slot, silent, SpawnPlayerShotSplash);
}

void SpawnPlayerShotSplash(int slot, double vy, int entering, int silent) {
  // Silent 1 spawns neither the splash effect nor the sound.
  if (silent == 1) return;
  SpawnShotSlotSplashEffect(T[slot], vy, entering);
  PlaySoundAtPlayerShot(StageSound("water.wav"), slot, -1.0f, -1);
}
