// The curtain boss's shots (kinds 500-521) in the stage bosses' shot
// function: its aimed orb (500), the eight-way volley (510-517) and the large
// orb of its pinch leap (520) with its fading wake (521).
#include "frame/registry.h"
#include "shots/effect.h"
#include "shots/shot_library.h"
#include "shots/shot_slot.h"
#include "stage/stage_load.h"

// Sets up and runs the curtain boss's shot kinds. UpdateCurtainBossShots routes each kind to its
// handler, writes the handler's value to *result and returns 1, and returns 0 for a kind it does
// not own. Every handler does its setup on the Phase 0 call. After that the aimed and compass orbs
// do nothing more here, while the great orb drops a wake shot every ten frames; each wake fades
// out and ends through EndShot.
static int EndShot(ShotSlot &s) {
  s.FreeFlag = 2;
  return -1;
}

// Unmirrors both the sprite and the hit boxes.
static void Unmirrored(ShotSlot &s) {
  s.SpriteUnmirrored = 1;
  s.BoxesUnmirrored = 1;
}

static int AimedOrb(int shot) {  // 500
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase != 0) return 0;
  InitShot(shot, {.Width = 32, .Height = 32, .Box = {4, 28, 4, 28}, .Damage = 4, .SpriteTable = &GfxS500});
  AimShotAtPlayer(shot, 10);
  SetShotBlend(shot, 3, 1, 1.0f);
  Unmirrored(s);
  SetShotPhase(shot, 1);
  s.DrawLayer = 14;
  SpawnEffectAtShot(shot, 21, 5);
  return 0;
}

static int CompassOrb(int shot, int kind) {  // 510-517
  // Indexed by kind - 510: straight directions at speed 12, diagonals at 8 on each axis. Example:
  // 512 moves at (0, 12) with an angle of pi/2, matching its row.
  static const double Speed[8][2] = {{12, 0}, {8, 8}, {0, 12}, {-8, 8}, {-12, 0}, {-8, -8}, {0, -12}, {8, -8}};
  static const double QuarterPi = 3.141592653589793 / 4;
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase != 0) return 0;
  int i = kind - 510;
  InitShotRaw(shot, {.Vx = Speed[i][0], .Vy = Speed[i][1], .Width = 32, .Height = 32, .Box = {4, 28, 4, 28},
                     .Damage = 4, .SpriteTable = StagePicture("shot/s510.bmp")});
  s.Angle = (float)(i * QuarterPi);
  SetShotBlend(shot, 3, 1, 1.0f);
  Unmirrored(s);
  s.DrawLayer = 14;
  // The launch flash is placed at the orb's centre, after InitShotRaw has set its size.
  SpawnEffect(21, 5, s.X + s.Width / 2, s.Y + s.Height / 2, s.Direction);
  SetShotPhase(shot, 1);
  return 0;
}

static int GreatOrb(int shot) {  // 520
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    InitShot(shot, {.Width = 128, .Height = 128, .Box = {16, 112, 16, 112}, .Damage = 6, .SpriteTable = &GfxWeapon04});
    AimShotAtPlayer(shot, 6.5);
    SetShotBlend(shot, 3, 1, 1.0f);
    Unmirrored(s);
    s.Piercing = 1;
    SetShotPhase(shot, 1);
    SpawnEffect(23, 1, s.X, s.Y, 0);
    s.DrawLayer = 14;
    return 0;
  }
  // A wake on Timer 1, 11, 21 and so on.
  if (s.Timer % 10 == 1) SpawnShotAhead(shot, 521, 0, 0, 4);
  return 0;
}

static int GreatOrbWake(int shot) {  // 521
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    // The owner is the orb that left the wake.
    if (s.Owner < 0 || s.Owner >= EnemyShotTableSize) return EndShot(s);
    const ShotSlot &orb = EnemyShotTable[s.Owner];
    // Moving the 256-pixel wake 64 pixels up and left puts its centre on the 128-pixel orb's
    // centre.
    s.X = orb.X - 64;
    s.Y = orb.Y - 64;
    InitShot(shot, {.Centred = 0, .Width = 256, .Height = 256, .Box = {80, 176, 80, 176},
                    .SpriteTable = &GfxWeapon04Effect});
    s.Angle = orb.Angle;
    // The wake drifts one pixel a frame along the orb's angle while it fades at 0.01 a frame.
    s.SpeedX = FloatCos(s.Angle);
    s.SpeedY = FloatSin(s.Angle);
    SetShotBlend(shot, 3, 2, 0.5f);
    Unmirrored(s);
    s.Piercing = 1;
    SetShotPhase(shot, 1);
    return 0;
  }
  s.Alpha -= 0.01;
  if (s.Alpha < 0) return EndShot(s);
  return 0;
}

int UpdateCurtainBossShots(int shot, int kind, int *result) {
  if (kind == 500) *result = AimedOrb(shot);
  else if (kind >= 510 && kind <= 517) *result = CompassOrb(shot, kind);
  else if (kind == 520) *result = GreatOrb(shot);
  else if (kind == 521) *result = GreatOrbWake(shot);
  else return 0;
  return 1;
}
