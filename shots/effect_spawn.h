// Effects placed in fixed patterns around an enemy or the floor cells.
#pragma once

// Floor dust (effect 2) on the view's floor cells on one side of a point.
void SpawnFloorDustSide(int side, int x, int width);
// One feet-dust effect (15) under the enemy.
void SpawnEnemyFeetEffect(int enemy);
// The debris of a destroyed enemy, by its type.
void SpawnEnemyDebris(int enemy);
