// The keys through a change of focus in a real window: the game runs on a
// private X server (Xvfb), xdotool holds keys and gives the focus to another
// program's window and back, and SDL sends what it really sends (its release
// of every key with the focus loss, its fresh key-down from the key repeat
// after the return). A key held through the change reads as held all along;
// a key let go while away reads as released; a key pressed in the other
// program is that program's, even when it is still held at the return.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "frame/config.h"
#include "frame/input.h"
#include "frame/main_loop.h"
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

// Or on a Wayland compositor through SDL's own Wayland driver.
std::string WaylandDisplay;

// Without libdecor's window frames: the game's window needs none here, and
// libdecor's drawing leaves fontconfig to abort at the program's exit.
void StartOnWayland() {
  setenv("SDL_VIDEODRIVER", "wayland", 1);
  setenv("SDL_VIDEO_WAYLAND_ALLOW_LIBDECOR", "0", 1);
  setenv("WAYLAND_DISPLAY", WaylandDisplay.c_str(), 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
}

// SDL's key-downs for one key that are no repeat of a key it knows as held.
SDL_Scancode WatchedScancode = SDL_SCANCODE_UNKNOWN;
int FreshKeyDowns = 0;

int CountFreshKeyDowns(void *, SDL_Event *event) {
  if (event->type == SDL_KEYDOWN && event->key.keysym.scancode == WatchedScancode && !event->key.repeat)
    FreshKeyDowns++;
  return 1;
}

void WatchFreshKeyDowns(SDL_Scancode scancode) {
  WatchedScancode = scancode;
  FreshKeyDowns = 0;
  SDL_AddEventWatch(CountFreshKeyDowns, nullptr);
}

// xdotool commands that start as soon as SDL reports the focus lost (the
// game handles the loss in the same pump), and their process once started.
std::string ScriptOnFocusLoss;
int ScriptProcess = -1;

int StartScriptOnFocusLoss(void *, SDL_Event *event) {
  if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_FOCUS_LOST && ScriptProcess < 0)
    ScriptProcess = StartXdotool(XDisplay, ScriptOnFocusLoss);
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

// SDL's reports of the game's window losing the focus.
int FocusLosses = 0;

int CountFocusLosses(void *, SDL_Event *event) {
  if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_FOCUS_LOST) FocusLosses++;
  return 1;
}

bool GameHasKeyboardFocus() { return SDL_GetKeyboardFocus() == (SDL_Window *)QueryMainWindow(); }

class FocusChangeX11Test : public ::testing::Test {
 protected:
  void SetUp() override {
#if !defined(HVT_HAVE_X11)
    FAIL() << "built without libX11 (scripts/setup.sh installs libx11-dev)";
#endif
  }
  void TearDown() override {
    SDL_DelEventWatch(CountFreshKeyDowns, nullptr);
    SDL_DelEventWatch(StartScriptOnFocusLoss, nullptr);
    SDL_DelEventWatch(CountFocusLosses, nullptr);
    ReleaseAllKeys();
    SetKeepRunningInBackground(0);
    RunInBackground = 0;
    // The game lets go of the server before the server ends.
    StopTraceStage();
    SetTraceFixtureWriter(nullptr);
    StopXServer();
    XDisplay.clear();
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEO_WAYLAND_ALLOW_LIBDECOR");
    unsetenv("SDL_RENDER_DRIVER");
  }

  // The private server, stage play on it, another program's window beside
  // the game's, and the game's window with the keyboard focus.
  void StartGame(XKeyNumbering numbering = XKeysEvdev, int repeatDelayMs = 200) {
    std::string error;
    XDisplay = StartXServer(&error, numbering, repeatDelayMs);
    ASSERT_FALSE(XDisplay.empty()) << error;
    SetTraceFixtureWriter(StartOnXServer);
    ASSERT_GT(StartTraceStage(FlatStage(40)), 0);
    game = std::to_string(XWindowOfSdlWindow(QueryMainWindow()));
    ASSERT_NE(game, "0");
    other = std::to_string(OpenOtherWindow(XDisplay));
    ASSERT_NE(other, "0");
    FocusGame();
  }

  // Stage play under a compositor that runs already (`start` sets the video
  // driver), another program's window on its Xwayland beside the game's, and
  // the game's window back in front by the compositor's Super+Tab. The keys
  // that xdotool presses on `keysDisplay` are the compositor's keyboard.
  void StartGameUnderCompositor(void (*start)(), const std::string &xwayland, const std::string &keysDisplay) {
    XDisplay = xwayland;
    compositorKeys = keysDisplay;
    SetTraceFixtureWriter(start);
    ASSERT_GT(StartTraceStage(FlatStage(40)), 0);
    ASSERT_TRUE(RunPassesUntil(GameHasKeyboardFocus, 5000));
    ASSERT_NO_FATAL_FAILURE(RunInTheBackground());
    other = std::to_string(OpenOtherWindow(XDisplay));  // the compositor gives it the focus
    ASSERT_NE(other, "0");
    ASSERT_TRUE(RunPassesUntil([] { return IsWindowActive() == 0; }, 5000));
    ASSERT_EQ(RunXdotool(compositorKeys, kSwitchWindow), 0);
    ASSERT_TRUE(RunPassesUntil([] { return IsWindowActive() == 1; }, 5000));
  }

  // Super+Tab to the other window and back, `whileAway` there (xdotool
  // commands) and `afterReturn` after it; `check` after each pass until 1 s
  // after the return. Returns the time from the game taking the return to Z
  // going down in the server (-1 when it did not).
  int64_t SwitchAwayAndBackByKeyboard(const std::string &whileAway, const std::string &afterReturn,
                                      const std::function<void()> &check) {
    FocusLosses = 0;
    int process = StartXdotool(compositorKeys, kSwitchWindow + "sleep 0.2 " + whileAway + " sleep 0.3" +
                                                   kSwitchWindow + afterReturn);
    bool back = RunPassesUntil([] { return FocusLosses > 0 && IsWindowActive() == 1; }, 8000);
    uint64_t backAt = SDL_GetTicks64();
    int64_t zDownMs = -1;
    RunPassesFor(1000, [&] {
      if (zDownMs < 0 && OtherClientReadsKeyDown("z")) zDownMs = (int64_t)(SDL_GetTicks64() - backAt);
      check();
    });
    EXPECT_EQ(FinishXdotool(process), 0);
    EXPECT_TRUE(back);
    EXPECT_EQ(RunXdotool(compositorKeys, "keyup z keyup x"), 0);
    RunPassesFor(150, [] {});
    return zDownMs;
  }

  // Z held in the game through a Super+Tab away and back: whether Jump read
  // held on every pass of the second after the return; `releasedAfterMs` is
  // when it read let go (-1 when it did not).
  bool HoldZThroughASwitch(int64_t *releasedAfterMs) {
    EXPECT_EQ(RunXdotool(compositorKeys, "keydown z"), 0);
    EXPECT_TRUE(RunPassesUntil([] { return FrameButtons[ButtonJump] == 2; }, 1000));
    bool held = true;
    *releasedAfterMs = -1;
    uint64_t start = 0;
    SwitchAwayAndBackByKeyboard("", "", [&] {
      if (start == 0) start = SDL_GetTicks64();
      if (FrameButtons[ButtonJump] != 2 && held) *releasedAfterMs = (int64_t)(SDL_GetTicks64() - start);
      held = held && FrameButtons[ButtonJump] == 2;
    });
    return held;
  }

  void FocusGame() {
    ASSERT_EQ(RunXdotool(XDisplay, "windowfocus --sync " + game), 0);
    ASSERT_TRUE(RunPassesUntil(GameHasKeyboardFocus, 3000));
  }

  // F3: keep running while the window is inactive, or (pressed again) wait.
  void PressF3(int runningAfter) {
    SetKey(KEY_F3, true);
    RunPasses(1);
    SetKey(KEY_F3, false);
    RunPasses(1);
    ASSERT_EQ(RunInBackground, runningAfter);
  }
  void RunInTheBackground() { PressF3(1); }

  // The other window takes the focus; the game, running in the background,
  // sees it go.
  void FocusOtherWhileRunning(const std::function<void()> &check = [] {}) {
    ASSERT_EQ(RunXdotool(XDisplay, "windowfocus --sync " + other), 0);
    ASSERT_TRUE(RunPassesUntil([] { return IsWindowActive() == 0; }, 3000, check));
  }

  // The other window takes the focus; once the game has seen it go,
  // `whileAway` (xdotool commands) runs there, and 100 ms after it the game's
  // window takes the focus back; `afterReturn` runs as soon as it has it.
  // The game runs passes meanwhile (with background running off, its pass
  // waits for the focus in the window's wait), `check` after each, until the
  // window is active again.
  void GoAwayAndBack(const std::string &whileAway, const std::function<void()> &check = [] {},
                     const std::string &afterReturn = "") {
    ScriptOnFocusLoss = "sleep 0.05 " + whileAway + " sleep 0.1 windowfocus --sync " + game + " " + afterReturn;
    ScriptProcess = -1;
    SDL_AddEventWatch(StartScriptOnFocusLoss, nullptr);
    ASSERT_EQ(RunXdotool(XDisplay, "windowfocus --sync " + other), 0);
    bool back = RunPassesUntil([] { return ScriptProcess > 0 && IsWindowActive() == 1; }, 5000, check);
    SDL_DelEventWatch(StartScriptOnFocusLoss, nullptr);
    EXPECT_EQ(FinishXdotool(ScriptProcess), 0);
    ASSERT_TRUE(back);
  }

  // Jump neither pressed nor held.
  static void ExpectJumpUp() {
    EXPECT_EQ(ButtonEdgeStates[ButtonJump], 0);
    EXPECT_EQ(FrameButtons[ButtonJump], 0);
  }

  // Z, down outside the game's window and watched for SDL's fresh key-down,
  // repeats in it: Jump stays up from that key-down through `repeatsMs` of
  // repeats and after Z is let go; then the watch ends.
  void ZRepeatsReadNoJump(uint64_t repeatsMs) {
    EXPECT_TRUE(RunPassesUntil([] { return FreshKeyDowns > 0; }, 3000, ExpectJumpUp));
    RunPassesFor(repeatsMs, ExpectJumpUp);
    ASSERT_EQ(RunXdotool(XDisplay, "keyup z"), 0);
    RunPassesFor(40, ExpectJumpUp);
    SDL_DelEventWatch(CountFreshKeyDowns, nullptr);
  }

  // Z goes down in another program (the game running in the background)
  // and is held across the return, through the server's repeats; then it is
  // let go and pressed again in the game's window. Jump stays up until that
  // press.
  void HoldZPressedElsewhereAcrossTheReturn() {
    ASSERT_NO_FATAL_FAILURE(RunInTheBackground());
    ASSERT_NO_FATAL_FAILURE(FocusOtherWhileRunning());
    ASSERT_EQ(RunXdotool(XDisplay, "keydown z"), 0);
    RunPassesFor(40, ExpectJumpUp);

    WatchFreshKeyDowns(SDL_SCANCODE_Z);
    ASSERT_EQ(RunXdotool(XDisplay, "windowfocus --sync " + game), 0);
    ASSERT_TRUE(RunPassesUntil([] { return IsWindowActive() == 1; }, 3000, ExpectJumpUp));
    EXPECT_TRUE(RunPassesUntil([] { return FreshKeyDowns > 0; }, 3000, ExpectJumpUp));
    RunPassesFor(100, ExpectJumpUp);  // the repeats every 30 ms
    ASSERT_EQ(RunXdotool(XDisplay, "keyup z"), 0);
    RunPassesFor(40, ExpectJumpUp);

    ASSERT_NO_FATAL_FAILURE(PressInTheWindow("z", ButtonJump));
  }

  // `key` pressed in the game's window is a press of `button` (1, then held),
  // and let go.
  void PressInTheWindow(const std::string &key, int button) {
    ASSERT_EQ(RunXdotool(XDisplay, "keydown " + key), 0);
    ASSERT_TRUE(RunPassesUntil([&] { return ButtonEdgeStates[button] != 0; }, 3000));
    EXPECT_EQ(FrameButtons[button], 1);
    RunPasses(1);
    EXPECT_EQ(FrameButtons[button], 2);
    ASSERT_EQ(RunXdotool(XDisplay, "keyup " + key), 0);
  }

  std::string game;
  std::string other;
  std::string compositorKeys;
  const std::string kSwitchWindow = " keydown Super_L sleep 0.05 key Tab sleep 0.05 keyup Super_L ";
};

TEST_F(FocusChangeX11Test, AKeyHeldThroughReadsHeldAndAKeyLetGoWhileAwayReadsReleased) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(RunInTheBackground());

  // Z (jump) and X (shot) go down; X last, so it is X that the server repeats.
  ASSERT_EQ(RunXdotool(XDisplay, "keydown z x"), 0);
  ASSERT_TRUE(RunPassesUntil([] { return FrameButtons[ButtonJump] == 2 && FrameButtons[ButtonShot] == 2; }, 3000));

  // Another window takes the focus: both buttons stay held under the frames,
  // which read nothing.
  auto bothHeld = [] {
    EXPECT_EQ(ButtonEdgeStates[ButtonJump], 2);
    EXPECT_EQ(ButtonEdgeStates[ButtonShot], 2);
  };
  ASSERT_NO_FATAL_FAILURE(FocusOtherWhileRunning(bothHeld));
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
  WatchFreshKeyDowns(SDL_SCANCODE_X);
  ASSERT_EQ(RunXdotool(XDisplay, "windowfocus --sync " + game), 0);
  ASSERT_TRUE(RunPassesUntil([] { return IsWindowActive() == 1; }, 3000));
  auto asLeft = [] {
    EXPECT_EQ(FrameButtons[ButtonShot], 2);
    EXPECT_EQ(FrameButtons[ButtonJump], 0);
  };
  EXPECT_TRUE(RunPassesUntil([] { return FreshKeyDowns > 0; }, 3000, asLeft));
  RunPassesFor(40, asLeft);
  ASSERT_EQ(RunXdotool(XDisplay, "keyup x"), 0);
}

// Z held through the change and let go soon after the return, before the
// server repeats it (a repeat delay of 5 s here): SDL, which forgot Z with the
// focus loss, hears neither a press nor a release of it, and Jump still reads
// released on the frames after the release.
TEST_F(FocusChangeX11Test, AKeyHeldThroughAndLetGoBeforeItsFirstRepeatReadsReleased) {
  ASSERT_NO_FATAL_FAILURE(StartGame(XKeysEvdev, 5000));
  ASSERT_NO_FATAL_FAILURE(RunInTheBackground());
  ASSERT_EQ(RunXdotool(XDisplay, "keydown z"), 0);
  ASSERT_TRUE(RunPassesUntil([] { return FrameButtons[ButtonJump] == 2; }, 3000));
  ASSERT_NO_FATAL_FAILURE(FocusOtherWhileRunning([] { EXPECT_EQ(ButtonEdgeStates[ButtonJump], 2); }));

  WatchFreshKeyDowns(SDL_SCANCODE_Z);
  ASSERT_EQ(RunXdotool(XDisplay, "windowfocus --sync " + game), 0);
  ASSERT_TRUE(RunPassesUntil([] { return IsWindowActive() == 1; }, 3000));
  RunPassesFor(20, [] { EXPECT_EQ(FrameButtons[ButtonJump], 2); });
  ASSERT_EQ(RunXdotool(XDisplay, "keyup z"), 0);
  ASSERT_TRUE(RunPassesUntil([] { return FrameButtons[ButtonJump] == 0; }, 3000,
                             [] { EXPECT_NE(FrameButtons[ButtonJump], 1); }));
  RunPassesFor(40, [] {
    EXPECT_EQ(FrameButtons[ButtonJump], 0);
    EXPECT_EQ(KeySnapshot[KEY_Z], 0);
  });
  EXPECT_EQ(FreshKeyDowns, 0);  // SDL never reported Z after the return
}

// Esc or Enter closes a dialog in another program; the game's window is
// back under the key before it is let go (well inside the server's 200 ms
// repeat delay). The stage in play stays, and Start is never pressed.
TEST_F(FocusChangeX11Test, AKeyThatClosesAnotherProgramsDialogDoesNotActInTheGame) {
  for (const char *key : {"Escape", "Return"}) {
    SCOPED_TRACE(key);
    ASSERT_NO_FATAL_FAILURE(StartGame());
    RunPasses(2);
    ASSERT_EQ(CurrentScene, SceneStagePlay);

    // The game stops while away (no background running): it sees the loss,
    // the key and the return in the pass after them.
    ASSERT_EQ(RunXdotool(XDisplay, "windowfocus --sync " + other), 0);
    ASSERT_EQ(RunXdotool(XDisplay, std::string("keydown ") + key), 0);
    SDL_Delay(30);
    ASSERT_EQ(RunXdotool(XDisplay, "windowfocus --sync " + game), 0);
    auto inPlay = [] {
      EXPECT_EQ(CurrentScene, SceneStagePlay);
      EXPECT_EQ(ButtonEdgeStates[ButtonStart], 0);
      EXPECT_EQ(FrameButtons[ButtonStart], 0);
    };
    ASSERT_TRUE(RunPassesUntil([] { return IsWindowActive() == 1; }, 3000, inPlay));
    RunPassesFor(100, inPlay);
    ASSERT_EQ(RunXdotool(XDisplay, std::string("keyup ") + key), 0);
    RunPassesFor(300, inPlay);

    StopTraceStage();
    SetTraceFixtureWriter(nullptr);
    StopXServer();
  }
}

// With the game running in the background (F3), Q and Z typed into another
// program: the key configuration's capture takes nothing and Jump stays up.
TEST_F(FocusChangeX11Test, KeysTypedIntoAnotherProgramAreNotReadInTheBackground) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(RunInTheBackground());
  ASSERT_NO_FATAL_FAILURE(FocusOtherWhileRunning());
  int code = -1;
  ASSERT_EQ(CaptureConfigKey(&code), -1);  // nothing held: the capture is armed

  ASSERT_EQ(RunXdotool(XDisplay, "keydown q"), 0);
  RunPassesFor(80, [&] {
    EXPECT_EQ(CaptureConfigKey(&code), -1);
    EXPECT_EQ(code, -1);
  });
  ASSERT_EQ(RunXdotool(XDisplay, "keyup q"), 0);

  ASSERT_EQ(RunXdotool(XDisplay, "keydown z"), 0);
  RunPassesFor(80, [] { EXPECT_EQ(ButtonEdgeStates[ButtonJump], 0); });
  ASSERT_EQ(RunXdotool(XDisplay, "keyup z"), 0);
  RunPassesFor(40, [] { EXPECT_EQ(ButtonEdgeStates[ButtonJump], 0); });
  EXPECT_EQ(IsWindowActive(), 0);
}

// Z goes down in another program and is still held when the game's window
// comes back: through the server's repeats (SDL's fresh key-down, then its
// repeats) Jump stays up; let go and pressed again in the game's window, it
// is a press.
TEST_F(FocusChangeX11Test, AKeyPressedElsewhereAndHeldAcrossTheReturnActsOnlyWhenPressedAgain) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(HoldZPressedElsewhereAcrossTheReturn());
}

// On a server that numbers its keys otherwise than the evdev way, the keys
// go by SDL's events: Right and AltGr held through the change read held
// (Right never a new press, nothing stands in for AltGr), and once let go
// nothing is left held.
TEST_F(FocusChangeX11Test, AServerWithTheXfree86NumberingGoesBySdlsEvents) {
  for (XKeyNumbering numbering : {XKeysXfree86, XKeysMovedToXfree86}) {
    SCOPED_TRACE(numbering == XKeysXfree86 ? "xfree86 key codes" : "keysyms at the xfree86 codes");
    ASSERT_NO_FATAL_FAILURE(StartGame(numbering));
    ASSERT_NO_FATAL_FAILURE(RunInTheBackground());
    ASSERT_EQ(RunXdotool(XDisplay, "keydown Alt_R Right"), 0);
    ASSERT_TRUE(RunPassesUntil([] { return FrameButtons[ButtonRight] == 2; }, 3000));
    auto rightHeld = [] {
      EXPECT_EQ(ButtonEdgeStates[ButtonRight], 2);
      EXPECT_EQ(ButtonEdgeStates[ButtonLeft], 0);
    };
    ASSERT_NO_FATAL_FAILURE(FocusOtherWhileRunning(rightHeld));
    RunPassesFor(60, rightHeld);

    WatchFreshKeyDowns(SDL_SCANCODE_RIGHT);
    ASSERT_EQ(RunXdotool(XDisplay, "windowfocus --sync " + game), 0);
    ASSERT_TRUE(RunPassesUntil([] { return IsWindowActive() == 1; }, 3000, rightHeld));
    auto asHeld = [] {
      EXPECT_EQ(FrameButtons[ButtonRight], 2);
      EXPECT_EQ(FrameButtons[ButtonLeft], 0);
    };
    EXPECT_TRUE(RunPassesUntil([] { return FreshKeyDowns > 0; }, 3000, asHeld));
    RunPassesFor(60, asHeld);
    SDL_DelEventWatch(CountFreshKeyDowns, nullptr);

    ASSERT_EQ(RunXdotool(XDisplay, "keyup Right Alt_R"), 0);
    ASSERT_TRUE(RunPassesUntil([] { return FrameButtons[ButtonRight] == 0; }, 3000,
                               [] { EXPECT_NE(FrameButtons[ButtonRight], 1); }));
    RunPassesFor(40, [] {
      for (int code = 0; code < 256; code++) EXPECT_EQ(KeySnapshot[code], 0) << "key code " << code;
    });

    StopTraceStage();
    SetTraceFixtureWriter(nullptr);
    StopXServer();
  }
}

// A Wayland desktop runs the game through Xwayland, whose keymap comes from
// the compositor with the evdev key codes but no name for its key code set.
// The keymap is read there as on any evdev server: Z held across the return
// acts only when pressed again, and Esc pressed in the other program and
// held well past the server's repeat delay leaves the stage in play.
TEST_F(FocusChangeX11Test, AKeymapWithTheEvdevCodesAndNoNameIsRead) {
  ASSERT_NO_FATAL_FAILURE(StartGame(XKeysEvdevUnnamed));
  ASSERT_NO_FATAL_FAILURE(HoldZPressedElsewhereAcrossTheReturn());
  ASSERT_NO_FATAL_FAILURE(PressF3(0));  // the window waits while away again

  auto inPlay = [] { EXPECT_EQ(CurrentScene, SceneStagePlay); };
  inPlay();
  ASSERT_NO_FATAL_FAILURE(GoAwayAndBack("keydown Escape", inPlay));
  RunPassesFor(400, inPlay);  // the repeats from 200 ms after the press
  ASSERT_EQ(RunXdotool(XDisplay, "keyup Escape"), 0);
  RunPassesFor(60, inPlay);
}

// On a Wayland desktop the game runs on Xwayland, which reports the focus's
// arrival, and the keys down at that moment, before it has applied the keys
// the compositor says are held as the keyboard comes back: Z, held in
// another program across a switch by keyboard, is missing from them, goes
// down in the server a moment later without a key event, and repeats in the
// game's window from the repeat delay on (SDL's fresh key-down first). Here Z
// goes down while away and repeats from 1 s after that, well after the
// return; after the server's own report of the arrival comes the one Xwayland
// sends. Jump stays up through Z's repeats; X (fire) pressed right after the
// return is a press (1, then held). Running in the background and waiting.
TEST_F(FocusChangeX11Test, AKeyHeldElsewhereAndMissingFromTheArrivalsKeysStaysOut) {
  ASSERT_NO_FATAL_FAILURE(StartGame(XKeysEvdev, 1000));
  for (int background : {1, 0}) {
    SCOPED_TRACE(background ? "running in the background" : "waiting");
    ASSERT_NO_FATAL_FAILURE(PressF3(background));
    WatchFreshKeyDowns(SDL_SCANCODE_Z);
    ASSERT_NO_FATAL_FAILURE(GoAwayAndBack("keydown z", ExpectJumpUp));
    ASSERT_TRUE(PushFocusArrivalWithNoKeysDown(QueryMainWindow()));
    ASSERT_NO_FATAL_FAILURE(ZRepeatsReadNoJump(300));  // the repeats every 30 ms

    auto shotUp = [&] {
      ExpectJumpUp();
      EXPECT_EQ(FrameButtons[ButtonShot], 0);
    };
    ASSERT_NO_FATAL_FAILURE(GoAwayAndBack("keydown z", shotUp, "keydown x"));
    ASSERT_TRUE(PushFocusArrivalWithNoKeysDown(QueryMainWindow()));
    ASSERT_TRUE(RunPassesUntil([] { return FrameButtons[ButtonShot] != 0; }, 1000, ExpectJumpUp));
    EXPECT_EQ(FrameButtons[ButtonShot], 1);
    RunPassesFor(100, [&] {
      ExpectJumpUp();
      EXPECT_EQ(FrameButtons[ButtonShot], 2);
    });
    ASSERT_EQ(RunXdotool(XDisplay, "keyup x keyup z"), 0);
    RunPassesFor(40, [] {});
  }
}

// Xwayland may also apply the keys held at the keyboard's entry after the
// keymap read at the return. Here Z goes down after the return without a key
// event to the game's window (the other window's client holds the whole
// keyboard while Z goes down, as the compositor holds it for its window
// switcher) and repeats in the game's window from 1 s after its press. Jump
// stays up through Z's repeats, until Z is let go and pressed again in the
// game's window. Running in the background and waiting.
TEST_F(FocusChangeX11Test, AKeyThatGoesDownWithoutAKeyEventAfterTheReturnStaysOut) {
  ASSERT_NO_FATAL_FAILURE(StartGame(XKeysEvdev, 1000));
  for (int background : {1, 0}) {
    SCOPED_TRACE(background ? "running in the background" : "waiting");
    ASSERT_NO_FATAL_FAILURE(PressF3(background));
    ASSERT_NO_FATAL_FAILURE(GoAwayAndBack("", ExpectJumpUp));
    ASSERT_TRUE(GrabKeyboardInOtherWindow());
    ASSERT_EQ(RunXdotool(XDisplay, "keydown z"), 0);
    UngrabKeyboardInOtherWindow();
    WatchFreshKeyDowns(SDL_SCANCODE_Z);
    ASSERT_NO_FATAL_FAILURE(ZRepeatsReadNoJump(300));  // the repeats every 30 ms
    ASSERT_NO_FATAL_FAILURE(PressInTheWindow("z", ButtonJump));
    RunPassesFor(40, [] {});
  }
}

// Where the keymap is not read (a server with the xfree86 numbering here),
// Alt, Control and Shift go down in the other program and are held across
// the return. SDL reports held modifiers down as the focus comes back, long
// before any repeat (5 s here): they are still the other program's, so the
// key configuration's capture takes nothing, until they are let go and
// pressed in the game's window.
TEST_F(FocusChangeX11Test, ModifiersHeldElsewhereAcrossTheReturnAreNotReadWithoutTheKeymap) {
  ASSERT_NO_FATAL_FAILURE(StartGame(XKeysXfree86, 5000));
  struct Case {
    const char *key;
    int code;
    int background;
  };
  const Case cases[] = {{"Alt_L", 56, 0}, {"Control_L", 29, 0}, {"Shift_L", 42, 0}, {"Alt_L", 56, 1}};
  for (const Case &held : cases) {
    SCOPED_TRACE(std::string(held.key) + (held.background ? ", running in the background" : ""));
    if (held.background) {
      ASSERT_NO_FATAL_FAILURE(RunInTheBackground());
    }
    int code = -1;
    CaptureConfigKey(&code);  // nothing held: the capture is armed
    auto notRead = [&] {
      EXPECT_EQ(KeySnapshot[held.code], 0);
      EXPECT_EQ(CaptureConfigKey(&code), -1);
      EXPECT_EQ(code, -1);
    };
    ASSERT_NO_FATAL_FAILURE(GoAwayAndBack(std::string("keydown ") + held.key, notRead));
    RunPassesFor(150, notRead);
    ASSERT_EQ(RunXdotool(XDisplay, std::string("keyup ") + held.key), 0);
    RunPassesFor(40, notRead);

    ASSERT_EQ(RunXdotool(XDisplay, std::string("keydown ") + held.key), 0);
    EXPECT_TRUE(RunPassesUntil([&] { return CaptureConfigKey(&code) == 0; }, 3000));
    EXPECT_EQ(code, held.code);
    ASSERT_EQ(RunXdotool(XDisplay, std::string("keyup ") + held.key), 0);
    RunPassesFor(40, [] {});
  }
}

// Right held in the game; while the window waits for the focus (background
// running off, the default), Right is let go in the other program and pressed
// there again before the return. That second press is the other program's:
// Right reads released on the first frame back and up through the server's
// repeats, until it is let go and pressed in the game's window.
TEST_F(FocusChangeX11Test, AKeyLetGoAndPressedAgainWhileTheWindowWaitsIsNotHeldThrough) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_EQ(RunXdotool(XDisplay, "keydown Right"), 0);
  ASSERT_TRUE(RunPassesUntil([] { return FrameButtons[ButtonRight] == 2; }, 3000));
  ASSERT_NO_FATAL_FAILURE(GoAwayAndBack("keyup Right sleep 0.25 keydown Right"));

  RunPasses(1);
  EXPECT_EQ(KeySnapshot[KEY_RIGHT], 0);
  EXPECT_EQ(FrameButtons[ButtonRight], 3);
  auto rightUp = [] {
    EXPECT_EQ(KeySnapshot[KEY_RIGHT], 0);
    EXPECT_EQ(FrameButtons[ButtonRight], 0);
  };
  RunPassesFor(300, rightUp);  // the repeats every 30 ms
  ASSERT_EQ(RunXdotool(XDisplay, "keyup Right"), 0);
  RunPassesFor(40, rightUp);

  ASSERT_NO_FATAL_FAILURE(PressInTheWindow("Right", ButtonRight));
}

// Alt goes down in another program and is held across the return; X (fire)
// is pressed in the game's window at once after the focus comes back. Running
// in the background, SDL reports Alt and X in the pump that brings the focus
// back, and the keymap read at the return has both down; waiting, X comes in
// that pump or just after it. X is a press: Shot reads pressed, then held,
// without being let go first. Alt stays the other program's. Without the
// keymap (xfree86 key codes) and with it (evdev).
TEST_F(FocusChangeX11Test, AKeyPressedAtOnceAfterTheReturnActs) {
  for (XKeyNumbering numbering : {XKeysXfree86, XKeysEvdev}) {
    ASSERT_NO_FATAL_FAILURE(StartGame(numbering));
    for (int background : {1, 0}) {
      SCOPED_TRACE(std::string(numbering == XKeysXfree86 ? "xfree86 key codes" : "evdev key codes") +
                   (background ? ", running in the background" : ", waiting"));
      ASSERT_NO_FATAL_FAILURE(PressF3(background));
      auto altNotRead = [] { EXPECT_EQ(KeySnapshot[56], 0); };  // Left Alt
      auto shotUp = [&] {
        altNotRead();
        EXPECT_EQ(FrameButtons[ButtonShot], 0);
      };
      ASSERT_NO_FATAL_FAILURE(GoAwayAndBack("keydown Alt_L", shotUp, "keydown x"));
      ASSERT_TRUE(RunPassesUntil([] { return FrameButtons[ButtonShot] != 0; }, 1000, altNotRead));
      EXPECT_EQ(FrameButtons[ButtonShot], 1);
      RunPassesFor(100, [&] {
        altNotRead();
        EXPECT_EQ(FrameButtons[ButtonShot], 2);
      });
      ASSERT_EQ(RunXdotool(XDisplay, "keyup x keyup Alt_L"), 0);
      RunPassesFor(40, [] {});
    }
    StopTraceStage();
    SetTraceFixtureWriter(nullptr);
    StopXServer();
  }
}

// Alt goes down in another program and is held across the return; Enter is
// pressed in the game's window. SDL's modifier state has Alt from the return,
// but that Alt is the other program's: the window stays a window. Alt let go
// and pressed in the game's window, Alt+Enter switches to full screen.
TEST_F(FocusChangeX11Test, AltHeldElsewhereThenEnterInTheWindowKeepsTheWindow) {
  for (XKeyNumbering numbering : {XKeysXfree86, XKeysEvdev}) {
    ASSERT_NO_FATAL_FAILURE(StartGame(numbering));
    auto windowed = [] {
      EXPECT_EQ(IsWindowed(), 1);
      EXPECT_EQ(FullScreen, 0);
    };
    for (int background : {1, 0}) {
      SCOPED_TRACE(std::string(numbering == XKeysXfree86 ? "xfree86 key codes" : "evdev key codes") +
                   (background ? ", running in the background" : ", waiting"));
      ASSERT_NO_FATAL_FAILURE(PressF3(background));
      ASSERT_NO_FATAL_FAILURE(GoAwayAndBack("keydown Alt_L", windowed));
      RunPassesFor(40, windowed);
      ASSERT_EQ(RunXdotool(XDisplay, "key Return"), 0);
      RunPassesFor(100, windowed);
      ASSERT_EQ(RunXdotool(XDisplay, "keyup Alt_L"), 0);
      RunPassesFor(40, windowed);
    }
    ASSERT_EQ(RunXdotool(XDisplay, "keydown Alt_L key Return keyup Alt_L"), 0);
    EXPECT_TRUE(RunPassesUntil([] { return IsWindowed() == 0; }, 3000));
    EXPECT_EQ(FullScreen, 1);
    StopTraceStage();
    SetTraceFixtureWriter(nullptr);
    StopXServer();
  }
}

// SDL's reports of the pointer moving over the game's window.
int PointerMovesSeen = 0;

int CountPointerMoves(void *, SDL_Event *event) {
  if (event->type == SDL_MOUSEMOTION) PointerMovesSeen++;
  return 1;
}

// While the window waits for the focus, the pointer moves over it 200 times
// about 5 ms apart, each move an event that wakes the wait: the keymap is read
// at the loss, at most once per 100 ms while the window waits, and at the
// return, then once more as that pass reads the keys (every pass reads the
// keymap for a second after the return).
TEST_F(FocusChangeX11Test, TheWaitingWindowReadsTheKeymapAtMostEvery100Ms) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  std::string moves;
  for (int move = 0; move < 200; move++)
    moves += "mousemove --window " + game + " " + std::to_string(20 + move % 100 * 4) + " 240 sleep 0.005 ";
  PointerMovesSeen = 0;
  SDL_AddEventWatch(CountPointerMoves, nullptr);
  int readsBefore = CountKeymapReadsForTests();
  uint64_t start = SDL_GetTicks64();
  ASSERT_NO_FATAL_FAILURE(GoAwayAndBack(moves));
  uint64_t elapsedMs = SDL_GetTicks64() - start;
  int reads = CountKeymapReadsForTests() - readsBefore;
  SDL_DelEventWatch(CountPointerMoves, nullptr);
  EXPECT_GE(PointerMovesSeen, 100);
  EXPECT_GE(reads, 4);  // the loss, at least one while waiting, the return and its pass
  EXPECT_LE(reads, (int)(elapsedMs / 100) + 3) << elapsedMs << " ms";
}

// The measure behind the test above, as a player meets it: the focus goes to
// the other window and comes back 150 ms later; X (fire) is pressed d ms after
// the return and held 300 ms; a pass every 16 ms. Counts, out of 10, the
// presses that never read as held, for d = 0, 8, 16, 32 and 64 ms, without
// the keymap (xfree86 key codes) and with it (evdev), running in the
// background and waiting. Left out of the suite for its time (about three
// minutes); prints the table and fails on any lost press:
//   SDL_AUDIODRIVER=dummy build/tests/test_stage --gtest_also_run_disabled_tests
//     --gtest_filter='FocusChangeX11Test.DISABLED_MeasurePressesRightAfterTheReturn'
// (one command line)
TEST_F(FocusChangeX11Test, DISABLED_MeasurePressesRightAfterTheReturn) {
  const int delaysMs[] = {0, 8, 16, 32, 64};
  for (XKeyNumbering numbering : {XKeysXfree86, XKeysEvdev}) {
    ASSERT_NO_FATAL_FAILURE(StartGame(numbering));
    for (int background : {1, 0}) {
      ASSERT_NO_FATAL_FAILURE(PressF3(background));
      std::string row = std::string(numbering == XKeysXfree86 ? "xfree86, no keymap" : "evdev, keymap") +
                        (background ? ", background:" : ", waiting:");
      for (int delayMs : delaysMs) {
        int lost = 0;
        for (int trial = 0; trial < 10; trial++) {
          char script[160];
          std::snprintf(script, sizeof script, "sleep 0.15 windowfocus --sync %s sleep %.3f keydown x sleep 0.3 keyup x",
                        game.c_str(), delayMs / 1000.0);
          ScriptOnFocusLoss = script;
          ScriptProcess = -1;
          SDL_AddEventWatch(StartScriptOnFocusLoss, nullptr);
          ASSERT_EQ(RunXdotool(XDisplay, "windowfocus --sync " + other), 0);
          bool held = false;
          uint64_t start = SDL_GetTicks64();
          uint64_t backAt = 0;
          while (SDL_GetTicks64() - start < 5000) {
            RunPasses(1);
            if (FrameButtons[ButtonShot] == 2) held = true;
            if (backAt == 0 && ScriptProcess > 0 && IsWindowActive() == 1) backAt = SDL_GetTicks64();
            if (backAt != 0 && SDL_GetTicks64() - backAt > (uint64_t)delayMs + 400) break;
            SDL_Delay(16);
          }
          SDL_DelEventWatch(StartScriptOnFocusLoss, nullptr);
          ASSERT_EQ(FinishXdotool(ScriptProcess), 0);
          ASSERT_NE(backAt, 0u);
          RunPassesFor(40, [] {});
          if (!held) lost++;
        }
        row += " " + std::to_string(lost);
        EXPECT_EQ(lost, 0) << "d = " << delayMs << " ms";
      }
      std::printf("%s (lost of 10 for d = 0/8/16/32/64 ms)\n", row.c_str());
    }
    StopTraceStage();
    SetTraceFixtureWriter(nullptr);
    StopXServer();
  }
}

// The measure on a Wayland desktop, run by scripts/measure-xwayland-switch.sh
// (which sets the two displays below): the game on Xwayland under a nested
// weston, another X window beside it. Z goes down in the other window and
// weston's Super+Tab brings the game back while Z is held, a second more,
// through Z's repeats; or X (fire) is pressed d = 0, 8 or 16 ms after the
// Super+Tab and held 300 ms; or Z is held in the game through a Super+Tab
// away and back. Prints, running in the background and waiting, the runs of
// 10 in which Jump acted, how long after the game took the return Z went
// down in the server, the presses of X lost, and the runs in which Z held
// through read held all along (Xwayland lets go of every key while weston's
// switcher holds the keyboard, so it rarely does); fails on any run in which
// Jump acted or X was lost.
TEST_F(FocusChangeX11Test, DISABLED_MeasureKeysAfterSwitchingBackByKeyboardOnXwayland) {
  const char *xwayland = getenv("HVT_XWAYLAND_DISPLAY");
  const char *keys = getenv("HVT_COMPOSITOR_KEYS_DISPLAY");
  if (xwayland == nullptr || keys == nullptr) GTEST_SKIP() << "run by scripts/measure-xwayland-switch.sh";
  SDL_AddEventWatch(CountFocusLosses, nullptr);
  ASSERT_NO_FATAL_FAILURE(StartGameUnderCompositor(StartOnXServer, xwayland, keys));
  for (int background : {1, 0}) {
    if (!background) {
      ASSERT_NO_FATAL_FAILURE(PressF3(0));
    }
    int acted = 0;
    std::string downAfter;
    for (int run = 0; run < 10; run++) {
      bool jumped = false;
      int64_t zDownMs =
          SwitchAwayAndBackByKeyboard("keydown z", "", [&] { jumped = jumped || FrameButtons[ButtonJump] != 0; });
      acted += jumped ? 1 : 0;
      downAfter += " " + std::to_string(zDownMs);
    }
    std::string lost;
    for (int delayMs : {0, 8, 16}) {
      int lostPresses = 0;
      for (int run = 0; run < 10; run++) {
        bool held = false;
        char press[64];
        std::snprintf(press, sizeof press, "sleep %.3f keydown x sleep 0.3 keyup x", delayMs / 1000.0);
        SwitchAwayAndBackByKeyboard("", press, [&] { held = held || FrameButtons[ButtonShot] == 2; });
        lostPresses += held ? 0 : 1;
      }
      lost += " " + std::to_string(lostPresses);
      EXPECT_EQ(lostPresses, 0) << "d = " << delayMs << " ms";
    }
    int heldThrough = 0;
    for (int run = 0; run < 10; run++) {
      int64_t releasedAfterMs = -1;
      heldThrough += HoldZThroughASwitch(&releasedAfterMs) ? 1 : 0;
    }
    std::printf("%s: Z held elsewhere acted in %d of 10 runs; Z down in the server (ms after the return):%s;"
                " X lost of 10 for d = 0/8/16 ms:%s; Z held in the game through the switch away and back"
                " read held all along in %d of 10 runs\n",
                background ? "background" : "waiting", acted, downAfter.c_str(), lost.c_str(), heldThrough);
    EXPECT_EQ(acted, 0);
  }
}

// The same under SDL's own Wayland driver (the script runs it after the one
// above): Z held in the other window across the Super+Tab back, and Z held
// in the game through a switch away and back. SDL reports neither again
// until it is pressed again, and the game cannot ask the compositor. Prints,
// running in the background and waiting, the runs of 10 in which Jump acted,
// and in which Z held through read held all along, with the times after the
// return at which it read let go; fails on any run in which Jump acted.
TEST_F(FocusChangeX11Test, DISABLED_MeasureKeysAfterSwitchingBackByKeyboardUnderSdlsWaylandDriver) {
  const char *wayland = getenv("HVT_WAYLAND_DISPLAY");
  const char *xwayland = getenv("HVT_XWAYLAND_DISPLAY");
  const char *keys = getenv("HVT_COMPOSITOR_KEYS_DISPLAY");
  if (wayland == nullptr || xwayland == nullptr || keys == nullptr)
    GTEST_SKIP() << "run by scripts/measure-xwayland-switch.sh";
  WaylandDisplay = wayland;
  SDL_AddEventWatch(CountFocusLosses, nullptr);
  ASSERT_NO_FATAL_FAILURE(StartGameUnderCompositor(StartOnWayland, xwayland, keys));
  ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "wayland");
  for (int background : {1, 0}) {
    if (!background) {
      ASSERT_NO_FATAL_FAILURE(PressF3(0));
    }
    int acted = 0;
    for (int run = 0; run < 10; run++) {
      bool jumped = false;
      SwitchAwayAndBackByKeyboard("keydown z", "", [&] { jumped = jumped || FrameButtons[ButtonJump] != 0; });
      acted += jumped ? 1 : 0;
    }
    int heldThrough = 0;
    std::string releasedAfter;
    for (int run = 0; run < 10; run++) {
      int64_t releasedAfterMs = -1;
      heldThrough += HoldZThroughASwitch(&releasedAfterMs) ? 1 : 0;
      releasedAfter += " " + std::to_string(releasedAfterMs);
    }
    std::printf("%s: Z held elsewhere acted in %d of 10 runs; Z held in the game through the switch away and back"
                " read held all along in %d of 10 runs, let go (ms after the return):%s\n",
                background ? "background" : "waiting", acted, heldThrough, releasedAfter.c_str());
    EXPECT_EQ(acted, 0);
  }
}

}  // namespace
