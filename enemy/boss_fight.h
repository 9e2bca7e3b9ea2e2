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
// Story mode on and not the boss-rush room: the bosses' talks and hand-overs.
bool StoryOutsideRush();

// ---- state timers ----------------------------------------------------------
// A state's N-th frame reads StateTimer N - 1. A state that lasts N frames
// ("after N frames") runs its steps N times and hands over at the end of its
// N-th frame: the frame's steps first, then the count, then the test, so the
// next state's first frame is frame N + 1. CountStateFrames counts this frame
// and returns true once the state has had `frames` frames;
// CountStateFramesBeyond once it has had more than `frames`.
bool CountStateFrames(int slot, int frames);
bool CountStateFramesBeyond(int slot, int frames);

// Families that count a block's StateTimer after the block ran: the frame
// counts for the state that ran, unless the block left it, set the timer
// itself or held it. A state entered before the block's state switch by
// another rule (the victory state of CheckBossFightStatus) is the state that
// runs, so its first frame counts too.
struct CountedStateFrame {
  int Slot, State, Timer;
  CountedStateFrame *Outer;
};
void BeginCountedStateFrame(CountedStateFrame &frame, int slot);
// The slot's state was just entered by a rule that runs before the block's
// state switch; the frame now counts for it.
void NoteStateEnteredBeforeSwitch(int slot);
void EndCountedStateFrame(CountedStateFrame &frame, bool held);
