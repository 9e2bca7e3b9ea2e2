// Effect spawn patterns.
#include "shots/effect_spawn.h"

#include "enemy/enemy_slot.h"
#include "frame/random.h"
#include "shots/effect.h"
#include "stage/map.h"
#include "stage/player.h"

static int BoxCentreY(const EnemySlot &e) { return e.Y + e.BoxTop + (e.BoxBottom - e.BoxTop) / 2; }

void SpawnFloorDustSide(int side, int x, int width) {
  if (GetRandom(100) < 80) return;
  int ref = (int)Camera.X + x + width / 2;
  for (int r = 0; r <= 16; r++) {
    int row = r - Camera.Y / 32;
    for (int c = 0; c <= 21; c++) {
      int p = 32 * c - 32;
      if (side == 0 ? p > ref : p < ref) continue;
      int column = c - (int)Camera.X / 32;
      if (GetNormalisedAttribute(row, column) != 0 || GetNormalisedAttribute(row - 1, column) != 0) continue;
      int below = GetNormalisedAttribute(row + 1, column);
      if (below == 0 || below == 5) continue;
      if (GetRandom(100) < 10) SpawnEffect(2, 1, column * 32 + 16, row * 32 + 16, side);
    }
  }
}

void SpawnEnemyFeetEffect(int enemy) {
  const EnemySlot &e = EnemyTable[enemy];
  SpawnEffect(15, 1, e.X + e.Width / 2, e.Y + e.BoxBottom, 0);
}

void SpawnEnemyDebris(int enemy) {
  const EnemySlot &e = EnemyTable[enemy];
  int cx = e.X + e.Width / 2, cy = BoxCentreY(e);
  if (e.TypeId == 240) {
    for (int k = 0; k < 7; k++) SpawnEffect(18, 1, cx, cy, k);
  } else if (e.TypeId == 250) {
    for (int k = 0; k < 10; k++) SpawnEffect(17, 1, cx, cy, k);
  } else if (e.TypeId == 9010 || e.TypeId == 2020) {
    if (e.Flying) {
      SpawnEffect(38, 1, cx, e.Y + e.BoxTop + 16, 10 + GetRandom(4));
    } else {
      for (int k = 0; k < 8; k++) SpawnEffect(38, 1, cx, cy, k);
    }
  }
}
