// Gravity, water and the map-collision move of a slot.
#include <cmath>

#include "enemy/enemy_slot.h"
#include "enemy/enemy_update.h"
#include "enemy/platforms_water.h"
#include "stage/contact.h"

// The box is narrowed by a pixel on each side and its top lowered by SolidBlock. Types 80000 to
// 99999 probe in mode 2.
static int ProbeCarried(int slot, int x, int y, const EnemyBox &b) {
  const EnemySlot &e = EnemyTable[slot];
  int mode = e.TypeId >= 80000 && e.TypeId <= 99999 ? 2 : 0;
  return ClassifyMapContact(slot, x, y, b.Left + 1, b.Right - 1, b.Top + e.SolidBlock, b.Bottom, 0, mode);
}

// Thin floors 3 and 4 block sideways only for slots that stop at thin floors. Soft blocks (-1)
// block only slots that stop at soft blocks.
static bool BlocksHorizontally(const EnemySlot &e, int c) {
  return IsBlockingContact(c) || ((c == 3 || c == 4) && e.StopsAtThinFloors) || (c == -1 && e.StopsAtSoftBlocks);
}

static bool BlocksVertically(const EnemySlot &e, int c) {
  // Vertically, floor 4 blocks unless the slot passes drop floors, independently of thin-floor
  // stopping.
  return IsBlockingContact(c) || (c == 3 && e.StopsAtThinFloors) || (c == 4 && !e.PassesDropFloors) ||
         (c == -1 && e.StopsAtSoftBlocks);
}

// The horizontal part: true when the move was made (nx then holds the new x).
static bool MoveHorizontally(int slot, const EnemyBox &b, double *nx) {
  EnemySlot &e = EnemyTable[slot];
  *nx = e.PreciseX + e.SpeedX;
  int target = (int)*nx;
  if (e.SpeedX > 0) {
    for (int g = 0; g < e.SpeedX; g++) {
      if (!BlocksHorizontally(e, ProbeCarried(slot, target - g, e.Y, b))) {
        *nx -= g;
        return true;
      }
    }
  } else if (e.SpeedX < 0) {
    for (int g = 0; g < -e.SpeedX; g++) {
      if (!BlocksHorizontally(e, ProbeCarried(slot, target + g, e.Y, b))) {
        *nx += g;
        return true;
      }
    }
  }
  return false;
}

enum VerticalResult { VerticalFree, VerticalLanded, VerticalCeiling };

static VerticalResult MoveVertically(int slot, const EnemyBox &b, double *ny) {
  EnemySlot &e = EnemyTable[slot];
  *ny = e.PreciseY + e.SpeedY;
  int target = (int)*ny;
  if (e.SpeedY > 0) {
    // A fall takes the furthest free row. The landed test then probes one row below the current Y,
    // not the new one. Flying slots never land here.
    for (int g = 0; g < e.SpeedY; g++) {
      if (BlocksVertically(e, ProbeCarried(slot, e.X, target - g, b))) continue;
      *ny -= g;
      if (e.Flying) return VerticalFree;
      int below = ProbeCarried(slot, e.X, e.Y + 1, b);
      if (IsBlockingContact(below) || (below == 4 && !e.PassesDropFloors)) return VerticalLanded;
      return VerticalFree;
    }
    // With every row blocked, a falling slot lands without moving.
    return VerticalLanded;
  }
  if (e.SpeedY < 0) {
    for (int g = 0; g < -e.SpeedY; g++) {
      if (BlocksVertically(e, ProbeCarried(slot, e.X, target + g, b))) continue;
      *ny += g;
      return VerticalFree;
    }
    // A blocked rise hits the ceiling, except for an upside-down slot, whose floor is above it.
    return e.Orientation == 2 ? VerticalLanded : VerticalCeiling;
  }
  return VerticalFree;
}

static void MoveAgainstMap(int slot) {
  EnemySlot &e = EnemyTable[slot];
  EnemyBox b = EffectiveMainBox(e);
  double nx = 0, ny = 0;
  bool moved = MoveHorizontally(slot, b, &nx);
  // A wall climber that cannot move sideways climbs at its horizontal speed and becomes a flyer.
  // When it moves sideways, gravity applies, clamped to 0 to 18.
  if (!moved && e.WallClimber) {
    e.SpeedY = -std::fabs(e.SpeedX);
    e.Counter = 1;
    e.Flying = 1;
  } else if (moved && e.WallClimber) {
    e.SpeedY += e.Gravity;
    if (e.SpeedY < 0) e.SpeedY = 0;
    if (e.SpeedY > 18) e.SpeedY = 18;
  }
  VerticalResult v = MoveVertically(slot, b, &ny);
  // A climber that starts falling freely takes its horizontal speed downward, and this frame's
  // sideways move is dropped.
  if (v == VerticalFree && e.WallClimber && e.SpeedY > 0) {
    e.SpeedY = std::fabs(e.SpeedX);
    e.Counter = 2;
    moved = false;
  } else if (v == VerticalLanded) {
    e.Airborne = 0;
    e.SpeedY = 0;
  } else if (v == VerticalCeiling) {
    e.SpeedY = 0;
  }
  if (e.WallClimber && moved) e.Counter = 0;
  // A climber blocked both sideways and vertically is killed with no drop.
  if (e.WallClimber && !moved && v != VerticalFree) {
    e.HitPoints = 0;
    e.DropPercent = 0;
  }
  // A blocked sideways move clears SpeedX. Landing or hitting a ceiling keeps the old Y.
  if (!moved) {
    e.SpeedX = 0;
  } else {
    e.PreciseX = nx;
    e.X = (int)nx;
  }
  if (v == VerticalFree) {
    e.PreciseY = ny;
    e.Y = (int)ny;
    e.Airborne = 1;
  }
}

void MoveEnemy(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // Gravity pulls toward the slot's floor and is capped at 18 in that direction. Flying slots get
  // none.
  if (!e.Flying) {
    if (e.Orientation == 2) {
      e.SpeedY -= e.Gravity;
      if (e.SpeedY < -18) e.SpeedY = -18;
    } else {
      e.SpeedY += e.Gravity;
      if (e.SpeedY > 18) e.SpeedY = 18;
    }
  }
  // Water is updated before the move.
  UpdateEnemyWater(slot, 0);
  // Only slots flagged Carried move against the map. All others move freely through it.
  if (e.Carried) {
    MoveAgainstMap(slot);
    return;
  }
  e.PreciseX += e.SpeedX;
  e.X = (int)e.PreciseX;
  e.PreciseY += e.SpeedY;
  e.Y = (int)e.PreciseY;
}
