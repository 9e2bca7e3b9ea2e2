// Boss fight control: which enemy slot is the current boss, the registration
// of a boss, the checks of its fight, the rush-room entrance, the warp-out
// after a defeat and the end of the fight.
#pragma once

// 1 when BossSlotIndex names a slot (0..199), else 0 (-1 is no boss).
int IsBossPresent();
// Registers the slot as the current boss. During a screen scroll only the
// slot number is taken.
void StartBossFight(int slot, int pinchDisplay, int pinchHitPoints, int ignoresWater, double gravity, int margin);
// The same registration without the phase change (the behaviour sets the
// phase itself); nothing at all during a screen scroll.
void StartBossFightQuiet(int slot, int pinchDisplay, int pinchHitPoints, int ignoresWater, double gravity, int margin,
                         int keepControl);
void CheckBossFightStatus(int slot);
void StopEnemyAction(int slot);
// Rush room only: the boss waits above the screen for its entrance.
void SetupBossEntrance(int slot, int pose, int frame, int dx, int dy);
// voice: the boss's voice handle variable (null = none).
void RunBossEntrance(int slot, int state, int nextState, int *voice, int voiceLead, int endFrame, int flying,
                     int carried);
void StepBossWarpOut(int slot, int pose, int frame);
void FinishBossFight(int slot);
// Deletes every in-use slot but keep; the boss globals are cleared first
// when a boss is among them.
void DeleteOtherEnemies(int keep);
