// Enemy-shot slot allocation.
#pragma once

// Takes the lowest free enemy-shot slot (a slot flagged this frame is not
// reused before the end-of-frame sweep) and starts the shot there. Returns
// the slot, or -1 with nothing changed when all 500 are taken.
int SpawnShot(int owner, int kind, int x, int y, int direction, int group);
