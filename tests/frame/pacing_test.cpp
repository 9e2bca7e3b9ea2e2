// Frame pacing on a fake clock: present and wait patterns for the draw
// intervals under both pacing modes, late frames, the frame counter, timer
// slots, the no-wait mode and the nested frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/config.h"
#include "frame/main_loop.h"
#include "frame/pacing.h"
#include "frame/replay.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "support/headless.h"

namespace {

// Each recorder appends a token: w and the milliseconds for a sleep, P for a present, f and the
// flag for a flip-wait switch, v and the count for a vblank wait, so one string shows the order of
// calls.
std::string Events;

int RecordingSleep(int ms) {
  Events += "w" + std::to_string(ms);
  return WaitMilliseconds(ms);
}

int RecordingPresent() {
  Events += "P";
  return PresentBackBuffer();
}

// Flip-wait and vblank waits are only recorded here and never reach the platform.
int RecordingFlipWait(int flag) {
  Events += "f" + std::to_string(flag);
  return 0;
}

int RecordingVblankWait(int count) {
  Events += "v" + std::to_string(count);
  return 0;
}

class PacingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(StartHeadlessGame(), 0);
    // One pass runs before Events is cleared, so start-up calls leave no tokens behind.
    RunPasses(1);
    SetFakeClockForTests(1, 100000);
    Pacing = PacingServices{GetTimeMs, RecordingSleep, RecordingPresent, RecordingFlipWait, RecordingVblankWait};
    Events.clear();
  }
  void TearDown() override {
    RestorePlatformPacing();
    SetFakeClockForTests(0, 0);
    StopHeadlessGame();
  }
};

struct PatternCase {
  int Vsync;
  int Frequency;
  std::vector<std::string> Passes;
};

TEST_F(PacingTest, PresentAndWaitPatternsForEachDrawInterval) {
  // Mode 2 only presents when every frame is drawn, and otherwise sleeps 16 ms on each pass after
  // any present; mode 1 sleeps for slot 1 before presenting. Pass 0 is drawn in every case; after
  // it the drawn passes are 1, 3, 5, 7 for interval 2 and 1, 4, 7 for interval 3.
  const PatternCase cases[] = {
      {2, 0, {"P", "P", "P", "P", "P", "P", "P", "P"}},
      {2, 1, {"Pw16", "Pw16", "w16", "Pw16", "w16", "Pw16", "w16", "Pw16"}},
      {2, 2, {"Pw16", "Pw16", "w16", "w16", "Pw16", "w16", "w16", "Pw16"}},
      {1, 0, {"w16P", "w16P", "w16P", "w16P", "w16P", "w16P", "w16P", "w16P"}},
      {1, 1, {"w16P", "w16P", "w16", "w16P", "w16", "w16P", "w16", "w16P"}},
      {1, 2, {"w16P", "w16P", "w16", "w16", "w16P", "w16", "w16", "w16P"}},
  };
  for (const PatternCase &c : cases) {
    SCOPED_TRACE("vsync mode " + std::to_string(c.Vsync) + ", draw frequency " + std::to_string(c.Frequency));
    VsyncMode = c.Vsync;
    DrawFrequency = c.Frequency;
    ApplyDrawFrequency();
    // ApplyDrawFrequency sets DrawSkipFlag for a nonzero frequency, so the flag and the skip
    // counter are cleared to start each case alike.
    DrawSkipFlag = 0;
    SkipFrameCounter = 0;
    SetTimerSlot(1, 16);
    for (size_t pass = 0; pass < c.Passes.size(); pass++) {
      // A drawn frame clears the screen; a skipped one leaves it alone.
      FillOrFrameRect(0, 0, 640, 480, MakeColorValue(255, 0, 0), 1);
      Events.clear();
      RunPasses(1);
      EXPECT_EQ(Events, c.Passes[pass]) << "pass " << pass;
      bool presented = Events.find('P') != std::string::npos;
      // The red fill survives a skipped pass, while a presented pass leaves the centre pixel 0.
      EXPECT_EQ(BackBufferPixel(320, 240) == 0, presented) << "pass " << pass;
    }
  }
}

TEST_F(PacingTest, ALateFrameIsPresentedAtOnceAndTheNextDeadlineRunsFromItsEnd) {
  VsyncMode = 1;
  SetTimerSlot(1, 16);
  // 20 ms puts the clock 4 ms past the 16 ms deadline, so EndFrame presents without sleeping and
  // the next deadline is 16 ms from now, not from the missed one.
  AdvanceFakeClockForTests(20);
  EndFrame();
  EXPECT_EQ(Events, "P");
  EXPECT_EQ(TimerSlots[1], GetTimeMs() + 16);
}

TEST_F(PacingTest, FramesPerSecondFirstReportsZeroThenEveryTwoSeconds) {
  FpsFrameCount = 0;
  NextFpsUpdate = 0;
  CurrentFps = 123.0f;
  CountFps();
  EXPECT_EQ(CurrentFps, 0.0f);
  // The first call reports 0; 119 frames of 16 ms reach only 1904 ms, and the last 96 ms step
  // closes the two-second window at exactly 2000 ms.
  for (int i = 0; i < 119; i++) {
    AdvanceFakeClockForTests(16);
    CountFps();
  }
  EXPECT_EQ(CurrentFps, 0.0f);
  AdvanceFakeClockForTests(2000 - 119 * 16);
  CountFps();
  EXPECT_EQ(CurrentFps, 60.0f);
}

TEST_F(PacingTest, TimerSlotsOutsideOneToTenAreRefused) {
  EXPECT_EQ(SetTimerSlot(0, 5), 0);
  EXPECT_EQ(SetTimerSlot(11, 5), 0);
  EXPECT_EQ(SetTimerSlot(10, 5), 1);
  EXPECT_EQ(HasTimerSlotPassed(10), 0);
  AdvanceFakeClockForTests(5);
  // A slot counts as passed once the clock reaches its time, here after exactly 5 ms.
  EXPECT_EQ(HasTimerSlotPassed(10), 1);
  // Waits on slots 0 and 11 do nothing, so the only token is slot 3's 40 ms sleep.
  WaitTimerSlot(0);
  WaitTimerSlot(11);
  SetTimerSlot(3, 40);
  WaitTimerSlot(3);
  EXPECT_EQ(Events, "w40");
}

TEST_F(PacingTest, GameplayWaitSkipsWhileAVsyncChangeIsPendingAndClearsTheDrawSkip) {
  PendingVsyncMode = 1;
  // A pending mode other than -1 makes WaitMs return without sleeping.
  WaitMs(100);
  EXPECT_EQ(Events, "");
  PendingVsyncMode = -1;
  DrawInterval = 2;
  DrawSkipFlag = 1;
  // With DrawInterval 2, a 16 ms wait keeps the draw skip while a 17 ms one clears it.
  WaitMs(16);
  EXPECT_EQ(DrawSkipFlag, 1);
  WaitMs(17);
  EXPECT_EQ(DrawSkipFlag, 0);
  EXPECT_EQ(Events, "w16w17");
}

TEST_F(PacingTest, DrawFrequencyChoosesTheInterval) {
  const int intervals[] = {1, 2, 3};
  for (int frequency = 0; frequency < 3; frequency++) {
    DrawFrequency = frequency;
    DrawSkipFlag = 1;
    ApplyDrawFrequency();
    EXPECT_EQ(DrawInterval, intervals[frequency]);
    EXPECT_EQ(DrawSkipFlag, frequency == 0 ? 0 : 1);
  }
  DrawFrequency = 5;
  ApplyDrawFrequency();
  EXPECT_EQ(DrawInterval, 3);
}

TEST_F(PacingTest, NoWaitModeOnAndOffRestoresThePacing) {
  VsyncMode = 2;
  // Switching on from mode 2 saves it as pending, moves to timer mode 1 with period 0 and turns
  // the flip wait off; switching off restores mode 2, period 16 and the flip wait.
  SetNoWaitMode(1);
  EXPECT_EQ(VsyncMode, 1);
  EXPECT_EQ(PendingVsyncMode, 2);
  EXPECT_EQ(FramePeriodMs, 0);
  SetNoWaitMode(0);
  EXPECT_EQ(VsyncMode, 2);
  EXPECT_EQ(PendingVsyncMode, -1);
  EXPECT_EQ(FramePeriodMs, 16);
  EXPECT_EQ(Events, "f0f1");

  Events.clear();
  VsyncMode = 1;
  SetNoWaitMode(1);
  SetNoWaitMode(0);
  EXPECT_EQ(VsyncMode, 1);
  EXPECT_EQ(Events, "f0") << "timer pacing keeps the flip wait off";

  // The first switch-on already set mode 1, so the second saves 1 over what the first saved.
  SetNoWaitMode(1);
  SetNoWaitMode(1);
  EXPECT_EQ(PendingVsyncMode, 1) << "a second switch-on saves mode 1";
  SetNoWaitMode(0);
}

TEST_F(PacingTest, FrameSettingsApplyAPendingModeExceptDuringPlayback) {
  VsyncMode = 2;
  PendingVsyncMode = 1;
  FramePeriodMs = 0;
  ReplayState = 2;
  // ReplayState 2 holds the pending mode back; at -1 it is applied and the period is reset to 16.
  ApplyFrameSettings();
  EXPECT_EQ(VsyncMode, 2);
  EXPECT_EQ(PendingVsyncMode, 1);
  ReplayState = -1;
  ApplyFrameSettings();
  EXPECT_EQ(VsyncMode, 1);
  EXPECT_EQ(PendingVsyncMode, -1);
  EXPECT_EQ(FramePeriodMs, 16);

  Events.clear();
  FlipWaitReapply = 1;
  // The reapply flag sends the flip flag for the current mode 1 (f0), requests one vblank wait and
  // clears itself.
  ApplyFrameSettings();
  EXPECT_EQ(Events, "f0");
  EXPECT_EQ(PendingVblankWait, 1);
  EXPECT_EQ(FlipWaitReapply, 0);
  // The next drawn frame waits one vertical blank before it is presented.
  Events.clear();
  // Slot 1 is due at once, so EndFrame does not sleep.
  SetTimerSlot(1, 0);
  EndFrame();
  EXPECT_EQ(Events, "v1P");
  EXPECT_EQ(PendingVblankWait, 0);
}

TEST_F(PacingTest, NestedFrameRunsAWholeFrame) {
  EXPECT_EQ(RunNestedFrame(), 0);
  EXPECT_EQ(Events, "P");
}

TEST_F(PacingTest, QuitInsideANestedFrameEndsTheProgram) {
  // The threadsafe style runs the death test in a re-executed child, where the quit pushed before
  // the nested frame ends the process with code 0.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        PushQuit();
        RunNestedFrame();
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
