// The weapon shot behaviours: one dispatcher for every player-shot kind,
// with the weapon-energy step, and the behaviours of weapons 0 to 4.
#pragma once

// 0, or -1 when the behaviour removed the shot. a and b are not read.
int RunPlayerShotBehaviour(int slot, int kind, int a, int b);
// The behaviours of the main character's weapons (and, later, the second
// character's shots). 0 or -1.
int RunWeaponShotBehaviour(int slot);
// A flame stream's nozzle on weapon w's energy, firing flames of flameKind
// (weapon 1: kinds 1 and 31; the extra character: kinds 0 and 10); a flame.
int RunFlameStream(int slot, int w, int flameKind);
int RunFlameShot(int slot);
