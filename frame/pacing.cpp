// Frame pacing: vertical-blank or 16 ms deadline pacing, draw skipping, the
// frames-per-second count and the timer slots.
#include "frame/pacing.h"

#include "frame/config.h"
#include "frame/draw.h"
#include "frame/hotkeys.h"
#include "frame/input.h"
#include "frame/main_loop.h"
#include "frame/overlay.h"
#include "frame/replay.h"
#include "frame/sound.h"
#include "platform/system.h"

// Paces frames either by a millisecond deadline in timer slot 1 (VsyncMode 1) or by the present's
// flip wait, and picks which frames skip drawing. A frame runs ApplyFrameSettings, BeginFrame, the
// caller's drawing, EndFrame (overlay, present, deadline wait, then slot 1 rearmed for
// FramePeriodMs) and EndFrameTiming (fps count and the next frame's skip flag); RunNestedFrame
// chains these steps for blocking loops. Clock, sleep, present and flip-wait calls go through
// Pacing, so a test can swap them. A PendingVsyncMode other than -1 waits for the next
// ApplyFrameSettings.
int PendingVsyncMode = -1;
int FramePeriodMs = 16;
int DrawInterval = 1;
int DrawSkipFlag = 0;
int FastForwardFlag = 0;
uint8_t FlipWaitReapply = 0;
uint8_t PendingVblankWait = 0;
uint32_t TimerSlots[11] = {};
float CurrentFps = 0.0f;
int FpsFrameCount = 0;
uint32_t NextFpsUpdate = 0;
uint32_t SkipFrameCounter = 0;

PacingServices Pacing = {GetTimeMs, WaitMilliseconds, PresentScreen, SetFlipWaitsForVSync, WaitVerticalBlanks};

void RestorePlatformPacing() {
  Pacing = PacingServices{GetTimeMs, WaitMilliseconds, PresentScreen, SetFlipWaitsForVSync, WaitVerticalBlanks};
}

void BeginFrame() {
  if (DrawSkipFlag > 0) return;
  ClearScreen();
}

// With timer pacing the wait comes before the present, so the picture shows at the deadline. At
// DrawInterval 1 the flip wait alone paces. With draw skipping the deadline wait runs after, so a
// skipped frame, which presents nothing, still takes FramePeriodMs.
static void PresentAndPace(int drawn) {
  if (VsyncMode == 1) {
    WaitTimerSlot(1);
    if (drawn) Pacing.Present();
  } else if (DrawInterval == 1) {
    if (drawn) Pacing.Present();
  } else {
    if (drawn) Pacing.Present();
    WaitTimerSlot(1);
  }
}

void EndFrame() {
  int drawn = DrawSkipFlag <= 0;
  if (drawn) {
    DrawFrameOverlay();
    // Set only by a flip-wait reapply under timer pacing; one vertical blank is waited once, on
    // the next drawn frame.
    if (PendingVblankWait == 1) {
      Pacing.WaitVblanks(1);
      PendingVblankWait = 0;
    }
  }
  PresentAndPace(drawn);
  // The next deadline runs from the end of this frame, so a late frame
  // does not shorten the next one.
  SetTimerSlot(1, FramePeriodMs);
}

int RunNestedFrame() {
  if (PumpMessages() != 0) FatalExit(nullptr);
  ApplyFrameSettings();
  if (UpdateInput() == -1) return 1;
  ResetBlend();
  ResetBrightness();
  EndFrame();
  if (HandleHotkeys() == 1) return 1;
  EndFrameTiming();
  return 0;
}

void ApplyFrameSettings() {
  // While ReplayState is 2 a pending change stays pending.
  if (ReplayState != 2 && PendingVsyncMode != -1) {
    VsyncMode = PendingVsyncMode;
    PendingVsyncMode = -1;
    if (VsyncMode == 1) {
      SetTimerSlot(1, FramePeriodMs);
    } else {
      Pacing.SetFlipWait(1);
    }
    FramePeriodMs = 16;
  }
  if (FlipWaitReapply == 1) {
    if (VsyncMode == 1) {
      Pacing.SetFlipWait(0);
      PendingVblankWait = 1;
    } else {
      Pacing.SetFlipWait(1);
    }
    FlipWaitReapply = 0;
  }
  if (CurrentScene != ScenePauseMenu) StepSoundFades();
}

void EndFrameTiming() {
  CountFps();
  if (DrawInterval > 1) {
    // With DrawInterval 3 the counter values 0, 1, 2, 3 give flags 0, 1, 1, 0, so one frame in
    // three is drawn.
    DrawSkipFlag = (SkipFrameCounter % (uint32_t)DrawInterval) != 0 ? 1 : 0;
    SkipFrameCounter += 1;
  }
}

void CountFps() {
  uint32_t now = Pacing.Clock();
  if (now >= NextFpsUpdate) {
    CurrentFps = (float)FpsFrameCount * 0.5f;
    NextFpsUpdate = now + 2000;
    FpsFrameCount = 0;
  }
  FpsFrameCount += 1;
  if (FpsFrameCount > 100000) FpsFrameCount = 100000;
}

int SetTimerSlot(int slot, int ms) {
  if (slot < 1 || slot > 10) return 0;
  TimerSlots[slot] = Pacing.Clock() + (uint32_t)ms;
  return 1;
}

int HasTimerSlotPassed(int slot) {
  return Pacing.Clock() >= TimerSlots[slot] ? 1 : 0;
}

void WaitTimerSlot(int slot) {
  if (slot < 1 || slot > 10) return;
  uint32_t deadline = TimerSlots[slot];
  if (Pacing.Clock() < deadline) {
    // The clock is read again for the length; a deadline passed in between
    // means no wait (not a wrapped-around one).
    uint32_t now = Pacing.Clock();
    if (now < deadline) Pacing.Sleep((int)(deadline - now));
  }
}

void WaitMs(int ms) {
  // A wait longer than a frame group's skipped span clears the skip: at DrawInterval 1 any
  // positive wait does, at 3 only waits over 32 ms.
  if (ms > DrawInterval * 16 - 16) DrawSkipFlag = 0;
  if (PendingVsyncMode == -1) Pacing.Sleep(ms);
}

void ApplyDrawFrequency() {
  if (DrawFrequency == 0) {
    DrawInterval = 1;
    DrawSkipFlag = 0;
  } else if (DrawFrequency == 1) {
    DrawInterval = 2;
  } else if (DrawFrequency == 2) {
    DrawInterval = 3;
  }
}

// The old mode is parked in PendingVsyncMode, so the next ApplyFrameSettings outside ReplayState 2
// restores it and the 16 ms period; meanwhile WaitMs does not sleep.
void SetNoWaitMode(int on) {
  if (on == 1) {
    Pacing.SetFlipWait(0);
    PendingVsyncMode = VsyncMode;
    VsyncMode = 1;
    FramePeriodMs = 0;
    return;
  }
  VsyncMode = PendingVsyncMode;
  PendingVsyncMode = -1;
  if (VsyncMode != 1) Pacing.SetFlipWait(1);
  FramePeriodMs = 16;
}
