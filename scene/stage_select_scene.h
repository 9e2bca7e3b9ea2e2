// The stage select (scene 12): a 3 x 3 grid of the eight boss stages around
// the centre cell, the way into the castle once every boss is beaten.
#pragma once
#include <cstdint>

extern int SelectCursor;       // cell index 0..8, row-major
extern int SelectPortraitX;    // 212 .. 512, the portrait slides in from the right
extern int SelectPortrait;     // the portrait shown: stage - 2
extern int SelectBlink;
extern int SelectFrame;
extern uint8_t SelectFlash;
extern int SelectPortraits[9];

// 0 -> 2, 1 -> 3, 2 -> 4, 3 -> 5, 4 -> 10, 5 -> 6, 6 -> 7, 7 -> 8, 8 -> 9; else 0.
int ConvertSelectIndexToStage(int index);
