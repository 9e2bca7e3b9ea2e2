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
    SetFakeClockForTests(0, 0);
  }
};

// Queues an SDL event without handling it: the next pump takes it with the
// others queued before it, as SDL queues the events of one pump.
void QueueEvent(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1); }

SDL_Event KeyEvent(SDL_Scancode scancode, bool down) {
  SDL_Event event = {};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  return event;
}

SDL_Event WindowEvent(SDL_WindowEventID id) {
  SDL_Event event = {};
  event.type = SDL_WINDOWEVENT;
  event.window.event = id;
  event.window.windowID = SDL_GetWindowID((SDL_Window *)QueryMainWindow());
  return event;
}

void SendWindowEvent(SDL_WindowEventID id) {
  QueueEvent(WindowEvent(id));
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

// SDL's own order of events when the focus goes and comes back with no
// window system to ask (the dummy driver): a key-up for every key it saw down,
// in the same pump as the focus loss; nothing while away; after the return a
// fresh key-down, about 20 ms late, only for a key still held (its repeat).
// Z is held through the change; X is let go while away, which SDL never tells.
TEST_F(InactiveWindowTest, KeysThroughAFocusChangeInSdlsOwnOrder) {
  SetFakeClockForTests(1, 100000);
  ASSERT_GT(StartTraceStage(FlatStage(40)), 0);
  SetKey(KEY_F3, true);
  RunPasses(1);
  SetKey(KEY_F3, false);
  RunPasses(1);
  ASSERT_EQ(RunInBackground, 1);

  SetKey(KEY_Z, true);
  SetKey(KEY_X, true);
  RunPasses(2);
  ASSERT_EQ(FrameButtons[ButtonJump], 2);
  ASSERT_EQ(FrameButtons[ButtonShot], 2);

  QueueEvent(KeyEvent(SDL_SCANCODE_Z, false));
  QueueEvent(KeyEvent(SDL_SCANCODE_X, false));
  QueueEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  PumpMessages();
  ASSERT_EQ(IsWindowActive(), 0);
  // Away: the frames read nothing; under them both buttons stay held.
  for (int pass = 0; pass < 3; pass++) {
    RunPasses(1);
    for (int b = 0; b < ButtonCount; b++) EXPECT_EQ(FrameButtons[b], 0) << "pass " << pass << " button " << b;
    EXPECT_EQ(ButtonEdgeStates[ButtonJump], 2) << "pass " << pass;
    EXPECT_EQ(ButtonEdgeStates[ButtonShot], 2) << "pass " << pass;
  }

  QueueEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  PumpMessages();
  ASSERT_EQ(IsWindowActive(), 1);
  const uint32_t back = GetTimeMs();
  // The first frame back: Z held, not a new press. X cannot be told from a
  // held key yet.
  RunPasses(1);
  EXPECT_EQ(FrameButtons[ButtonJump], 2);
  EXPECT_EQ(FrameButtons[ButtonShot], 2);
  // SDL's repeat reports Z 20 ms after the return, as a fresh key-down.
  AdvanceFakeClockForTests(20);
  QueueEvent(KeyEvent(SDL_SCANCODE_Z, true));
  PumpMessages();
  RunPasses(1);
  EXPECT_EQ(FrameButtons[ButtonJump], 2);
  EXPECT_EQ(FrameButtons[ButtonShot], 2);
  // Up to 249 ms after the return X keeps its hold; from 250 ms, with no
  // key-down for it, it was let go while away: released, then up. Z stays held.
  AdvanceFakeClockForTests(back + 249 - GetTimeMs());
  RunPasses(1);
  ASSERT_EQ(GetTimeMs() - back, 249u);
  EXPECT_EQ(FrameButtons[ButtonShot], 2);
  AdvanceFakeClockForTests(back + 250 - GetTimeMs());
  RunPasses(1);
  EXPECT_EQ(FrameButtons[ButtonJump], 2);
  EXPECT_EQ(FrameButtons[ButtonShot], 3);
  RunPasses(1);
  EXPECT_EQ(FrameButtons[ButtonJump], 2);
  EXPECT_EQ(FrameButtons[ButtonShot], 0);
}

}  // namespace
