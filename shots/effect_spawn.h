// Effects placed in fixed patterns around the player, an enemy, an enemy shot
// or the floor cells of the view. Enemy arguments are enemy-table slots; a
// slot outside the table places nothing. Integer halves truncate toward zero.
#pragma once

// Floor wind (kind 2, param side) on the floor cells on one side of an
// object's centre: side 0 the cells left of it, any other side those right of it.
void SpawnFloorDustSide(int side, int x, int width);
// count converging sparks (kind 27) at the enemy's top edge (mode 0) or feet.
void SpawnEnemyEdgeEffect(int enemy, int mode, int param, int count);
// Two points of a slash arc (four for pattern 3) for kinds 11 and 34 (around
// enemy slot who) and 80 (around enemy-shot slot who); direction -1 takes
// the owner's facing. Other kinds and patterns place nothing.
void SpawnEffectArc(int who, int step, int pattern, int kind, int direction);
// One hit flash (kind 7) at the enemy's box centre.
void SpawnEnemyCentreEffect(int enemy);
// Eight death-ring particles (kind 12) at the player's or the enemy's centre.
void SpawnPlayerRing(int variant, int ring);
void SpawnEnemyRing(int enemy, int variant, int ring);
// Both rings: who -1 the player, else an enemy slot.
void SpawnDeathRings(int who, int variant);
// One feet-dust effect (kind 15) under the enemy.
void SpawnEnemyFeetEffect(int enemy);
// The break-up pieces of enemy types 240, 250, 9010 and 2020.
void SpawnEnemyDebris(int enemy);
