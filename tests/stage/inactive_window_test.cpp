// The window losing focus in the middle of a stage while the game runs on in
// the background (F3): the buttons read nothing while it is inactive, the
// edge states go on stepping under them, and the replay records what the
// frames read.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "frame/config.h"
#include "frame/input.h"
#include "frame/replay.h"
#include "frame/replay_file.h"
#include "platform/system.h"
#include "support/headless.h"
#include "support/trace.h"

namespace {

class InactiveWindowTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ReleaseAllKeys();
    CloseReplayCache();
    ReplayState = -1;
    ReplayIoEnabled = 0;
    SetKeepRunningInBackground(0);
    RunInBackground = 0;
    StopTraceStage();
  }
};

void SendWindowEvent(SDL_WindowEventID id) {
  SDL_Event event = {};
  event.type = SDL_WINDOWEVENT;
  event.window.event = id;
  event.window.windowID = SDL_GetWindowID((SDL_Window *)QueryMainWindow());
  ASSERT_EQ(SDL_PushEvent(&event), 1);
  PumpMessages();
}

// The buttons of replay record `index` (0 = the first frame recorded).
uint32_t RecordedButtons(int index) {
  std::string cache = ReadTestFile("replay.cache");
  size_t at = ReplayFirstFrameOffset + (size_t)ReplayFrameRecordSize * index;
  if (cache.size() < at + ReplayFrameRecordSize) return 0xFFFFFFFFu;
  ReplayFrameRecord record;
  DecodeReplayFrameRecord(reinterpret_cast<const unsigned char *>(cache.data()) + at, &record);
  return record.Buttons;
}

TEST_F(InactiveWindowTest, AHeldJumpReadsNothingWhileUnfocusedAndHeldAfter) {
  ASSERT_GT(StartTraceStage(FlatStage(40)), 0);
  // F3: keep running while the window is inactive.
  SetKey(KEY_F3, true);
  RunPasses(1);
  SetKey(KEY_F3, false);
  RunPasses(1);
  ASSERT_EQ(RunInBackground, 1);
  // The run is recorded as a new game records it.
  BeginRecording();
  ASSERT_EQ(ReplayState, 1);

  SetKey(KEY_Z, true);
  RunPasses(1);
  EXPECT_EQ(FrameButtons[ButtonJump], 1);
  RunPasses(1);
  EXPECT_EQ(FrameButtons[ButtonJump], 2);
  const int firstInactive = (int)ReplayFrameCount;
  ASSERT_EQ(firstInactive, 2);

  SendWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  ASSERT_EQ(IsWindowActive(), 0);
  const int expected[] = {0, 0, 0, 2};
  for (int pass = 0; pass < 4; pass++) {
    if (pass == 3) {
      SendWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
      ASSERT_EQ(IsWindowActive(), 1);
    }
    RunPasses(1);
    EXPECT_EQ(FrameButtons[ButtonJump], expected[pass]) << "pass " << pass;
    if (pass < 3) {
      for (int b = 0; b < ButtonCount; b++) EXPECT_EQ(FrameButtons[b], 0) << "pass " << pass << " button " << b;
    }
  }
  ASSERT_EQ((int)ReplayFrameCount, firstInactive + 4);
  EXPECT_NE(RecordedButtons(firstInactive - 1), 0u);
  for (int k = 0; k < 3; k++) EXPECT_EQ(RecordedButtons(firstInactive + k), 0u) << k;
  int back[ButtonCount];
  UnpackFrameButtons(RecordedButtons(firstInactive + 3), back);
  EXPECT_EQ(back[ButtonJump], 2);
}

}  // namespace
