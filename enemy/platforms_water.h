// Solid blocks, riders and water: what a solid block does to the player and
// to the objects standing on it, the player's own test against solid blocks,
// the walking step of ground enemies, and enemies in water (splashes, water
// gravity, electrifying and discharging connected water).
#pragma once

// The push of one solid block on the player during the common update: the
// player's box overlaps the block's new box (overlapping 1) or not (0).
// (oldX, oldY) is the block's position before this frame's move; dx, dy the
// push speeds; left..bottom the block's effective box.
void PushPlayerBySolidBlock(int slot, int overlapping, int oldX, int oldY, double dx, double dy, int left,
                            int right, int top, int bottom);
// Moves the riders of one table: riderKind 0 enemies, 1 player shots,
// 2 enemy shots, 3 items.
void CarryRiders(int platform, int count, int riderKind, int oldX, int oldY, double dx, double dy, int left,
                 int right, int top, int bottom);
// 1 when the box overlaps a live solid block, else -1.
int HitsSolidEnemy(int x, int y, int left, int right, int top, int bottom);
void PatrolWalk(int slot);
void UpdateEnemyWater(int slot, int quiet);
void SplashEnemy(int slot, double speedY, int entering, int quiet);
// Turn the water connected to a cell into electrified water (1009) and back.
void ElectrifyWaterChips(int column, int row);
void DischargeWaterChips(int column, int row);
