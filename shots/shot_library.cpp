// The enemy-shot library: set-up, setters, aiming, tests, child shots,
// position histories and the water test.
#include "shots/shot_library.h"

#include <cmath>
#include <cstring>

#include "enemy/enemy_slot.h"
#include "frame/sound.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "shots/shot_spawn.h"
#include "stage/geometry.h"
#include "stage/player.h"
#include "stage/stage_load.h"

// Every operation below reads and writes the enemy-shot table through this reference, using the
// index as given.
static ShotSlot &Shot(int shot) { return EnemyShotTable[shot]; }

// ---- set-up ------------------------------------------------------------------

static void FinishShotSetup(int shot) {
  // This runs after any centring or placing, so PreciseX and PreciseY start from the final integer
  // position.
  SyncShotPosition(shot);
  // Quiet 1 makes the splash callback return before any effect or sound, so a shot born in water
  // only switches its Gravity.
  UpdateShotWater(shot, 1);
  Shot(shot).Hidden = 0;
}

// The fields, the centring and the finish after SpeedX.
static void SetUpShot(int shot, const ShotInit &init) {
  // FillShotSetup leaves SpeedX alone, so the value the caller set just before this is kept.
  FillShotSetup(Shot(shot), init);
  if (init.Centred == 1) {
    // Centring moves the spawn point to the cell's centre: Width 32 at X 100 gives X 84.
    Shot(shot).X -= init.Width / 2;
    Shot(shot).Y -= init.Height / 2;
  }
  FinishShotSetup(shot);
}

void InitShot(int shot, const ShotInit &init) {
  // SpeedX is signed before the fill: Vx 4.5 with Direction 0 stores -4.5.
  SetShotSpeedXByDirection(shot, init.Vx);
  SetUpShot(shot, init);
}

void InitShotRaw(int shot, const ShotInit &init) {
  Shot(shot).SpeedX = init.Vx;
  SetUpShot(shot, init);
}

void InitShotAtEnemy(int shot, int enemy, const ShotAtEnemyInit &init) {
  ShotSlot &s = Shot(shot);
  // Direction is set first because the next line signs SpeedX by it.
  s.Direction = init.Direction;
  SetShotSpeedXByDirection(shot, init.Vx);
  FillShotSetup(s, ShotInitOf(init));
  // A slot outside the enemy table places nothing: the shot keeps its position.
  if (init.Mode != 2 && IsEnemyIndex(enemy)) {
    const EnemySlot &e = EnemyTable[enemy];
    // Dx counts inward from the enemy's front edge: enemy X 200, Width 64 and Dx 10 give X 254
    // facing right and X 210 facing left.
    s.X = e.X + (init.Direction == 1 ? e.Width - init.Dx : init.Dx);
    s.Y = e.Y + init.Dy;
    if (init.Mode == 1) {
      s.X -= init.Width / 2;
      s.Y -= init.Height / 2;
    }
  }
  FinishShotSetup(shot);
}

void PlaceShotOnEnemy(int shot, int enemy, int centred, int dx, int dy) {
  // An invalid enemy leaves the shot untouched, its precise position included.
  if (!IsEnemyIndex(enemy)) return;
  ShotSlot &s = Shot(shot);
  const EnemySlot &e = EnemyTable[enemy];
  s.X = e.X;
  s.Y = e.Y;
  s.Direction = e.Facing;
  if (centred == 1) {
    // 2 * Facing - 1 turns Facing 1 into +1 and Facing 0 into -1, so dx pushes the shot forward.
    // The result centres the cell on the enemy's middle column and on the middle row of its hit
    // box.
    s.X = e.X + e.Width / 2 + (2 * e.Facing - 1) * dx - s.Width / 2;
    s.Y = e.Y + e.BoxTop + (e.BoxBottom - e.BoxTop) / 2 + dy - s.Height / 2;
  }
  SyncShotPosition(shot);
}

void PlaceShotAtViewOrigin(int shot) {
  ShotSlot &s = Shot(shot);
  // Screen position is world position plus Camera, so the negated camera puts the shot at the
  // screen's top-left corner.
  s.X = (int)-Camera.X;
  s.Y = -Camera.Y;
  SyncShotPosition(shot);
}

// ---- setters -----------------------------------------------------------------

void SetShotPhase(int shot, int phase) {
  Shot(shot).Phase = phase;
  // Clearing Timer makes phase timers count from this change; code that writes Phase directly
  // keeps the old count.
  Shot(shot).Timer = 0;
}

void RemoveShot(int shot) { Shot(shot).FreeFlag = 2; }

void SetShotSpeed(int shot, double vx, double vy) {
  Shot(shot).SpeedX = vx;
  Shot(shot).SpeedY = vy;
}

void SetShotSpeedXByDirection(int shot, double speed) {
  Shot(shot).SpeedX = Shot(shot).Direction == 1 ? speed : -speed;
}

void SetShotSpeedByDirection(int shot, double vx, double vy) {
  SetShotSpeedXByDirection(shot, vx);
  Shot(shot).SpeedY = vy;
}

void SetShotPose(int shot, int row, int frame) {
  Shot(shot).Row = row;
  Shot(shot).Frame = frame;
}

void SetShotFrameLoop(int shot, int count, int delay, int base) {
  Shot(shot).Frame = CalcLoopFrame(count, delay, Shot(shot).Timer) + base;
}

void SetShotFramePingPong(int shot, int count, int delay, int base) {
  Shot(shot).Frame = CalcPingPongFrame(count, delay, Shot(shot).Timer) + base;
}

void SetShotBlend(int shot, int drawKind, int blendMode, float alpha) {
  Shot(shot).DrawKind = drawKind;
  Shot(shot).BlendMode = blendMode;
  Shot(shot).Alpha = alpha;
}

void SetShotBlendCell(int shot, int drawKind, int blendMode, float alpha, int cellWidth, int cellHeight) {
  SetShotBlend(shot, drawKind, blendMode, alpha);
  Shot(shot).CellWidth = cellWidth;
  Shot(shot).CellHeight = cellHeight;
}

void SetShotBlendAngle(int shot, int drawKind, int blendMode, float alpha, float angle) {
  SetShotBlend(shot, drawKind, blendMode, alpha);
  Shot(shot).Angle = angle;
}

void SetShotBlendCellAngle(int shot, int drawKind, int blendMode, float alpha, int cellWidth, int cellHeight,
                           float angle) {
  SetShotBlendCell(shot, drawKind, blendMode, alpha, cellWidth, cellHeight);
  Shot(shot).Angle = angle;
}

void SetShotBlink(int shot, int counter, int period, int below) {
  // A zero period would divide by zero in the modulo, so the Hidden state is left as it was. For
  // example, counter 7, period 4 and below 2 give 3, which is not below 2, so the shot is visible.
  if (period == 0) return;
  Shot(shot).Hidden = counter % period < below ? 1 : 0;
}

void SyncShotPosX(int shot) { Shot(shot).PreciseX = Shot(shot).X; }
void SyncShotPosY(int shot) { Shot(shot).PreciseY = Shot(shot).Y; }
void SyncShotPosition(int shot) {
  SyncShotPosX(shot);
  SyncShotPosY(shot);
}

void SpawnEffectAtShot(int shot, int kind, int count) {
  const ShotSlot &s = Shot(shot);
  SpawnEffect(kind, count, s.X + s.Width / 2, s.Y + s.Height / 2, s.Direction);
}

// ---- aiming ------------------------------------------------------------------

float FloatCos(float angle) {
  volatile float c = (float)std::cos((double)angle);
  return c;
}

float FloatSin(float angle) {
  volatile float c = (float)std::sin((double)angle);
  return c;
}

static void AimFromCentre(int shot, double speed, double tx, double ty, int storeAngle) {
  ShotSlot &s = Shot(shot);
  // The angle is taken from the shot's cell centre toward the target: a target straight below
  // gives pi/2, SpeedX near 0 and SpeedY equal to speed.
  double dx = tx - (double)(s.X + s.Width / 2);
  double dy = ty - (double)(s.Y + s.Height / 2);
  float angle = (float)std::atan2(dy, dx);
  if (storeAngle) s.Angle = angle;
  s.SpeedX = FloatCos(angle) * speed;
  s.SpeedY = FloatSin(angle) * speed;
}

void AimShotAtPlayer(int shot, double speed) {
  const PlayerRecordData &p = PlayerRecord;
  // The target is the player's horizontal middle and the middle row of the player's hit box; the
  // angle is always stored.
  double tx = p.X + p.Width / 2;
  double ty = p.Y + p.BoxTop + (p.BoxBottom - p.BoxTop) / 2;
  AimFromCentre(shot, speed, tx, ty, 1);
}

void AimShotAtPoint(int shot, double speed, int x, int y, int mode) {
  // Only mode 2 keeps the angle in Angle.
  AimFromCentre(shot, speed, x, y, mode == 2);
}

// ---- tests -------------------------------------------------------------------

int TestShotOverlapsShot(int shot, int other) {
  // The unsigned cast rejects negative and too-large indexes in one compare. A shot never overlaps
  // itself, and a slot that is free or flagged for removal counts as no overlap.
  if ((unsigned)other >= (unsigned)EnemyShotTableSize || other == shot) return -1;
  const ShotSlot &o = EnemyShotTable[other];
  if (o.FreeFlag != 0) return -1;
  return TestShotBoxesOverlap(Shot(shot), o) ? other : -1;
}

int TestShotOverlapsPlayerShot(int shot, int playerShot) {
  if ((unsigned)playerShot >= (unsigned)PlayerShotTableSize) return -1;
  const ShotSlot &o = PlayerShotTable[playerShot];
  if (o.FreeFlag != 0) return -1;
  return TestShotBoxesOverlap(Shot(shot), o) ? playerShot : -1;
}

int TestShotHitsPlayer(int shot) {
  const ShotSlot &s = Shot(shot);
  const PlayerRecordData &p = PlayerRecord;
  // The player's position is truncated to whole pixels before the box test.
  int x = (int)p.X, y = (int)p.Y;
  return TestRectsOverlap(x + p.BoxLeft, y + p.BoxTop, x + p.BoxRight, y + p.BoxBottom, s.X + s.BoxLeft,
                          s.Y + s.BoxTop, s.X + s.BoxRight, s.Y + s.BoxBottom);
}

int IsShotOffScreen(int shot) { return IsShotSlotOffScreen(Shot(shot)); }

// ---- child shots -------------------------------------------------------------

int SpawnShotAhead(int shot, int kind, int dx, int dy, int group) {
  const ShotSlot &s = Shot(shot);
  // Facing right, dx counts back from the right edge, so the child appears at the front; the child
  // inherits Direction.
  return SpawnShot(shot, kind, s.X + (s.Direction == 1 ? s.Width - dx : dx), s.Y + dy, s.Direction, group);
}

int SpawnShotBehind(int shot, int kind, int dx, int dy, int group) {
  const ShotSlot &s = Shot(shot);
  // The mirror of SpawnShotAhead: dx counts from the back edge, and the child faces the other way.
  return SpawnShot(shot, kind, s.X + (s.Direction == 1 ? dx : s.Width - dx), s.Y + dy, s.Direction == 1 ? 0 : 1,
                   group);
}

int SpawnShotAt(int shot, int kind, int dx, int dy, int direction, int group) {
  const ShotSlot &s = Shot(shot);
  return SpawnShot(shot, kind, s.X + dx, s.Y + dy, direction, group);
}

int SpawnShotOnCircle(int shot, int kind, int dx, int dy, float angle, float radius, int group) {
  const ShotSlot &s = Shot(shot);
  // The spawn point is the front-relative offset plus a polar offset of radius at angle.
  int px = s.X + (s.Direction == 1 ? s.Width - dx : dx) + CalcPolarComponent(0, angle, radius);
  int py = s.Y + dy + CalcPolarComponent(1, angle, radius);
  int child = SpawnShot(shot, kind, px, py, s.Direction, group);
  if (child == -1) return -1;
  ShotSlot &c = Shot(child);
  // CellWidth and CellHeight receive the spawn point, and the child also carries the angle, the
  // radius and the parent's owner; it starts hidden.
  c.CellWidth = px;
  c.CellHeight = py;
  c.Angle = angle;
  c.OrbitRadius = radius;
  c.Owner = s.Owner;
  c.Hidden = 1;
  return child;
}

// ---- position histories ------------------------------------------------------

void ResetShotHistory(int shot) {
  ShotSlot &s = Shot(shot);
  // Index 19 points at the newest entry, and all entries start at zero.
  s.HistoryIndex = 19;
  std::memset(s.HistoryX, 0, sizeof s.HistoryX);
  std::memset(s.HistoryY, 0, sizeof s.HistoryY);
}

static void PushHistory(int32_t *history, int value) {
  // The source and destination overlap, so memmove is required; entry 0 is dropped and the others
  // move one place toward 0.
  std::memmove(history, history + 1, 19 * sizeof *history);
  history[19] = value;
}

void PushShotHistoryX(int shot, int value) { PushHistory(Shot(shot).HistoryX, value); }
void PushShotHistoryY(int shot, int value) { PushHistory(Shot(shot).HistoryY, value); }

// The index is read clamped to 0..19: a follow may leave it at 20.
static int HistoryReadSlot(const ShotSlot &s) {
  return s.HistoryIndex < 0 ? 0 : (s.HistoryIndex > 19 ? 19 : s.HistoryIndex);
}

int TakeShotHistoryX(int shot) {
  ShotSlot &s = Shot(shot);
  int at = HistoryReadSlot(s);
  int value = s.HistoryX[at];
  // The read entry is zeroed, so a second take from the same index yields 0.
  s.HistoryX[at] = 0;
  return value;
}

int TakeShotHistoryY(int shot) {
  ShotSlot &s = Shot(shot);
  int at = HistoryReadSlot(s);
  int value = s.HistoryY[at];
  s.HistoryY[at] = 0;
  return value;
}

void RecordShotHistoryFromEnemy(int shot, int enemy) {
  if (!IsEnemyIndex(enemy)) return;
  PushShotHistoryX(shot, EnemyTable[enemy].X);
  PushShotHistoryY(shot, EnemyTable[enemy].Y);
  // Each push shifts the entries one place down, so lowering the index keeps it on the same
  // sample; it stops at 0.
  if (Shot(shot).HistoryIndex > 0) Shot(shot).HistoryIndex--;
}

void FollowShotHistory(int shot) {
  ShotSlot &s = Shot(shot);
  s.PreciseX = TakeShotHistoryX(shot);
  s.PreciseY = TakeShotHistoryY(shot);
  s.X = (int)s.PreciseX;
  s.Y = (int)s.PreciseY;
  // After the read, the index moves one entry toward the newest and may reach 20, which the read
  // clamps to 19.
  if (s.HistoryIndex < 20) s.HistoryIndex++;
}

// ---- water -------------------------------------------------------------------

void UpdateShotWater(int shot, int quiet) { UpdateShotSlotWater(Shot(shot), shot, quiet, SpawnShotSplash); }

void SpawnShotSplash(int shot, double speedY, int entering, int quiet) {
  // Quiet 1 skips both the effect and the sound, while the caller still changes the water state.
  if (quiet == 1) return;
  SpawnShotSlotSplashEffect(Shot(shot), speedY, entering);
  PlaySoundAtEnemyShot(StageSound("water.wav"), shot, -1.0f, -1);
}
