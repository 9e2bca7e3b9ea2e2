// Frame pacing: the frame's opening and closing steps, the nested frame of
// blocking loops, draw skipping, the frames-per-second count and the ten
// millisecond timer slots.
#pragma once
#include <cstdint>

extern int VsyncMode;            // a setting (config.h): 1 timer pacing, 2 vertical-blank pacing
extern int PendingVsyncMode;     // -1 none
extern int FramePeriodMs;        // 16; 0 in no-wait mode
extern int DrawInterval;         // 1, 2 or 3
extern int DrawSkipFlag;         // > 0: this frame is neither drawn nor presented
extern int FastForwardFlag;      // playback fast-forward with the display off
extern uint8_t FlipWaitReapply;
extern uint8_t PendingVblankWait;
extern uint32_t TimerSlots[11];  // slots 1..10 (index 0 unused)
extern float CurrentFps;
extern int FpsFrameCount;
extern uint32_t NextFpsUpdate;
extern uint32_t SkipFrameCounter;

void BeginFrame();
void EndFrame();
int RunNestedFrame();            // 1: the caller must stop at once
void ApplyFrameSettings();
void EndFrameTiming();
void CountFps();
int SetTimerSlot(int slot, int ms);
int HasTimerSlotPassed(int slot);
void WaitTimerSlot(int slot);
// The gameplay wait (item refills, the weapon menu): clears the draw skip for
// long waits and waits only while no vsync change is pending.
void WaitMs(int ms);
void ApplyDrawFrequency();
void SetNoWaitMode(int on);

// The platform services that pacing uses. They are the platform's own; a
// test puts a fake clock and recording waits here.
struct PacingServices {
  uint32_t (*Clock)();
  int (*Sleep)(int ms);
  int (*Present)();
  int (*SetFlipWait)(int flag);
  int (*WaitVblanks)(int count);
};
extern PacingServices Pacing;
void RestorePlatformPacing();
