// Hazard segments: the 32x32 damaging pieces that moving-block gimmicks
// leave behind them (90000 horizontal, 80000 vertical).
#pragma once

// The lowest free slot gets the position, parameter and kind, timer 0, phase
// 0 and FreeFlag 0; -1 when all 1000 are live. The spawner is not used.
int SpawnHazard(int spawner, int kind, int x, int y, int param);
void SetHazardPhase(int hazard, int phase);
// One frame of one live segment; kind is not used (the record's decides).
void UpdateHazard(int hazard, int kind);
