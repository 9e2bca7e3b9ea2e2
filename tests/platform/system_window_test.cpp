// Window, message pump, window procedure chain and screen-mode toggle under
// SDL's dummy video driver.
#include <SDL.h>
#include <signal.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/system.h"
#include "system_test_env.h"

class SystemWindowTest : public SystemTest {};

// Returns the main window's opaque handle as the SDL window, which is null before a start.
static SDL_Window *MainSdlWindow() { return (SDL_Window *)QueryMainWindow(); }

// The event is addressed to the main window's ID, so the pump takes it as that window's own. A
// failed ASSERT here ends only this helper, not the test.
static void PushWindowEvent(SDL_WindowEventID id) {
  SDL_Event event = {};
  event.type = SDL_WINDOWEVENT;
  event.window.event = id;
  event.window.windowID = SDL_GetWindowID(MainSdlWindow());
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}

static void PushQuitEvent() {
  SDL_Event event = {};
  event.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}

TEST_F(SystemWindowTest, OpensAWindowWithTheTitleInUtf8) {
  SetWindowTitle("Halvertide ver1.05c");
  SetWindowIconResource(101);
  // Before the start, no window is open and no window handle exists.
  EXPECT_EQ(IsPlatformStarted(), 0);
  EXPECT_EQ(QueryMainWindow(), nullptr);
  ASSERT_EQ(StartPlatform(), 0);
  EXPECT_EQ(IsPlatformStarted(), 1);
  ASSERT_NE(MainSdlWindow(), nullptr);
  EXPECT_EQ(std::string(SDL_GetWindowTitle(MainSdlWindow())), "Halvertide ver1.05c");
  // Set after the start, the title changes on the open window and is converted from Shift-JIS to
  // UTF-8.
  SetWindowTitle("メッセージ");  // Shift-JIS bytes in the program
  EXPECT_EQ(std::string(SDL_GetWindowTitle(MainSdlWindow())), AsText(u8"メッセージ"));
  // A result of 0 means no quit has been seen, and a freshly opened window counts as active.
  EXPECT_EQ(PumpMessages(), 0);
  EXPECT_EQ(IsWindowActive(), 1);
  EXPECT_EQ(ShutdownPlatform(), 0);
  EXPECT_EQ(IsPlatformStarted(), 0);
  EXPECT_EQ(QueryMainWindow(), nullptr);
  // It starts again after a shutdown.
  ASSERT_EQ(StartPlatform(), 0);
  EXPECT_NE(MainSdlWindow(), nullptr);
}

TEST_F(SystemWindowTest, WindowSizeFollowsTheScaleAndModeSettings) {
  EXPECT_EQ(SetWindowScale(0.0), -1);
  EXPECT_EQ(SetWindowScale(-2.0), -1);
  // 1.5 times 640x480 gives the 960x720 window checked below; zero and negative scales were
  // refused with -1.
  ASSERT_EQ(SetWindowScale(1.5), 0);
  EnableWindowResize(1);
  ASSERT_EQ(StartPlatform(), 0);
  int w = 0, h = 0;
  SDL_GetWindowSize(MainSdlWindow(), &w, &h);
  EXPECT_EQ(w, 960);
  EXPECT_EQ(h, 720);
  EXPECT_TRUE(SDL_GetWindowFlags(MainSdlWindow()) & SDL_WINDOW_RESIZABLE);
  EXPECT_FALSE(SDL_GetWindowFlags(MainSdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
  // A new scale resizes the window that is already open, so 2.0 gives 1280x960.
  SetWindowScale(2.0);
  SDL_GetWindowSize(MainSdlWindow(), &w, &h);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 960);
  // Mode 0 is full screen on the desktop and mode 1 is the window again, both switched on the open
  // window.
  ChangeWindowMode(0);
  EXPECT_EQ(IsWindowed(), 0);
  EXPECT_EQ(SDL_GetWindowFlags(MainSdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP, (Uint32)SDL_WINDOW_FULLSCREEN_DESKTOP);
  ChangeWindowMode(1);
  EXPECT_EQ(IsWindowed(), 1);
  EXPECT_FALSE(SDL_GetWindowFlags(MainSdlWindow()) & SDL_WINDOW_FULLSCREEN);
}

TEST_F(SystemWindowTest, StartsInFullScreenWhenAskedTo) {
  ChangeWindowMode(0);
  ASSERT_EQ(StartPlatform(), 0);
  EXPECT_EQ(IsWindowed(), 0);
  EXPECT_TRUE(SDL_GetWindowFlags(MainSdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}

TEST_F(SystemWindowTest, QuitEventEndsThePumpForGood) {
  ASSERT_EQ(StartPlatform(), 0);
  EXPECT_EQ(PumpMessages(), 0);
  PushQuitEvent();
  // The quit sticks: later pumps keep reporting it, and waits are refused with -1.
  EXPECT_NE(PumpMessages(), 0);
  EXPECT_NE(PumpMessages(), 0);
  EXPECT_EQ(WaitMilliseconds(5), -1);
  // A new start forgets the quit.
  ShutdownPlatform();
  // A shutdown followed by a new start clears the remembered quit.
  ASSERT_EQ(StartPlatform(), 0);
  EXPECT_EQ(PumpMessages(), 0);
}

// A test can queue a quit before the game starts its platform.
TEST_F(SystemWindowTest, QuitQueuedBeforeStartReachesTheFirstPump) {
  // The test brings up SDL's event queue itself so a quit can wait in it. The start must keep
  // queued events for the first pump to see.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
  PushQuitEvent();
  ASSERT_EQ(StartPlatform(), 0);
  EXPECT_NE(PumpMessages(), 0);
  ShutdownPlatform();
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST_F(SystemWindowTest, InterruptSignalBecomesAQuit) {
  ASSERT_EQ(StartPlatform(), 0);
  struct sigaction current;
  sigaction(SIGINT, nullptr, &current);
  // The test needs SDL's own SIGINT handler. Under the default or ignore disposition, raising
  // SIGINT would end the process or do nothing, so the test skips.
  if (current.sa_handler == SIG_DFL || current.sa_handler == SIG_IGN) GTEST_SKIP() << "SDL handles no signals here";
  raise(SIGINT);
  EXPECT_NE(PumpMessages(), 0);
}

// The game's subclass: refuses the screen saver and monitor power-saving,
// passes everything else to the procedure it replaced.
static WindowProc PreviousProc = nullptr;
// Counts every message RefusingProc sees, so a test can tell that the subclass was reached.
static int ProcCalls = 0;
// Returning 1 refuses a screen-saver or monitor-power request. Every other message goes on to the
// procedure it replaced, so closing still works.
static intptr_t RefusingProc(void *window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  ProcCalls++;
  if (message == WM_SYSCOMMAND && (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER)) return 1;
  return CallWindowProcA(PreviousProc, window, message, wParam, lParam);
}
// Answers 0 to every message without chaining, so nothing reaches the default handling.
static intptr_t SwallowingProc(void *, uint32_t, uintptr_t, intptr_t) { return 0; }

TEST_F(SystemWindowTest, WindowProcedureChainRefusesScreenSaverAndPassesClose) {
  ASSERT_EQ(StartPlatform(), 0);
  // Without a subclass the window lets both requests go ahead.
  EXPECT_EQ(SendWindowMessage(WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
  EXPECT_EQ(SendWindowMessage(WM_SYSCOMMAND, SC_MONITORPOWER, 2), 0);
  // SetWindowProc returns the procedure it replaces, and RefusingProc must chain to it. The
  // returned procedure is non-null even when no subclass was installed.
  PreviousProc = SetWindowProc(QueryMainWindow(), RefusingProc);
  ASSERT_NE(PreviousProc, nullptr);
  ProcCalls = 0;
  EXPECT_EQ(SendWindowMessage(WM_SYSCOMMAND, SC_SCREENSAVE, 0), 1);
  EXPECT_EQ(SendWindowMessage(WM_SYSCOMMAND, SC_MONITORPOWER, 2), 1);
  EXPECT_EQ(ProcCalls, 2);
  EXPECT_EQ(PumpMessages(), 0);
  // A close command passes through the subclass to the default procedure, which answers 0 and
  // turns it into a quit that the next pump reports.
  EXPECT_EQ(SendWindowMessage(WM_SYSCOMMAND, SC_CLOSE, 0), 0);
  EXPECT_NE(PumpMessages(), 0);
  // Putting the old procedure back returns the subclass that it removes.
  EXPECT_EQ(SetWindowProc(QueryMainWindow(), PreviousProc), RefusingProc);
}

TEST_F(SystemWindowTest, ClosingTheWindowGoesThroughTheProcedure) {
  ASSERT_EQ(StartPlatform(), 0);
  WindowProc previous = SetWindowProc(QueryMainWindow(), SwallowingProc);
  // A window close from SDL is routed through the procedure chain, so the swallowing subclass
  // keeps the pump from quitting.
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  EXPECT_EQ(PumpMessages(), 0);  // the subclass kept the close to itself
  SetWindowProc(QueryMainWindow(), previous);
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  EXPECT_NE(PumpMessages(), 0);
}

TEST_F(SystemWindowTest, ScreenSaverStaysOffWhileTheProcedureRefusesIt) {
  SetFakeClockForTests(1, 1000);
  ASSERT_EQ(StartPlatform(), 0);
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  PreviousProc = SetWindowProc(QueryMainWindow(), RefusingProc);
  ProcCalls = 0;
  // After the fake clock moves on by 6000, one pump sends the subclass exactly one screen-saver
  // request.
  AdvanceFakeClockForTests(6000);
  PumpMessages();
  EXPECT_EQ(ProcCalls, 1);
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  // Nobody refusing: the screen saver may run again.
  SetWindowProc(QueryMainWindow(), PreviousProc);
  AdvanceFakeClockForTests(6000);
  PumpMessages();
  // Once nothing refuses, the default procedure lets the request through and SDL's screen saver is
  // enabled again.
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

static int ToggleCalls = 0;
static void *ToggleArg = nullptr;
// Records each call and the argument given when the toggle was enabled.
static int CountToggle(void *arg) {
  ToggleCalls++;
  ToggleArg = arg;
  return 0;
}

// Return is held with left Alt as the modifier and pushed to the main window as a press and then a
// release.
static void PushAltEnter() {
  SDL_Event event = {};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.scancode = SDL_SCANCODE_RETURN;
  event.key.keysym.sym = SDLK_RETURN;
  event.key.keysym.mod = KMOD_LALT;
  event.key.windowID = SDL_GetWindowID(MainSdlWindow());
  ASSERT_EQ(SDL_PushEvent(&event), 1);
  event.type = SDL_KEYUP;
  event.key.state = SDL_RELEASED;
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}

TEST_F(SystemWindowTest, AltEnterTogglesTheScreenModeAndCallsBack) {
  int marker = 0;
  ToggleCalls = 0;
  ASSERT_EQ(StartPlatform(), 0);
  PushAltEnter();
  PumpMessages();
  // The toggle is not enabled, so Alt+Enter neither calls back nor leaves the window.
  EXPECT_EQ(ToggleCalls, 0);  // not enabled
  EXPECT_EQ(IsWindowed(), 1);

  EnableScreenModeToggle(1, CountToggle, &marker);
  PushAltEnter();
  PumpMessages();
  EXPECT_EQ(ToggleCalls, 1);
  EXPECT_EQ(ToggleArg, &marker);
  unsigned char snapshot[256];
  ReadKeyboardSnapshot(snapshot);
  EXPECT_EQ(snapshot[KEY_RETURN], 0);  // the chord does not press Enter for the game
  EXPECT_EQ(IsWindowed(), 0);
  EXPECT_TRUE(SDL_GetWindowFlags(MainSdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
  PushAltEnter();
  PumpMessages();
  // A second chord switches back and calls back again.
  EXPECT_EQ(ToggleCalls, 2);
  EXPECT_EQ(IsWindowed(), 1);
  EXPECT_FALSE(SDL_GetWindowFlags(MainSdlWindow()) & SDL_WINDOW_FULLSCREEN);
}

// A single left Alt press or release, with the modifier flag matching the key.
static void PushLeftAlt(int down) {
  SDL_Event event = {};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = SDL_SCANCODE_LALT;
  event.key.keysym.sym = SDLK_LALT;
  event.key.keysym.mod = down ? KMOD_LALT : KMOD_NONE;
  event.key.windowID = SDL_GetWindowID(MainSdlWindow());
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// Without a keymap (the dummy driver), Alt held in another program comes
// down with the focus's return, and SDL's modifier state has it from then on.
// Enter pressed after that is no switch; once Alt has been let go and pressed
// in the game's window, Alt+Enter switches.
TEST_F(SystemWindowTest, AltSentWithTheFocusReturnMakesNoAltEnter) {
  ToggleCalls = 0;
  EnableScreenModeToggle(1, CountToggle, nullptr);
  // Background running stops the focus loss from blocking the pump, which would otherwise wait
  // until focus returns.
  SetKeepRunningInBackground(1);
  ASSERT_EQ(StartPlatform(), 0);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PumpMessages();
  // The focus return and the Alt press arrive in the same pump, as they would when Alt was held in
  // another program.
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  PushLeftAlt(1);
  PumpMessages();
  PushAltEnter();
  PumpMessages();
  EXPECT_EQ(ToggleCalls, 0);
  EXPECT_EQ(IsWindowed(), 1);

  PushLeftAlt(0);
  PumpMessages();
  // After a release and a fresh press inside the window, the chord switches to full screen.
  PushLeftAlt(1);
  PushAltEnter();
  PumpMessages();
  EXPECT_EQ(ToggleCalls, 1);
  EXPECT_EQ(IsWindowed(), 0);
}

TEST_F(SystemWindowTest, MaximisingGoesFullScreenAndCallsBack) {
  ToggleCalls = 0;
  EnableScreenModeToggle(1, CountToggle, nullptr);
  ASSERT_EQ(StartPlatform(), 0);
  // A maximise event switches to full screen and runs the toggle callback once.
  PushWindowEvent(SDL_WINDOWEVENT_MAXIMIZED);
  PumpMessages();
  EXPECT_EQ(ToggleCalls, 1);
  EXPECT_EQ(IsWindowed(), 0);
  // Already full screen: a maximise changes nothing.
  PushWindowEvent(SDL_WINDOWEVENT_MAXIMIZED);
  PumpMessages();
  EXPECT_EQ(ToggleCalls, 1);
}

TEST_F(SystemWindowTest, InactiveWindowBlocksThePumpUntilActiveAgain) {
  ASSERT_EQ(StartPlatform(), 0);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  Uint32 windowId = SDL_GetWindowID(MainSdlWindow());
  // Set just before the push, so the result can show that this thread's event woke the pump.
  std::atomic<bool> pushed{false};
  std::thread waker([&] {
    // Focus returns after 120 ms, and the pump must block for at least 100 ms, which leaves slack
    // for the timers.
    SDL_Delay(120);
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    event.window.windowID = windowId;
    pushed = true;
    SDL_PushEvent(&event);
  });
  uint32_t start = GetTimeMs();
  EXPECT_EQ(PumpMessages(), 0);
  uint32_t took = GetTimeMs() - start;
  waker.join();
  EXPECT_TRUE(pushed);
  EXPECT_GE(took, 100u);
  EXPECT_EQ(IsWindowActive(), 1);
}

TEST_F(SystemWindowTest, QuitEndsTheInactiveBlock) {
  ASSERT_EQ(StartPlatform(), 0);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  // A quit pushed from another thread 50 ms later also ends the blocked pump, with a non-zero
  // result.
  std::thread quitter([] {
    SDL_Delay(50);
    PushQuitEvent();
  });
  EXPECT_NE(PumpMessages(), 0);
  quitter.join();
}

TEST_F(SystemWindowTest, BackgroundRunningKeepsThePumpGoing) {
  SetKeepRunningInBackground(1);
  ASSERT_EQ(StartPlatform(), 0);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  uint32_t start = GetTimeMs();
  EXPECT_EQ(PumpMessages(), 0);
  // With background running, the pump returns within a second even though focus is gone, and the
  // window reports inactive.
  EXPECT_LT(GetTimeMs() - start, 1000u);
  EXPECT_EQ(IsWindowActive(), 0);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  PumpMessages();
  EXPECT_EQ(IsWindowActive(), 1);
}
