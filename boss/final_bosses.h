// The final bosses' family: the final machine and its parts (12100-12200,
// boss/final_machine.cpp), the last boss with its wings and circlet
// (12500-12520, boss/last_boss.cpp) and the mirror boss of the second
// character with its companion and pick-up (12600-12620, boss/mirror_boss.cpp).
#pragma once
#include <cstdint>

// Each runs the block of the slot's type and returns 0, or -1 when it
// removed the slot.
int UpdateFinalMachine(int slot, int type, int shakeX, int shakeY);
int UpdateLastBoss(int slot, int type, int shakeX, int shakeY);
int UpdateMirrorBoss(int slot, int type, int shakeX, int shakeY);

// The last boss: frames since the player's life fell to 0 (its taunt at 40),
// and its pinch flag, which is the flag that runs the final backdrop
// sequence (1 from its first frame with 1..14 hit points to the stage's end).
extern int FinalDeathFramesC;
extern uint8_t &FinalPinchFlag;
