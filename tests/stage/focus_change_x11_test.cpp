// The keys through a change of focus in a real window: the game runs on a
// private X server (Xvfb), xdotool holds keys and gives the focus to another
// program's window and back, and SDL sends what it really sends (its release
// of every key with the focus loss, its fresh key-down from the key repeat
// after the return). A key held through the change reads as held all along;
// a key let go while away reads as released.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "frame/config.h"
#include "frame/input.h"
#include "platform/system.h"
#include "support/headless.h"
#include "support/trace.h"
#include "support/x_server.h"

namespace {

std::string XDisplay;

// The game starts on the private server, with the software renderer (no
// graphics card there).
void StartOnXServer() {
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("DISPLAY", XDisplay.c_str(), 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
}

// SDL's key-downs for X that are no repeat of a key it knows as held.
int FreshShotKeyDowns = 0;

int CountFreshShotKeyDowns(void *, SDL_Event *event) {
  if (event->type == SDL_KEYDOWN && event->key.keysym.scancode == SDL_SCANCODE_X && !event->key.repeat)
    FreshShotKeyDowns++;
  return 1;
}

// Runs passes 4 ms apart until `done` holds after one, at most `limitMs`;
// `check` looks at every pass. Returns whether `done` came.
bool RunPassesUntil(const std::function<bool()> &done, uint64_t limitMs,
                    const std::function<void()> &check = [] {}) {
  uint64_t start = SDL_GetTicks64();
  while (SDL_GetTicks64() - start < limitMs) {
    RunPasses(1);
    check();
    if (done()) return true;
    SDL_Delay(4);
  }
  return false;
}

// Runs passes 4 ms apart for `ms`, `check` after every pass.
void RunPassesFor(uint64_t ms, const std::function<void()> &check) {
  RunPassesUntil([] { return false; }, ms, check);
}

class FocusChangeX11Test : public ::testing::Test {
 protected:
  void SetUp() override {
#if !defined(HVT_HAVE_X11)
    FAIL() << "built without libX11 (scripts/setup.sh installs libx11-dev)";
#endif
    std::string error;
    XDisplay = StartXServer(&error);
    ASSERT_FALSE(XDisplay.empty()) << error;
  }
  void TearDown() override {
    SDL_DelEventWatch(CountFreshShotKeyDowns, nullptr);
    ReleaseAllKeys();
    SetKeepRunningInBackground(0);
    RunInBackground = 0;
    // The game lets go of the server before the server ends.
    StopTraceStage();
    SetTraceFixtureWriter(nullptr);
    StopXServer();
    unsetenv("DISPLAY");
    unsetenv("SDL_RENDER_DRIVER");
  }
};

TEST_F(FocusChangeX11Test, AKeyHeldThroughReadsHeldAndAKeyLetGoWhileAwayReadsReleased) {
  SetTraceFixtureWriter(StartOnXServer);
  ASSERT_GT(StartTraceStage(FlatStage(40)), 0);
  const std::string game = std::to_string(XWindowOfSdlWindow(QueryMainWindow()));
  ASSERT_NE(game, "0");
  const std::string other = std::to_string(OpenOtherWindow(XDisplay));
  ASSERT_NE(other, "0");

  ASSERT_EQ(RunXdotool(XDisplay, "windowfocus --sync " + game), 0);
  ASSERT_TRUE(RunPassesUntil([] { return SDL_GetKeyboardFocus() == (SDL_Window *)QueryMainWindow(); }, 3000));
  // F3: keep running while the window is inactive.
  SetKey(KEY_F3, true);
  RunPasses(1);
  SetKey(KEY_F3, false);
  RunPasses(1);
  ASSERT_EQ(RunInBackground, 1);

  // Z (jump) and X (shot) go down; X last, so it is X that the server repeats.
  ASSERT_EQ(RunXdotool(XDisplay, "keydown z x"), 0);
  ASSERT_TRUE(RunPassesUntil([] { return FrameButtons[ButtonJump] == 2 && FrameButtons[ButtonShot] == 2; }, 3000));

  // Another window takes the focus: both buttons stay held under the frames,
  // which read nothing.
  auto bothHeld = [] {
    EXPECT_EQ(ButtonEdgeStates[ButtonJump], 2);
    EXPECT_EQ(ButtonEdgeStates[ButtonShot], 2);
  };
  ASSERT_EQ(RunXdotool(XDisplay, "windowfocus --sync " + other), 0);
  ASSERT_TRUE(RunPassesUntil([] { return IsWindowActive() == 0; }, 3000, bothHeld));
  RunPassesFor(60, [&] {
    bothHeld();
    for (int b = 0; b < ButtonCount; b++) EXPECT_EQ(FrameButtons[b], 0) << "button " << b;
  });

  // Z is let go while away: released, then up; X stays held.
  ASSERT_EQ(RunXdotool(XDisplay, "keyup z"), 0);
  ASSERT_TRUE(RunPassesUntil([] { return ButtonEdgeStates[ButtonJump] == 0; }, 3000, [] {
    EXPECT_NE(ButtonEdgeStates[ButtonJump], 1);
    EXPECT_EQ(ButtonEdgeStates[ButtonShot], 2);
  }));

  // The focus comes back (a pass takes the window's events at its end, so
  // the pass after the one that sees it is the first frame back). From the
  // first frame back on, and through the server's next repeat of X (SDL's
  // fresh key-down), X reads held, never a new press, and Z reads up.
  FreshShotKeyDowns = 0;
  SDL_AddEventWatch(CountFreshShotKeyDowns, nullptr);
  ASSERT_EQ(RunXdotool(XDisplay, "windowfocus --sync " + game), 0);
  ASSERT_TRUE(RunPassesUntil([] { return IsWindowActive() == 1; }, 3000));
  auto asLeft = [] {
    EXPECT_EQ(FrameButtons[ButtonShot], 2);
    EXPECT_EQ(FrameButtons[ButtonJump], 0);
  };
  EXPECT_TRUE(RunPassesUntil([] { return FreshShotKeyDowns > 0; }, 3000, asLeft));
  RunPassesFor(40, asLeft);
  SDL_DelEventWatch(CountFreshShotKeyDowns, nullptr);
  ASSERT_EQ(RunXdotool(XDisplay, "keyup x"), 0);
}

}  // namespace
