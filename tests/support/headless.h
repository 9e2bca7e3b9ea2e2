// Headless test harness: runs the real game (start-up, passes of the main
// loop, shutdown) under SDL's dummy video and audio drivers, in a fresh
// temporary folder, with pacing switched off, and lets a test script the
// keyboard and read the back buffer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Sets the dummy drivers, makes a fresh temporary folder and changes into
// it, switches the platform's pacing off and puts the game's global state
// (scenes, pacing, buttons, replay state, overlay) back to its start-up values.
// Returns the folder.
std::string PrepareHeadless();

// The settings a fresh program starts with (what a missing "config.dat" gives).
void RestoreDefaultSettings();

// PrepareHeadless, then StartGame. Returns StartGame's result.
int StartHeadlessGame();
// StartGame in the folder that PrepareHeadless made (for tests that put
// files there first). Returns StartGame's result.
int StartPreparedGame();
// Runs up to count passes of the main loop; stops early when a quit arrives.
// Returns the number of passes run.
int RunPasses(int count);
// True once a pass (or the harness's own pumping) has seen a quit.
bool HeadlessQuitSeen();
// The shutdown after the loop (when the game was started and not shut down yet).
void StopHeadlessGame();

// Keyboard: the key (a stored key code, e.g. 57 Space) goes down or up as an
// SDL key event; the event is handled at once, so the next UpdateInput sees it.
void SetKey(int keyCode, bool down);
void ReleaseAllKeys();
// Exactly these keys held from now on (the others let go): one line of a
// per-pass input script.
void SetHeldKeys(const std::vector<int> &keyCodes);
// Alt+Enter down and up (the window/full-screen switch), handled at once.
void PressAltEnter();
// A virtual game controller (pad 1): attach it before use and detach it at
// the end of the test. Buttons and axes are SDL's game-controller numbers.
bool AttachVirtualPad();
void SetVirtualPadButton(int sdlButton, bool down);
void DetachVirtualPad();

// Pushes a quit (as closing the window would); handled at the next pump.
void PushQuit();

// The 640x480 back buffer (0x00RRGGBB).
uint32_t BackBufferPixel(int x, int y);
// Number of back-buffer pixels in the rectangle that are not black.
int CountLitPixels(int x1, int y1, int x2, int y2);

// Text as it stands in "Log.txt" (UTF-8): plain literals in the tests are
// compiled to Shift-JIS like the game's, so write u8"..." and convert here.
std::string Utf8Text(const char8_t *text);

// Small file helpers for tests that look at the files the game writes.
bool TestFileExists(const std::string &path);
std::string ReadTestFile(const std::string &path);
void WriteTestFile(const std::string &path, const std::string &bytes);
