// The behaviours of weapons 5 to 8: the blade that grows stronger as life
// falls and its sweep, the time stop, the storm, and the rings of orbs.
// Each returns 0, or -1 when it removed the shot.
#pragma once

int RunLifeBlade(int slot, int kind);      // kinds 5, 35, 45
int RunBladeSweep(int slot);               // kind 105
int RunTimeStop(int slot);                 // kind 6
int RunStorm(int slot);                    // kind 7
int RunOrbRing(int slot);                  // kind 8
int RunOrb(int slot);                      // kinds 38, 48
int RunExpandingRing(int slot);            // kind 108
int RunExpandingOrb(int slot);             // kind 138
