// The ink boss's shots (kinds 900-911) in the stage bosses' shot function:
// the two ring makers (900, 905), the rings of ink that open out from the
// boss or close in on it (901, 902), the rising ink shot (910) and the drop
// rain (911).
#include "enemy/enemy_slot.h"
#include "frame/angle.h"
#include "frame/registry.h"
#include "shots/shot_kinds_common.h"
#include "shots/shot_library.h"
#include "shots/shot_slot.h"
#include "stage/geometry.h"
#include "stage/stage_load.h"

static const double Pi = 3.141592653589793;

static int EndShot(ShotSlot &s) {
  s.FreeFlag = 2;
  return -1;
}

// 900 and 905: six children on a circle; 905's turn the other way. A failed
// spawn is skipped. The maker is never set up, so the size its slot kept
// from an earlier shot would move the circle: it counts as 0, as in a
// fresh table.
static int RingMaker(int shot, int kind) {
  ShotSlot &s = EnemyShotTable[shot];
  s.Width = s.Height = 0;
  int child = kind == 900 ? 901 : 902;
  float radius = kind == 900 ? 0.0f : 480.0f;
  for (int k = 0; k < 6; k++) {
    int c = SpawnShotOnCircle(shot, child, 0, 0, (float)(k * Pi / 3), radius, 4);
    if (kind == 905 && c != -1) EnemyShotTable[c].Direction = 1 - EnemyShotTable[c].Direction;
  }
  return EndShot(s);
}

static int Ring(int shot, int kind) {
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    InitShot(shot, {.Width = 32, .Height = 32, .Box = {4, 28, 4, 28}, .SpriteTable = &GfxS901});
    s.StaysOffScreen = 1;
    SetShotBlend(shot, 3, 1, 0.8f);
    s.SpriteUnmirrored = 1;
    s.Hidden = 1;
    s.BoxesUnmirrored = 1;
    SetShotPhase(shot, 1);
    return 0;
  }
  EnemySlot *boss = ShotOwner(shot);
  if (boss == nullptr) return EndShot(s);
  s.Hidden = 0;
  s.CellWidth = boss->X - s.Width / 2 + 48;
  s.CellHeight = boss->Y - s.Height / 2 + 56;
  s.Angle += s.Direction == 0 ? 0.05 : -0.05;
  WrapAngleOnce(s.Angle);
  if (s.Timer > 100) {
    s.OrbitRadius += 12;
  } else if (kind == 901) {
    s.OrbitRadius += 3;
    if (s.OrbitRadius > 80) {
      s.OrbitRadius = 80;
      s.Damage = 6;
    }
  } else {
    s.OrbitRadius -= 6;
    if (s.OrbitRadius < 100) {
      s.OrbitRadius = 100;
      s.Damage = 6;
    }
  }
  s.PreciseX = s.CellWidth + CalcPolarComponent(0, s.Angle, s.OrbitRadius);
  s.PreciseY = s.CellHeight + CalcPolarComponent(1, s.Angle, s.OrbitRadius);
  if (s.Timer > 400) return EndShot(s);
  return 0;
}

static int InkShot(int shot, int kind) {
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase != 0) return 0;
  bool drop = kind == 911;
  InitShot(shot, {.Vy = drop ? 0.0 : -8.0, .Width = 32, .Height = 32, .Box = {4, 28, 4, 28}, .Damage = drop ? 3 : 4,
                  .SpriteTable = StagePicture("shot/s910.bmp"), .NoGravity = drop ? 0 : 1});
  SetShotBlendAngle(shot, 3, 1, 0.8f, drop ? 0.0f : (float)Pi);
  s.SpriteUnmirrored = 1;
  s.BoxesUnmirrored = 1;
  s.SpecialHit = 1;
  SetShotPhase(shot, 1);
  return 0;
}

int UpdateInkBossShots(int shot, int kind, int *result) {
  if (kind == 900 || kind == 905) *result = RingMaker(shot, kind);
  else if (kind == 901 || kind == 902) *result = Ring(shot, kind);
  else if (kind == 910 || kind == 911) *result = InkShot(shot, kind);
  else return 0;
  return 1;
}
