// Enemy-shot slot allocation.
#pragma once

// Takes the lowest free slot (FreeFlag 1) of the enemy-shot table: a slot
// flagged this frame waits for the end-of-frame sweep. Writes the kind,
// position, direction, owner, timer 0, phase 0 and FreeFlag 0, resets the
// slot and sets its update group. -1, writing nothing, when all 500 slots
// are taken. The shot is live at once.
int SpawnShot(int owner, int kind, int x, int y, int direction, int group);
