// The ice boss's shots in the fortress bosses' shot function: fire that
// rolls along the floor raising pillars (1300), the two shock waves of its
// risen form (1301 rolls on, 1302 raises one pillar where it lands), the
// pillars themselves (1307-1309) and the diving flame (1310); and the parts
// boss's plain aimed shot (1500).
//
// A pillar keeps its growth fraction in HomingSpeed, its full height in
// Owner (it has no owner boss) and its base line in HistoryIndex; the
// diving flame keeps the y it levels off at in OrbitRadius.
#include "frame/random.h"
#include "frame/registry.h"
#include "shots/effect.h"
#include "shots/shot_library.h"
#include "shots/shot_slot.h"
#include "stage/player.h"
#include "stage/stage_load.h"

static const double Pi = 3.141592653589793;

static int EndShot(ShotSlot &s) {
  s.FreeFlag = 2;
  return -1;
}

static int BoxCentreY(const ShotSlot &s) { return s.Y + s.BoxTop + (s.BoxBottom - s.BoxTop) / 2; }

// ---- fire and shock waves (1300-1302) ----------------------------------------------

static void SetUpFire(int shot, int kind) {
  ShotSlot &s = EnemyShotTable[shot];
  if (kind == 1300) {
    InitShot(shot, {.Vx = 5, .Vy = 5, .Width = 32, .Height = 32, .Box = {10, 22, 16, 32}, .Damage = 4,
                    .SpriteTable = StagePicture("shot/s1300.bmp"), .MapCollision = 1, .NoGravity = 0});
  } else {
    InitShot(shot, {.Vx = 5, .Vy = 5, .Width = 40, .Height = 40, .Box = {12, 28, 20, 40}, .Damage = 4,
                    .SpriteTable = StagePicture("shot/s1300.bmp"), .MapCollision = 1, .NoGravity = 0});
  }
  SetShotBlendCell(shot, 2, 2, 0.0f, 16, 64);
  s.DrawLayer = 16;
  SetShotPhase(shot, 3);
  s.InAir = 1;
  s.CollisionMode = 1;
  if (kind == 1301) SetShotSpeedXByDirection(shot, 6);
  if (kind == 1302) s.SpeedX = 0;
  if (kind != 1300) s.SpeedY = 11;
}

static bool IsPillarTime(int timer) {
  switch (timer) {
    case 1: case 11: case 31: case 46: case 66: case 76: case 91: case 106:
      return true;
    default:
      return false;
  }
}

static int Fire(int shot, int kind) {
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    SetUpFire(shot, kind);
  } else if (s.Phase == 3) {
    if (s.InAir == 0) SetShotPhase(shot, 1);
  } else if (s.Phase == 1 && IsPillarTime(s.Timer)) {
    SpawnShotAhead(shot, kind + 7, s.Width / 2, s.Height, 4);
    if (kind == 1302) return EndShot(s);
  }
  if (s.X + s.Width + Camera.X <= 0 || s.X + Camera.X >= 640 || s.Y + Camera.Y >= 480) return EndShot(s);
  SetShotFrameLoop(shot, 4, 4, 0);
  s.Alpha = s.Alpha + 0.2 < 1.0f ? s.Alpha + 0.2 : 1.0f;
  if (kind == 1300) {
    int r1 = GetRandom(4);
    int r2 = GetRandom(12);
    SpawnEffect(59, 1, s.X + s.Width / 2 - 6 + r2, s.Y + s.BoxBottom - 6 + r1, 32);
  } else {
    int r1 = GetRandom(6);
    int r2 = GetRandom(18);
    SpawnEffect(59, 1, s.X + s.Width / 2 - 9 + r2, s.Y + s.BoxBottom - 9 + r1, 48);
  }
  return 0;
}

// ---- pillars (1307-1309) --------------------------------------------------------------

static void SetUpPillar(int shot, int kind) {
  ShotSlot &s = EnemyShotTable[shot];
  int width = kind == 1307 ? 16 : (kind == 1308 ? 24 : 40);
  int height = kind == 1307 ? 128 : 1536;
  int left = kind == 1307 ? 2 : (kind == 1308 ? 4 : 12);
  InitShot(shot, {.Centred = 0, .Width = width, .Height = height, .Box = {left, width - left, 0, 1}, .Damage = 4,
                  .SpriteTable = StagePicture("shot/s1300.bmp")});
  s.X -= s.Width / 2;
  SyncShotPosX(shot);
  SetShotBlendCell(shot, 2, 2, 1.0f, 16, kind == 1307 ? 64 : 128);
  s.HomingSpeed = 0;
  s.Owner = s.Height;
  s.HistoryIndex = s.Y + 1;
  s.DrawLayer = 16;
  SetShotPhase(shot, 1);
}

// The pillar's height from its growth; 1307 grows up from its base with its
// lower half harmful, the tall ones reach as far below the base as above it.
static void ShapePillar(int shot, int kind) {
  ShotSlot &s = EnemyShotTable[shot];
  s.Height = (int)(s.Owner * s.HomingSpeed);
  if (kind == 1307) {
    s.BoxTop = s.Height / 2;
    s.BoxBottom = s.Height;
    s.Y = s.HistoryIndex - s.Height;
  } else {
    s.BoxTop = s.Height / 4;
    s.BoxBottom = s.Height / 2;
    s.Y = s.HistoryIndex - s.Height / 2;
  }
  SyncShotPosY(shot);
  SetShotFrameLoop(shot, 4, 4, 0);
}

static int Pillar(int shot, int kind) {
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    SetUpPillar(shot, kind);
  } else if (s.Phase == 1 && kind == 1307) {
    s.HomingSpeed += 0.025;
    if (s.HomingSpeed > 1) {
      s.HomingSpeed = 1;
      SetShotPhase(shot, 2);
    }
  } else if (s.Phase == 1) {
    if (s.HomingSpeed <= 1) {
      s.HomingSpeed += 0.05;
    } else {
      s.Alpha -= 0.05;
      if (s.Alpha < 0) return EndShot(s);
    }
  } else if (s.Phase == 2) {
    s.HomingSpeed -= 0.025;
    if (s.HomingSpeed < 0) return EndShot(s);
  }
  ShapePillar(shot, kind);
  return 0;
}

// ---- the diving flame (1310) -----------------------------------------------------------

static void SetUpDivingFlame(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  InitShot(shot, {.Vx = 3, .Vy = 10, .Width = 128, .Height = 128, .Box = {40, 88, 40, 88}, .Damage = 4,
                  .SpriteTable = StagePicture("shot/s1310.bmp")});
  SetShotBlendAngle(shot, 3, 2, 0.0f, 0);
  s.SpriteUnmirrored = 1;
  SetShotPhase(shot, 1);
  s.OrbitRadius = (float)(BoxCentreY(s) + 12 * GetRandom(4) + 186);
  AimShotAtPoint(shot, 12, s.X + s.Width / 2 + 128 * s.Direction - 64, (int)s.OrbitRadius, 2);
  s.DrawLayer = 14;
}

static void Dive(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  if (s.SpeedY != 0 && BoxCentreY(s) + s.SpeedY >= s.OrbitRadius) {
    s.SpeedY = 0;
    s.Y = (int)s.OrbitRadius - s.Height / 2;
    SyncShotPosY(shot);
    SetShotSpeedXByDirection(shot, 8);
  }
  if (s.SpeedY == 0) {
    if (s.Direction == 1) {
      s.Angle = s.Angle - 0.2 > 0 ? s.Angle - 0.2 : 0.0f;
    } else {
      s.Angle = s.Angle + 0.2 < (float)Pi ? s.Angle + 0.2 : (float)Pi;
    }
  }
  SetShotFrameLoop(shot, 3, 4, 0);
  s.Alpha = s.Alpha + 0.2 < 1.0f ? s.Alpha + 0.2 : 1.0f;
}

static int DivingFlame(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) SetUpDivingFlame(shot);
  else if (s.Phase == 1) Dive(shot);
  int r1 = GetRandom(24);
  int r2 = GetRandom(24);
  SpawnEffect(60, 1, s.X + s.Width / 2 - 12 + r2, BoxCentreY(s) - 12 + r1, 48);
  return 0;
}

// ---- the parts boss's shot (1500) ------------------------------------------------------

static int PartsBossShot(int shot) {
  if (EnemyShotTable[shot].Phase != 0) return 0;
  InitShot(shot, {.Width = 16, .Height = 16, .Box = {6, 10, 6, 10}, .Damage = 4, .SpriteTable = &GfxS001});
  AimShotAtPlayer(shot, 16);
  SetShotPhase(shot, 1);
  return 0;
}

int UpdateIceAndPartsBossShots(int shot, int kind, int *result) {
  switch (kind) {
    case 1300: case 1301: case 1302: *result = Fire(shot, kind); return 1;
    case 1307: case 1308: case 1309: *result = Pillar(shot, kind); return 1;
    case 1310: *result = DivingFlame(shot); return 1;
    case 1500: *result = PartsBossShot(shot); return 1;
    default: return 0;
  }
}
