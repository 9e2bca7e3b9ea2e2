// Effect spawn patterns: floor dust on one side, edge sparks, slash arcs,
// centre flashes, death rings, feet dust and debris.
#include "shots/effect_spawn.h"

#include <cmath>

#include "enemy/enemy_slot.h"
#include "frame/random.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "stage/map.h"
#include "stage/player.h"

static const double Pi = 3.14159265358979323846;

static bool IsEnemy(int enemy) { return (unsigned)enemy < (unsigned)EnemyTableSize; }

static int BoxCentreX(const EnemySlot &e) { return e.X + e.Width / 2; }
static int BoxCentreY(const EnemySlot &e) { return e.Y + e.BoxTop + (e.BoxBottom - e.BoxTop) / 2; }

void SpawnFloorDustSide(int side, int x, int width) {
  if (GetRandom(100) < 80) return;
  int reference = (int)Camera.X + x + width / 2;
  for (int r = 0; r < 17; r++) {
    int row = r - Camera.Y / 32;
    for (int c = 0; c < 22; c++) {
      int p = 32 * c - 32;
      if (side == 0 ? p > reference : p < reference) continue;
      int column = c - (int)Camera.X / 32;
      if (GetNormalisedAttribute(row, column) != 0 || GetNormalisedAttribute(row - 1, column) != 0) continue;
      int below = GetNormalisedAttribute(row + 1, column);
      if (below == 0 || below == 5) continue;
      if (GetRandom(100) < 10) SpawnEffect(2, 1, column * 32 + 16, row * 32 + 16, side);
    }
  }
}

void SpawnEnemyEdgeEffect(int enemy, int mode, int param, int count) {
  if (!IsEnemy(enemy)) return;
  const EnemySlot &e = EnemyTable[enemy];
  if (mode == 0) {
    SpawnEffect(27, count, e.X + e.Width / 2 - e.Facing * 32 + 16, e.Y + e.BoxTop - 12, param);
  } else {
    SpawnEffect(27, count, e.X + e.BoxLeft + e.Facing * 32, e.Y + e.BoxBottom - 10, param);
  }
}

// ---- slash arcs -----------------------------------------------------------------

struct ArcCentre {
  int X, Y;
  int Facing;
};

// The box centre of an owner, its box mirrored by the owner's own facing.
static ArcCentre MirroredBoxCentre(int x, int y, int width, int left, int right, int top, int bottom, int facing) {
  int cx = facing == 1 ? x + width - right + (right - left) / 2 : x + left + (right - left) / 2;
  return ArcCentre{cx, y + top + (bottom - top) / 2, facing};
}

static bool FindArcCentre(int who, int kind, ArcCentre *out) {
  if (kind == 80) {
    if ((unsigned)who >= (unsigned)EnemyShotTableSize) return false;
    const ShotSlot &s = EnemyShotTable[who];
    *out = MirroredBoxCentre(s.X, s.Y, s.Width, s.BoxLeft, s.BoxRight, s.BoxTop, s.BoxBottom, s.Direction);
    return true;
  }
  if (!IsEnemy(who)) return false;
  const EnemySlot &e = EnemyTable[who];
  *out = MirroredBoxCentre(e.X, e.Y, e.Width, e.BoxLeft, e.BoxRight, e.BoxTop, e.BoxBottom, e.Facing);
  return true;
}

static void PlaceArcPoint(const ArcCentre &centre, double angle, double radius, int kind, int direction) {
  double ox = std::cos(angle) * radius;
  double oy = std::sin(angle) * radius;
  if (direction == 1) ox = -ox;
  SpawnEffect(kind, 1, (int)(centre.X + ox), (int)(centre.Y + oy), 0);
}

void SpawnEffectArc(int who, int step, int pattern, int kind, int direction) {
  if (kind != 11 && kind != 34 && kind != 80) return;
  if (pattern < 0 || pattern > 3) return;
  ArcCentre centre;
  if (!FindArcCentre(who, kind, &centre)) return;
  if (direction == -1) direction = centre.Facing;
  static const double first[4][2] = {{3 * Pi / 32, 7 * Pi / 16}, {Pi / 9, 0}, {2 * Pi / 25, 3 * Pi / 5},
                                     {2 * Pi / 15, 19 * Pi / 30}};
  static const int start[4] = {15, 20, 19, 15};
  static const double gap[4] = {3 * Pi / 64, Pi / 18, Pi / 25, Pi / 15};
  double a = (start[pattern] - step) * first[pattern][0] + first[pattern][1];
  double radius = kind == 11 ? 48 : (kind == 34 ? 52 : 140);
  PlaceArcPoint(centre, a, radius, kind, direction);
  PlaceArcPoint(centre, a - gap[pattern], radius, kind, direction);
  if (pattern != 3) return;
  double b = (15 - step) * (2 * Pi / 15) + 2 * Pi / 3;
  PlaceArcPoint(centre, b, 140, kind, direction);
  PlaceArcPoint(centre, b - Pi / 15, 140, kind, direction);
}

// ---- flashes, rings, dust and debris ----------------------------------------------

void SpawnEnemyCentreEffect(int enemy) {
  if (!IsEnemy(enemy)) return;
  SpawnEffect(7, 1, BoxCentreX(EnemyTable[enemy]), BoxCentreY(EnemyTable[enemy]), 0);
}

static void SpawnRingAt(int x, int y, int variant, int ring) {
  for (int k = 0; k < 8; k++) SpawnEffect(12, 1, x, y, ring * 100 + variant * 10 + k);
}

void SpawnPlayerRing(int variant, int ring) {
  const PlayerRecordData &p = PlayerRecord;
  SpawnRingAt((int)p.X + p.Width / 2, (int)p.Y + p.BoxTop + (p.BoxBottom - p.BoxTop) / 2, variant, ring);
}

void SpawnEnemyRing(int enemy, int variant, int ring) {
  if (!IsEnemy(enemy)) return;
  SpawnRingAt(BoxCentreX(EnemyTable[enemy]), BoxCentreY(EnemyTable[enemy]), variant, ring);
}

void SpawnDeathRings(int who, int variant) {
  if (who == -1) {
    SpawnPlayerRing(variant, 0);
    SpawnPlayerRing(variant, 1);
  } else {
    SpawnEnemyRing(who, variant, 0);
    SpawnEnemyRing(who, variant, 1);
  }
}

void SpawnEnemyFeetEffect(int enemy) {
  if (!IsEnemy(enemy)) return;
  const EnemySlot &e = EnemyTable[enemy];
  SpawnEffect(15, 1, e.X + e.Width / 2, e.Y + e.BoxBottom, 0);
}

void SpawnEnemyDebris(int enemy) {
  if (!IsEnemy(enemy)) return;
  const EnemySlot &e = EnemyTable[enemy];
  int cx = BoxCentreX(e), cy = BoxCentreY(e);
  switch (e.TypeId) {
    case 240:
      for (int p = 0; p < 7; p++) SpawnEffect(18, 1, cx, cy, p);
      break;
    case 250:
      for (int p = 0; p < 10; p++) SpawnEffect(17, 1, cx, cy, p);
      break;
    case 9010:
    case 2020:
      if (e.Flying) {
        SpawnEffect(38, 1, e.X + e.Width / 2, e.Y + e.BoxTop + 16, 10 + GetRandom(4));
      } else {
        for (int p = 0; p < 8; p++) SpawnEffect(38, 1, cx, cy, p);
      }
      break;
    default: break;
  }
}
