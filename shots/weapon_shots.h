// The weapon shot behaviours: one dispatcher for every player-shot kind,
// with the weapon-energy step, and the behaviours of weapons 0 to 4.
#pragma once

// 0, or -1 when the behaviour removed the shot. a and b are not read.
int RunPlayerShotBehaviour(int slot, int kind, int a, int b);
// The behaviours of the main character's weapons (and, later, the second
// character's shots). 0 or -1.
int RunWeaponShotBehaviour(int slot);
