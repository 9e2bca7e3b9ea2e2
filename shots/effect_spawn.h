// Effects placed in fixed patterns around the player or an enemy.
#pragma once

// Eight effects 12 at the player's box centre, params ring * 100 + variant * 10 + 0..7.
void SpawnPlayerRing(int variant, int ring);
// The same eight effects at the enemy's box centre.
void SpawnEnemyRing(int enemy, int variant, int ring);
// Two rings (0 then 1) around the player (who -1) or the enemy slot who.
int SpawnDeathRings(int who, int variant);
