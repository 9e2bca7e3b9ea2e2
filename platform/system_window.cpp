// The window: settings taken before start, start and shutdown, the message
// pump, the screen-mode toggle (Alt+Enter or maximise) and the window
// procedure chain that our own message codes go through.
#include <SDL.h>

#include <cstdio>
#include <string>

#include "platform/graphics.h"
#include "platform/present.h"
#include "platform/sound.h"
#include "archive/data_file.h"
#include "platform/system.h"
#include "platform/system_internal.h"

// How often the pump asks the window procedure whether the screen saver may run.
static const uint32_t kScreenSaverAskMs = 5000;

// Settings (kept across start and shutdown).
static std::string TitleSjis;
static int Windowed = 0;  // the kit starts in full screen unless told otherwise
static double WindowScale = 1.0;
static int KeepRunningInBackground = 0;
static int WindowResizable = 0;
static int ScreenModeToggleEnabled = 0;
static ScreenModeToggleCallback ToggleCallback = nullptr;
static void *ToggleCallbackArg = nullptr;
static GraphicsRestoreCallback RestoreCallback = nullptr;

// Running state.
static SDL_Window *MainWindow = nullptr;
static int Started = 0;
static int QuitRequested = 0;
static int WindowActive = 1;
static uint32_t NextScreenSaverAsk = 0;

static intptr_t PlatformWindowProc(void *window, uint32_t message, uintptr_t wParam, intptr_t lParam);
static WindowProc InstalledProc = PlatformWindowProc;

SDL_Window *GetPlatformWindow() { return MainWindow; }

static int WindowWidth() { return (int)(PRESENT_WIDTH * WindowScale); }
static int WindowHeight() { return (int)(PRESENT_HEIGHT * WindowScale); }

static void ApplyScreenMode() {
  if (MainWindow == nullptr) return;
  if (Windowed) {
    SDL_SetWindowFullscreen(MainWindow, 0);
    SDL_RestoreWindow(MainWindow);
    SDL_SetWindowSize(MainWindow, WindowWidth(), WindowHeight());
  } else {
    SDL_SetWindowFullscreen(MainWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
}

void SetWindowTitle(const char *titleSjis) {
  TitleSjis = titleSjis != nullptr ? titleSjis : "";
  if (MainWindow != nullptr) SDL_SetWindowTitle(MainWindow, ConvertSjisToUtf8(TitleSjis.c_str()).c_str());
}

void SetWindowIconResource(int resourceId) { (void)resourceId; }

int ChangeWindowMode(int windowed) {
  Windowed = windowed != 0;
  ApplyScreenMode();
  return 0;
}

int IsWindowed() { return Windowed; }

int SetWindowScale(double factor) {
  if (!(factor > 0.0) || PRESENT_WIDTH * factor < 1.0 || PRESENT_WIDTH * factor > 16384.0) return -1;
  WindowScale = factor;
  if (MainWindow != nullptr && Windowed) SDL_SetWindowSize(MainWindow, WindowWidth(), WindowHeight());
  return 0;
}

int SetKeepRunningInBackground(int flag) {
  KeepRunningInBackground = flag != 0;
  return 0;
}

int EnableWindowResize(int flag) {
  WindowResizable = flag != 0;
  if (MainWindow != nullptr) SDL_SetWindowResizable(MainWindow, WindowResizable ? SDL_TRUE : SDL_FALSE);
  return 0;
}

// Both pad back ends read the same SDL game controllers: there is no choice to keep.
int UseDirectInputForPads(int) { return 0; }

int EnableScreenModeToggle(int flag, ScreenModeToggleCallback callback, void *arg) {
  ScreenModeToggleEnabled = flag != 0;
  ToggleCallback = callback;
  ToggleCallbackArg = arg;
  return 0;
}

int SetImageRestoreHandler(GraphicsRestoreCallback callback) {
  RestoreCallback = callback;
  return 0;
}

// ---- start and shutdown -----------------------------------------------

static int OpenMainWindow() {
  Uint32 flags = SDL_WINDOW_SHOWN;
  if (WindowResizable) flags |= SDL_WINDOW_RESIZABLE;
  if (!Windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  std::string title = ConvertSjisToUtf8(TitleSjis.c_str());
  MainWindow = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WindowWidth(),
                                WindowHeight(), flags);
  if (MainWindow == nullptr) return -1;
  if (CreatePresenter(MainWindow) != 0) {
    SDL_DestroyWindow(MainWindow);
    MainWindow = nullptr;
    return -1;
  }
  return 0;
}

int StartPlatform() {
  if (Started) return 0;
  // The data-file layer starts empty, before any file is opened.
  ResetArchiveManager();
  // Pads are read whether or not the window has the focus (the game itself
  // ignores input while it is inactive); headless windows never get it.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "SDL video could not start: %s\n", SDL_GetError());
    return -1;
  }
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);  // no pads is not a failure
  if (OpenMainWindow() != 0) {
    fprintf(stderr, "The window could not be opened: %s\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_VIDEO);
    return -1;
  }
  BeginNewLog();
  WatchWindowSystemEvents();
  SDL_StopTextInput();  // keys only: no input method composing over the game
  SDL_DisableScreenSaver();
  Started = 1;
  QuitRequested = 0;
  WindowActive = 1;
  NextScreenSaverAsk = GetTimeMs() + kScreenSaverAskMs;
  ClearKeyboardSnapshot();
  OpenPads();
  SeedRandom(GetTimeMs());
  return 0;
}

int ShutdownPlatform() {
  if (!Started) return 0;
  ShutdownSoundDevice();
  ShutdownArchives();
  ClosePads();
  ClearKeyboardSnapshot();
  DestroyPresenter();
  DeleteAllImages();
  SDL_DestroyWindow(MainWindow);
  MainWindow = nullptr;
  SDL_EnableScreenSaver();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_VIDEO);
  // Whatever the closed window still had queued ends with it, its close
  // request too.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  Started = 0;
  QuitRequested = 0;
  InstalledProc = PlatformWindowProc;
  return 0;
}

int IsPlatformStarted() { return Started; }

// ---- window procedure chain -------------------------------------------

// What the window does with a message nobody refused: a close request ends
// the game; screen-saver and monitor-power requests go ahead.
static intptr_t PlatformWindowProc(void *window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  (void)window;
  (void)lParam;
  if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) QuitRequested = 1;
  return 0;
}

void *QueryMainWindow() { return MainWindow; }

WindowProc SetWindowProc(void *window, WindowProc proc) {
  (void)window;
  WindowProc previous = InstalledProc;
  InstalledProc = proc != nullptr ? proc : PlatformWindowProc;
  return previous;
}

intptr_t CallWindowProcA(WindowProc previous, void *window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (previous == nullptr) return 0;
  return previous(window, message, wParam, lParam);
}

intptr_t SendWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return InstalledProc(MainWindow, message, wParam, lParam);
}

// The screen saver stays off while the window procedure refuses it.
static void AskScreenSaver() {
  uint32_t now = GetTimeMs();
  if ((int32_t)(now - NextScreenSaverAsk) < 0) return;
  NextScreenSaverAsk = now + kScreenSaverAskMs;
  if (SendWindowMessage(WM_SYSCOMMAND, SC_SCREENSAVE, 0) != 0)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

// ---- events -----------------------------------------------------------

static void ToggleScreenMode() {
  Windowed = !Windowed;
  ApplyScreenMode();
  if (ToggleCallback != nullptr) ToggleCallback(ToggleCallbackArg);
}

static void HandleWindowEvent(const SDL_WindowEvent &event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      SendWindowMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_RESTORED:
      WindowActive = 1;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
      WindowActive = 0;
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      // Maximising a window switches to full screen, as Alt+Enter does.
      if (ScreenModeToggleEnabled && Windowed) ToggleScreenMode();
      break;
    default:
      break;
  }
}

// Enter with an Alt that went down in the game's window (SDL's modifier state
// also counts an Alt held in another program as the focus comes back).
static int IsAltEnter(const SDL_KeyboardEvent &key) {
  return key.type == SDL_KEYDOWN && !key.repeat && IsAltHeldInWindow(key.keysym.mod) &&
         (key.keysym.scancode == SDL_SCANCODE_RETURN || key.keysym.scancode == SDL_SCANCODE_KP_ENTER);
}

static void HandleEvent(const SDL_Event &event) {
  switch (event.type) {
    case SDL_QUIT:
      QuitRequested = 1;
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(event.window);
      HandleInputEvent(event);
      break;
    case SDL_KEYDOWN:
      // The toggle chord is the window's, not a press of Enter for the game.
      if (ScreenModeToggleEnabled && IsAltEnter(event.key))
        ToggleScreenMode();
      else
        HandleInputEvent(event);
      break;
    case SDL_RENDER_DEVICE_RESET:
      RecreatePresentTexture();
      if (RestoreCallback != nullptr) RestoreCallback();
      break;
    default:
      HandleInputEvent(event);
      break;
  }
}

int IsQuitRequested() { return QuitRequested; }

// Handles the events in the queue (events pushed by tests included) without
// pumping for more.
static void HandleQueuedEvents() {
  SDL_Event event;
  while (Started && SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) HandleEvent(event);
  EndInputPump();
}

int DispatchPendingEvents() {
  if (!Started) return QuitRequested;
  SDL_PumpEvents();
  HandleQueuedEvents();
  if (Started) AskScreenSaver();
  return QuitRequested;
}

// Looks at the keys held meanwhile every 100 ms, however many events wake it
// or none. The events that the wake which brings the window back pumped in
// with it are handled before the game goes on.
void BlockWhileInactive() {
  SDL_Event event;
  int waited = 0;
  int untilKeysMs = 100;
  while (Started && !WindowActive && !KeepRunningInBackground && !QuitRequested) {
    waited = 1;
    if (SDL_WaitEventTimeout(&event, untilKeysMs)) HandleEvent(event);
    untilKeysMs = FollowKeysWhileAway();
  }
  if (waited) HandleQueuedEvents();
}

int PumpMessages() {
  DispatchPendingEvents();
  BlockWhileInactive();
  return QuitRequested ? -1 : 0;
}

int IsWindowActive() { return Started ? WindowActive : 1; }
