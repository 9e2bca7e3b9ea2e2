// The stage frame: one frame of stage play, running every table that moves
// during play in one fixed order, plus the stage-wide counters and flags.
#pragma once
#include <cstdint>

extern int32_t StageFrameCounter;   // +1 at every stage frame (wraps to 0)
extern int32_t StageRunState;       // 0 load, 1 opening fade, 2 running, 3 death fade-out,
                                    // 4 faded out, 5 fade-in pending, 6 back from the weapon menu
extern uint8_t WorldStopFlag;       // 1 while the world is stopped
extern int32_t EventCounter;        // frames of a screen-to-screen scroll (0 = none)
extern int32_t AnimClock;           // stage animation clock
extern uint8_t StartBlocked;        // 1 = START may not open the weapon menu this frame
extern int32_t VsyncProbeArmed;     // 0 while the vertical-blank probe's timer runs
extern uint8_t CameraLock;          // 1 = the camera does not follow the player
extern uint8_t AutoScrollPausesInWorldStop;
extern int32_t AutoScrollSpeedX, AutoScrollSpeedY;
extern double ScreenScrollProgress;
extern int32_t ScrollStartPlayerX, ScrollStartPlayerY, ScrollStartCameraX, ScrollStartCameraY;
extern int32_t SuspendedCharge;     // the charge kept while a screen scroll runs
extern uint8_t FadeVeilOn, FadeVeilClosing;
extern uint8_t CrossVariant;        // 1 = the boss intro shows crosses instead of stars
extern float Darkness;              // 0..1

// The frame's copy of the ten buttons Left .. WeaponRight. Player control
// refreshes it while it withholds buttons; the frame puts them back after
// the player's state has run.
extern int SavedButtons[10];

// 1 = abandon the current sequence (the caller returns at once), else 0.
int32_t RunStageFrame(int32_t shakeX, int32_t shakeY);
void UpdateEnemyInGroup(int32_t slot, int32_t group, int32_t shakeX, int32_t shakeY);
int32_t FindWaterSurfaceY(int32_t row);
