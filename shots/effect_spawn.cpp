// Effect spawn patterns: the death rings.
#include "shots/effect_spawn.h"

#include "enemy/enemy_slot.h"
#include "shots/effect.h"
#include "stage/player.h"

// One SpawnEffect call per member, so that each has SecondHalf 1.
void SpawnPlayerRing(int variant, int ring) {
  const PlayerRecordData &p = PlayerRecord;
  // X is the centre of the full width, and y is the centre of the hit box.
  int x = (int)p.X + p.Width / 2;
  int y = (int)p.Y + p.BoxTop + (p.BoxBottom - p.BoxTop) / 2;
  // The parameter packs the ring, the variant and the member. Ring 1, variant 3 and member 5 give
  // 135.
  for (int k = 0; k < 8; k++) SpawnEffect(12, 1, x, y, ring * 100 + variant * 10 + k);
}

void SpawnEnemyRing(int enemy, int variant, int ring) {
  const EnemySlot &e = EnemyTable[enemy];
  int x = e.X + e.Width / 2;
  int y = e.Y + e.BoxTop + (e.BoxBottom - e.BoxTop) / 2;
  for (int k = 0; k < 8; k++) SpawnEffect(12, 1, x, y, ring * 100 + variant * 10 + k);
}

int SpawnDeathRings(int who, int variant) {
  // A who of -1 selects the player. Any other value is used as an enemy slot index.
  if (who == -1) {
    SpawnPlayerRing(variant, 0);
    SpawnPlayerRing(variant, 1);
  } else {
    SpawnEnemyRing(who, variant, 0);
    SpawnEnemyRing(who, variant, 1);
  }
  return 0;
}
