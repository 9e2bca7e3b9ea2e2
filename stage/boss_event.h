// The player's side of a boss encounter (held, turned to the boss, the music
// lead-in, the defeat and the hand-over to the stage clear) and the gimmick
// codes of the map's event layers.
#pragma once
#include <cstdint>

extern int32_t BossIntroCounter;   // frames of GamePhase 35
extern int32_t BossDefeatCounter;  // frames of GamePhase 99
extern uint8_t CellSoundLatch;     // 1 while the player overlaps a code 200 or 201 cell
extern uint8_t BossRushRoom;       // 1 in the boss-rush room
extern uint8_t BossDefeatedFlag[8];
extern uint8_t IntroTalkFlag;      // 1 = this stage's boss talk has not been played yet

// hold 1: the hold phases of the encounter; 0: every frame of the event.
void StepBossEvent(int hold);
// code: the event cell's value / 1000; c = column * 32, r = row * 32.
void HandleGimmickCode(int code, int layer, int column, int row);
