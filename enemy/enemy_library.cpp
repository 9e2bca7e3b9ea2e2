// The enemy library.
#include "enemy/enemy_library.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "enemy/enemy_slot.h"
#include "frame/random.h"
#include "shots/shot_slot.h"
#include "shots/shot_spawn.h"
#include "stage/contact.h"
#include "stage/geometry.h"
#include "stage/item.h"
#include "stage/stage_globals.h"
#include "stage/movement.h"
#include "stage/player.h"

// Read-only alias of the player record used by every player test below.
static const PlayerRecordData &P = PlayerRecord;

// Every public operation starts with this check, so slots outside the table are ignored.
static bool IsValidSlot(int slot) { return slot >= 0 && slot < EnemyTableSize; }

// The horizontal box mirrored by facing (top and bottom raw).
static void MirroredBox(const EnemySlot &e, int *left, int *right) {
  *left = e.BoxLeft;
  *right = e.BoxRight;
  // Only facing 1 mirrors, and only when the slot's boxes are not marked unmirrored.
  if (e.Facing == 1 && !e.BoxesUnmirrored) {
    *left = e.Width - e.BoxRight;
    *right = e.Width - e.BoxLeft;
  }
}

// Classifies the map contact of the slot's facing-mirrored box placed at (x, y) rather than at the
// slot's position.
static int Probe(int slot, int x, int y) {
  const EnemySlot &e = EnemyTable[slot];
  int left, right;
  MirroredBox(e, &left, &right);
  return ClassifyMapContact(slot, x, y, left, right, e.BoxTop, e.BoxBottom, 0, 0);
}

// ---- player and slot tests ---------------------------------------------------

int TestPlayerContactMargins(int slot, int left, int right, int top, int bottom) {
  // The margins push each side of the raw, unmirrored box outward; negative values shrink it. With
  // margin 4, a box 10..30 tests 6..34.
  if (!IsValidSlot(slot)) return 0;
  const EnemySlot &e = EnemyTable[slot];
  return TestPlayerOverlap(e.X + e.BoxLeft - left, e.Y + e.BoxTop - top, e.X + e.BoxRight + right,
                           e.Y + e.BoxBottom + bottom);
}

int TestPlayerContact(int slot) { return TestPlayerContactMargins(slot, 0, 0, 0, 0); }
int TestPlayerContactMargin(int slot, int margin) {
  return TestPlayerContactMargins(slot, margin, margin, margin, margin);
}

// The raw box is used here as well, not the mirrored one.
int TestPlayerInsideBox(int slot) {
  if (!IsValidSlot(slot)) return 0;
  const EnemySlot &e = EnemyTable[slot];
  return IsPlayerInsideRect(e.X + e.BoxLeft, e.Y + e.BoxTop, e.X + e.BoxRight, e.Y + e.BoxBottom);
}

int IsPointInEnemyBox(int slot, int x, int y) {
  if (!IsValidSlot(slot)) return 0;
  const EnemySlot &e = EnemyTable[slot];
  // The comparisons are strict, so a point on an edge is outside.
  return x > e.X + e.BoxLeft && x < e.X + e.BoxRight && y > e.Y + e.BoxTop && y < e.Y + e.BoxBottom;
}

static double PlayerCentreX() { return P.X + P.Width / 2; }

// Facing 0 counts as facing the player when the player's centre is left of the slot's centre, and
// facing 1 when it is right. Equal centres and any other facing give 0.
int IsFacingPlayer(int slot) {
  if (!IsValidSlot(slot)) return 0;
  const EnemySlot &e = EnemyTable[slot];
  double centre = e.X + e.Width / 2;
  if (e.Facing == 0) return centre > PlayerCentreX();
  if (e.Facing == 1) return centre < PlayerCentreX();
  return 0;
}

int IsLevelWithPlayer(int slot) {
  if (!IsValidSlot(slot)) return 0;
  const EnemySlot &e = EnemyTable[slot];
  // Only an exact match counts. An upside-down slot compares box tops; any other slot compares box
  // bottoms.
  if (e.Orientation == 2) return e.Y + e.BoxTop == P.Y + P.BoxTop;
  return e.Y + e.BoxBottom == P.Y + P.BoxBottom;
}

int GetPlayerDistanceX(int slot) {
  if (!IsValidSlot(slot)) return 0;
  const EnemySlot &e = EnemyTable[slot];
  // Works out the absolute gap between the slot's sprite centre and the player's centre, using the
  // player's X truncated to an int.
  return std::abs(e.X + e.Width / 2 - P.Width / 2 - (int)P.X);
}

int TestEnemyOverlap(int slot, int other) {
  // Returns -1 for an invalid slot, for itself and for a freed other. The calling slot's own free
  // flag is not checked.
  if (!IsValidSlot(slot) || !IsValidSlot(other) || other == slot) return -1;
  const EnemySlot &a = EnemyTable[slot];
  const EnemySlot &b = EnemyTable[other];
  if (b.FreeFlag != 0) return -1;
  int hit = TestRectsOverlap(a.X + a.BoxLeft, a.Y + a.BoxTop, a.X + a.BoxRight, a.Y + a.BoxBottom,
                             b.X + b.BoxLeft, b.Y + b.BoxTop, b.X + b.BoxRight, b.Y + b.BoxBottom);
  return hit ? other : -1;
}

// The box is given relative to the slot's sprite centre. Centre (100, 50) with left -8 and right 8
// tests x 92..108 against the shot's own box.
int TestEnemyShotOverlap(int slot, int shot, int left, int right, int top, int bottom) {
  if (!IsValidSlot(slot) || shot < 0 || shot >= EnemyShotTableSize) return -1;
  const EnemySlot &e = EnemyTable[slot];
  const ShotSlot &s = EnemyShotTable[shot];
  if (s.FreeFlag != 0) return -1;
  int cx = e.X + e.Width / 2, cy = e.Y + e.Height / 2;
  int hit = TestRectsOverlap(cx + left, cy + top, cx + right, cy + bottom, s.X + s.BoxLeft, s.Y + s.BoxTop,
                             s.X + s.BoxRight, s.Y + s.BoxBottom);
  return hit ? shot : -1;
}

int IsEnemyBoxOnScreen(int slot) {
  if (!IsValidSlot(slot)) return 0;
  const EnemySlot &e = EnemyTable[slot];
  // A freed slot is never on screen, whatever its box.
  if (e.FreeFlag != 0) return 0;
  return IsBoxOnScreen(e.X + e.BoxLeft, e.X + e.BoxRight, e.Y + e.BoxTop, e.Y + e.BoxBottom);
}

int IsEnemyOffScreen(int slot) {
  if (!IsValidSlot(slot)) return 0;
  const EnemySlot &e = EnemyTable[slot];
  // The whole sprite must be outside the 640 by 480 view after the camera shift. Touching an edge
  // already counts as off; freed slots are not checked.
  return e.X + e.Width + Camera.X <= 0 || e.X + Camera.X >= 640 || e.Y + e.Height + Camera.Y <= 0 ||
         e.Y + Camera.Y >= 480;
}

// ---- facing, speed and position ---------------------------------------------

void FacePlayer(int slot) {
  if (!IsValidSlot(slot)) return;
  EnemySlot &e = EnemyTable[slot];
  // When the centres are equal the slot faces 1.
  e.Facing = (double)(e.X + e.Width / 2) <= PlayerCentreX() ? 1 : 0;
}

void FlipEnemyFacing(int slot) {
  if (IsValidSlot(slot)) EnemyTable[slot].Facing = 1 - EnemyTable[slot].Facing;
}

void SetEnemySpeedX(int slot, double speed) {
  if (IsValidSlot(slot)) EnemyTable[slot].SpeedX = ApplyFacingSign(speed, EnemyTable[slot].Facing);
}

void SetEnemySpeedY(int slot, double speed) {
  if (IsValidSlot(slot)) EnemyTable[slot].SpeedY = speed;
}

void StopEnemy(int slot) {
  if (!IsValidSlot(slot)) return;
  EnemyTable[slot].SpeedX = 0;
  EnemyTable[slot].SpeedY = 0;
}

int StopAtScreenEdge(int slot) {
  if (!IsValidSlot(slot)) return 0;
  EnemySlot &e = EnemyTable[slot];
  // Horizontal speed stops only at the edge the slot faces: the left edge for facing 0, the right
  // edge otherwise. The result says whether the slot is grounded.
  if ((e.Facing == 0 && e.X + Camera.X <= 0) || (e.Facing != 0 && e.X + Camera.X >= 640 - e.Width)) e.SpeedX = 0;
  return e.Airborne == 0;
}

void SyncEnemyX(int slot) {
  // Resets the precise position to the integer one and drops any fraction. This is needed after X
  // is written directly, because MoveEnemy advances from the precise value.
  if (IsValidSlot(slot)) EnemyTable[slot].PreciseX = EnemyTable[slot].X;
}

void SyncEnemyY(int slot) {
  if (IsValidSlot(slot)) EnemyTable[slot].PreciseY = EnemyTable[slot].Y;
}

void SyncEnemyPos(int slot) {
  SyncEnemyX(slot);
  SyncEnemyY(slot);
}

void CentreEnemyOnPosition(int slot) {
  if (!IsValidSlot(slot)) return;
  EnemySlot &e = EnemyTable[slot];
  // Takes the current position as the centre point. A second call shifts the slot by half its size
  // again.
  e.X -= e.Width / 2;
  e.Y -= e.Height / 2;
  SyncEnemyPos(slot);
}

void SetEnemyMoveFlags(int slot, int carried, int flying) {
  if (!IsValidSlot(slot)) return;
  EnemyTable[slot].Carried = (uint8_t)carried;
  EnemyTable[slot].Flying = (uint8_t)flying;
}

void SetEnemyOrientation(int slot) {
  // Follows the player: 2 while the player is upside down, else 1.
  if (IsValidSlot(slot)) EnemyTable[slot].Orientation = P.UpsideDown ? 2 : 1;
}

void KnockBackPlayer(int slot, double distance) {
  if (IsValidSlot(slot)) PushPlayerAside(distance, EnemyTable[slot].Facing);
}

// Keeps the spawn cell modulo 10000. A freed or invalid slot gives 0.
int GetSpawnCellColumn(int slot) { return IsValidSlot(slot) ? EnemyTable[slot].SpawnCell % 10000 : 0; }

// ---- aiming ------------------------------------------------------------------

// The compiler may fold a double result rounded to float and widened again
// (it merges the cosine and sine into one double call); the store through a
// volatile keeps the rounding that the aim depends on.
static float RoundToFloat(double value) {
  volatile float rounded = (float)value;
  return rounded;
}

void SetEnemyVelocityAngle(int slot, float angle, double speed) {
  if (!IsValidSlot(slot)) return;
  EnemySlot &e = EnemyTable[slot];
  // The cosine and sine are each rounded to float before being multiplied by the double speed.
  float c = RoundToFloat(std::cos((double)angle));
  float s = RoundToFloat(std::sin((double)angle));
  e.SpeedX = c * speed;
  e.SpeedY = s * speed;
}

// Aims from the sprite centre at (tx, ty); returns the angle used.
static float AimFromCentre(int slot, double speed, double tx, double ty) {
  const EnemySlot &e = EnemyTable[slot];
  // The aim starts from the sprite centre, and the angle itself is rounded to float.
  float angle = RoundToFloat(std::atan2(ty - (e.Y + e.Height / 2), tx - (e.X + e.Width / 2)));
  SetEnemyVelocityAngle(slot, angle, speed);
  return angle;
}

void AimAtPlayer(int slot, double speed, int dx, int dy) {
  if (!IsValidSlot(slot)) return;
  double tx = P.X + P.Width / 2 + dx;
  // Targets the player's horizontal sprite centre and the vertical centre of the player's box,
  // plus the given offsets.
  double ty = P.Y + P.BoxTop + (P.BoxBottom - P.BoxTop) / 2 + dy;
  AimFromCentre(slot, speed, tx, ty);
}

void AimAtEnemy(int slot, int other, double speed) {
  if (!IsValidSlot(slot) || !IsValidSlot(other)) return;
  const EnemySlot &o = EnemyTable[other];
  // Uses the same target point on the other slot: horizontal sprite centre and vertical box
  // centre.
  AimFromCentre(slot, speed, o.X + o.Width / 2, o.Y + o.BoxTop + (o.BoxBottom - o.BoxTop) / 2);
}

void AimAtPoint(int slot, double speed, int x, int y, int keep) {
  if (!IsValidSlot(slot)) return;
  float angle = AimFromCentre(slot, speed, x, y);
  // Only keep 1 stores the angle on the slot.
  if (keep == 1) EnemyTable[slot].Angle = angle;
}

// ---- map probes --------------------------------------------------------------

int IsClearAhead(int slot, double distance) {
  if (!IsValidSlot(slot)) return 0;
  const EnemySlot &e = EnemyTable[slot];
  // The distance is signed by facing and truncated to whole pixels before probing.
  int step = (int)ApplyFacingSign(distance, e.Facing);
  return !IsBlockingContact(Probe(slot, e.X + step, e.Y));
}

double GetFreeStepX(int slot) {
  if (!IsValidSlot(slot)) return 0;
  const EnemySlot &e = EnemyTable[slot];
  int full = (int)e.SpeedX;
  // Tries the full step, then one pixel shorter each time, and keeps the fraction. With SpeedX 3.5
  // it probes X+3, X+2, X+1, X. If X+3 is blocked and X+2 is clear, it returns 2.5. If every
  // position is blocked, it returns 0.
  if (e.SpeedX > 0) {
    for (int i = 0; i < e.SpeedX; i++) {
      if (!IsBlockingContact(Probe(slot, e.X + full - i, e.Y))) return e.SpeedX - i;
    }
  } else if (e.SpeedX < 0) {
    // A negative step mirrors this. With SpeedX -3.5, a clear X-2 gives -2.5.
    for (int i = 0; i > e.SpeedX; i--) {
      if (!IsBlockingContact(Probe(slot, e.X + full - i, e.Y))) return e.SpeedX - i;
    }
  }
  return 0;
}

int LimitClimbToLadder(int slot) {
  if (!IsValidSlot(slot)) return 0;
  EnemySlot &e = EnemyTable[slot];
  int left, right;
  MirroredBox(e, &left, &right);
  int full = (int)e.SpeedY;
  int step = e.SpeedY > 0 ? 1 : -1;
  // The whole step is searched for attribute 3 first, and only then for attribute 4. SpeedY 2.5
  // tests Y+2, Y+1, Y; a match at Y+1 trims it to 1.5.
  for (int wanted : {3, 4}) {
    for (int i = 0; e.SpeedY != 0 && (step > 0 ? i < e.SpeedY : i > e.SpeedY); i += step) {
      if (GetAttributeAtBoxCentre(e.X, e.Y + full - i, left, right, e.BoxTop, e.BoxBottom) == wanted) {
        e.SpeedY -= i;
        return 1;
      }
    }
  }
  // With no match, or with zero speed, vertical speed is cleared and 0 is returned.
  e.SpeedY = 0;
  return 0;
}

// ---- animation, pose and drawing ---------------------------------------------

void AnimateEnemyPingPong(int slot, int frames, int ticks, int base) {
  // All three animation setters pick the frame from the slot's StateTimer, added to base.
  if (IsValidSlot(slot)) EnemyTable[slot].Frame = base + CalcPingPongFrame(frames, ticks, EnemyTable[slot].StateTimer);
}

void AnimateEnemyLoop(int slot, int frames, int ticks, int base) {
  if (IsValidSlot(slot)) EnemyTable[slot].Frame = base + CalcLoopFrame(frames, ticks, EnemyTable[slot].StateTimer);
}

void AnimateEnemyReverse(int slot, int frames, int ticks, int base) {
  if (IsValidSlot(slot)) {
    EnemyTable[slot].Frame = base + CalcReverseLoopFrame(frames, ticks, EnemyTable[slot].StateTimer);
  }
}

void SetEnemyPose(int slot, int pose, int frame) {
  if (!IsValidSlot(slot)) return;
  EnemyTable[slot].Pose = pose;
  EnemyTable[slot].Frame = frame;
}

void SetEnemyPoseOffset(int slot, int pose, int frame, int dx, int dy) {
  if (!IsValidSlot(slot)) return;
  SetEnemyPose(slot, pose, frame);
  // The offsets are kept until set again.
  EnemyTable[slot].ExtraOffsetX = dx;
  EnemyTable[slot].ExtraOffsetY = dy;
}

void SetEnemyEffectOffset(int slot, int x, int y) {
  if (!IsValidSlot(slot)) return;
  EnemyTable[slot].SparkOffsetX = x;
  EnemyTable[slot].SparkOffsetY = y;
}

void SetEnemyBlend(int slot, int drawMode, int blendMode, float param) {
  if (!IsValidSlot(slot)) return;
  EnemyTable[slot].DrawMode = drawMode;
  EnemyTable[slot].BlendMode = blendMode;
  EnemyTable[slot].BlendParam = param;
}

void SetEnemyBlendStretch(int slot, int drawMode, int blendMode, float param, int width, int height) {
  if (!IsValidSlot(slot)) return;
  SetEnemyBlend(slot, drawMode, blendMode, param);
  EnemyTable[slot].StretchWidth = width;
  EnemyTable[slot].StretchHeight = height;
}

void SetEnemyTint(int slot, int on, float r, float g, float b) {
  if (!IsValidSlot(slot)) return;
  EnemySlot &e = EnemyTable[slot];
  e.TintOn = (uint8_t)on;
  e.TintR = r;
  e.TintG = g;
  e.TintB = b;
}

void BlinkEnemy(int slot, int timer, int period, int onCount) {
  // A zero period is ignored, which avoids the modulo. With period 4 and onCount 2, timers 0 and 1
  // are hidden and 2 and 3 are shown.
  if (!IsValidSlot(slot) || period == 0) return;
  EnemyTable[slot].Hidden = timer % period < onCount ? 1 : 0;
}

// ---- enemy shots -------------------------------------------------------------

static int ShotSpawnX(const EnemySlot &e, int dx, int facing) { return facing == 0 ? e.X + dx : e.X + e.Width - dx; }

// dx is measured from the left edge when facing 0 and from the right edge otherwise. The shot
// takes the given facing.
int FireEnemyShotDir(int slot, int kind, int dx, int dy, int facing) {
  if (!IsValidSlot(slot)) return -1;
  const EnemySlot &e = EnemyTable[slot];
  return SpawnShot(slot, kind, ShotSpawnX(e, dx, facing), e.Y + dy, facing, 5);
}

int FireEnemyShot(int slot, int kind, int dx, int dy) {
  if (!IsValidSlot(slot)) return -1;
  return FireEnemyShotDir(slot, kind, dx, dy, EnemyTable[slot].Facing);
}

int FireEnemyShotCircle(int slot, int kind, int dx, int dy, float angle, float radius) {
  if (!IsValidSlot(slot)) return -1;
  const EnemySlot &e = EnemyTable[slot];
  // The polar offset of angle and radius is added to the usual spawn point.
  int x = ShotSpawnX(e, dx, e.Facing) + CalcPolarComponent(0, angle, radius);
  int y = e.Y + dy + CalcPolarComponent(1, angle, radius);
  int shot = SpawnShot(slot, kind, x, y, e.Facing, 5);
  if (shot < 0) return shot;
  ShotSlot &s = EnemyShotTable[shot];
  s.Angle = angle;
  s.OrbitRadius = radius;
  // The spawn point is stored in the shot's cell size fields, and the shot starts hidden.
  s.CellWidth = x;
  s.CellHeight = y;
  s.Hidden = 1;
  return shot;
}

// ---- the drop of a defeated slot ---------------------------------------------

static int ChooseDropKind() {
  // Each step draws a new random number against the running sum. With thresholds 10 and 20, the
  // first draw below 10 gives 100; otherwise a second draw below 30 gives 110. Each outcome's real
  // chance is therefore not its threshold.
  int sum = DropThresholds[0];
  if (GetRandom(100) < sum) return 100;
  sum += DropThresholds[1];
  if (GetRandom(100) < sum) return 110;
  sum += DropThresholds[2];
  if (GetRandom(100) < sum) return 120;
  sum += DropThresholds[3];
  if (GetRandom(100) < sum) return 130;
  return 140;
}

void DropItem(int slot) {
  if (!IsValidSlot(slot)) return;
  const EnemySlot &e = EnemyTable[slot];
  int kind = 0;
  // A normal drop comes with DropPercent chance. Otherwise, while score is active, a slot with any
  // drop chance gives item 170 four times in five.
  if (GetRandom(100) < e.DropPercent) {
    kind = ChooseDropKind();
  } else if (ScoreActive && e.DropPercent > 0) {
    if (GetRandom(100) < 80) kind = 170;
  }
  if (kind != 0) PlaceItemAtSlot(slot, kind);
}

int PlaceItemAtSlot(int slot, int kind) {
  if (!IsValidSlot(slot)) return 0;
  const EnemySlot &e = EnemyTable[slot];
  for (int i = 0; i < ItemTableSize; i++) {
    ItemSlot &item = ItemTable[i];
    // Only free slots with no spawn cell are used, so slots the map placed are never taken.
    if (item.FreeFlag != 1 || item.SpawnCell != 0) continue;
    item.Kind = kind;
    item.X = e.X + e.Width / 2;
    item.Y = e.Y + e.BoxTop + (e.BoxBottom - e.BoxTop) / 2;
    item.Active = 1;
    item.Lifetime = 0;
    item.FreeFlag = 0;
    return 1;
  }
  return 0;
}
