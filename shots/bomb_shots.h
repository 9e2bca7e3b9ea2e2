// Weapon 2: bombs that are set, picked up, carried, thrown, kicked and set
// off, the charged row of bombs, the trail puffs and the two blasts.
#pragma once

// The behaviour of kinds 2, 132, 142, 32, 42 and 102: 0, or -1 when removed.
int RunBombShot(int slot, int kind);
