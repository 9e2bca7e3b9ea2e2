// Platform layer: window, message pump, pacing, clock, log, random numbers and
// input. Our own stand-in for the game kit's services; the only code that
// talks to SDL2 and the clock. Results follow the kit's habits: 0 success,
// -1 failure.
#pragma once
#include <cstdint>

// ---- start, end, window -------------------------------------------------
// Settings taken before StartPlatform (they are applied when it opens the window).
void SetWindowTitle(const char *titleSjis);
void SetWindowIconResource(int resourceId);        // no icon resources here: accepted, ignored
int ChangeWindowMode(int windowed);                 // 1 window, 0 full screen (desktop full screen)
int IsWindowed();                                   // 1 while windowed
int SetWindowScale(double factor);                  // window = 640x480 x factor
int SetKeepRunningInBackground(int flag);
int EnableWindowResize(int flag);
int UseDirectInputForPads(int flag);                // pad back end choice; both map to SDL controllers
int SetDisplayMode(int width, int height, int colourBits, int refreshHz);  // 16 bits quantises the present to RGB565
typedef int (*ScreenModeToggleCallback)(void *arg);
int EnableScreenModeToggle(int flag, ScreenModeToggleCallback callback, void *arg);
typedef void (*GraphicsRestoreCallback)();
int SetImageRestoreHandler(GraphicsRestoreCallback callback);

int StartPlatform();     // opens the window and the frame buffer; -1 on failure
int ShutdownPlatform();  // closes everything; the log stays writable afterwards
int IsPlatformStarted();

// Pumps window events. 0 = go on, non-zero = a quit arrived (window closed,
// SIGINT/SIGTERM). With background running off it blocks while the window is
// inactive, still handling events.
int PumpMessages();
int IsWindowActive();

// Window-message subclassing stand-in: the platform feeds its own message
// codes through the installed procedure, so the screen-saver rule is testable.
enum : uint32_t { WM_SYSCOMMAND = 0x0112 };
enum : uint32_t { SC_CLOSE = 0xF060, SC_SCREENSAVE = 0xF140, SC_MONITORPOWER = 0xF170 };
typedef intptr_t (*WindowProc)(void *window, uint32_t message, uintptr_t wParam, intptr_t lParam);
void *QueryMainWindow();
WindowProc SetWindowProc(void *window, WindowProc proc);  // returns the previous procedure
intptr_t CallWindowProcA(WindowProc previous, void *window, uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t SendWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);  // through the installed procedure

// ---- pacing and time ----------------------------------------------------
uint32_t GetTimeMs();                    // wrapping millisecond clock
// The kit's timed wait: sleeps while pumping window events (and, with
// background running off, while the window is inactive). -1 when a quit
// arrived during the wait, else 0. (`WaitMs` is the game's own gameplay wait.)
int WaitMilliseconds(int ms);
int SetFlipWaitsForVSync(int flag);      // presents wait for the vertical blank
int WaitVerticalBlanks(int count);
struct LocalDateTime { int Year, Month, Day, Hour, Minute, Second; };
void GetLocalDateTime(LocalDateTime *out);

// ---- log and message boxes ----------------------------------------------
// Appends to "Log.txt" in UTF-8. Each run begins the log afresh (its first
// line or StartPlatform empties an earlier run's log); writable at any time,
// also after ShutdownPlatform.
int WriteLogFormat(const char *formatSjis, ...);
// A warning box with no parent window; the text also goes to stderr (under
// the headless dummy driver only there).
int ShowPlatformMessageBox(const char *textSjis, const char *titleSjis);

// ---- random numbers -----------------------------------------------------
// The kit's generator: MT19937, 1998 seeding; DrawRandomInt(max) in 0..max.
void SeedRandom(uint32_t seed);
int DrawRandomInt(int max);
// The runtime library's generator: state * 214013 + 2531011, bits 16..30.
void RuntimeSrand(uint32_t seed);
int RuntimeRand();
extern uint32_t RuntimeRandDrawCount;  // RuntimeRand draws so far (for traces)

// ---- input --------------------------------------------------------------
// 256-byte snapshot indexed by the stored key codes (scan-code set 1,
// extended keys 0x80 + code); non-zero = down.
int ReadKeyboardSnapshot(unsigned char snapshot[256]);
// Pad 1..4: direction bits down 0x1, left 0x2, right 0x4, up 0x8; buttons 0x10 upward.
int ReadPadButtons(int device);
int GetPadCount();
// Mouse buttons held: left 1, right 2, middle 4.
enum MouseButton : int { MOUSE_BUTTON_LEFT = 1, MOUSE_BUTTON_RIGHT = 2, MOUSE_BUTTON_MIDDLE = 4 };
int ReadMouseButtons();
enum KeyCode : int {
  KEY_ESCAPE = 1, KEY_RETURN = 28, KEY_Z = 44, KEY_X = 45, KEY_C = 46, KEY_A = 30, KEY_S = 31,
  KEY_SPACE = 57, KEY_F1 = 59, KEY_F2 = 60, KEY_F3 = 61, KEY_F4 = 62, KEY_F5 = 63, KEY_F6 = 64,
  KEY_F7 = 65, KEY_F8 = 66, KEY_F9 = 67, KEY_F10 = 68, KEY_F11 = 87, KEY_F12 = 88,
  KEY_PAUSE = 197, KEY_HOME = 199, KEY_UP = 200, KEY_PGUP = 201, KEY_LEFT = 203, KEY_RIGHT = 205,
  KEY_END = 207, KEY_DOWN = 208, KEY_PGDN = 209, KEY_INSERT = 210, KEY_DELETE = 211,
};

// ---- test hooks ---------------------------------------------------------
// Frames run as fast as the machine allows: presents, WaitMilliseconds and
// WaitVerticalBlanks do not sleep (events are still pumped).
void SetPacingDisabledForTests(int disabled);
// A clock the test moves by hand: while on, GetTimeMs returns it and
// WaitMilliseconds advances it by the wait instead of sleeping.
void SetFakeClockForTests(int enabled, uint32_t startMs);
void AdvanceFakeClockForTests(uint32_t ms);
// How many times the window system has been asked for its keymap so far.
int CountKeymapReadsForTests();
