// The final bosses' family: the final machine and its parts (12100-12200,
// boss/final_machine.cpp), the last boss with its wings and circlet
// (12500-12520, boss/last_boss.cpp) and the mirror boss of the second
// character with its companion and pick-up (12600-12620, boss/mirror_boss.cpp).
#pragma once

// Each runs the block of the slot's type and returns 0, or -1 when it
// removed the slot.
int UpdateFinalMachine(int slot, int type, int shakeX, int shakeY);
int UpdateLastBoss(int slot, int type, int shakeX, int shakeY);
int UpdateMirrorBoss(int slot, int type, int shakeX, int shakeY);

// Frames since the player's life ran out, counted by the machine's first
// (A) and second (B) stage and cleared at their set-up; at 80 the stage
// taunts.
extern int FinalDeathFramesA;
extern int FinalDeathFramesB;

// The last boss: frames since the player's life fell to 0 (its taunt at 40).
// Its pinch (1..14 hit points) raises FinalBackdropFlag for the rest of the
// stage, which runs the final backdrop sequence.
extern int FinalDeathFramesC;
