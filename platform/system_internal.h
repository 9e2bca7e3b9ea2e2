// Platform-internal: what the window, present, clock, input and log files of
// the system half share. Nothing outside platform/ includes this header.
#pragma once
#include <SDL.h>
#include <cstdint>
#include <string>

// Window (system_window.cpp).
SDL_Window *GetPlatformWindow();
// Handles every waiting event; returns 1 once a quit has arrived (it stays set
// until the next StartPlatform).
int DispatchPendingEvents();
// With background running off and the window inactive: waits for events,
// handling them, until the window is active again or a quit arrives.
void BlockWhileInactive();
int IsQuitRequested();

// Present and pacing (system_present.cpp).
int CreatePresenter(SDL_Window *window);
void DestroyPresenter();
void RecreatePresentTexture();
int IsPacingDisabled();
// Refresh period of the window's display in milliseconds (1000/60 when unknown).
double GetRefreshPeriodMs();

// Clock (system_clock.cpp): precise seconds for pacing; sleeps without pumping.
double GetPreciseMs();
void SleepPreciseMs(double ms);

// Input (system_input.cpp).
void HandleInputEvent(const SDL_Event &event);
void OpenPads();
void ClosePads();
void ClearKeyboardSnapshot();
uint8_t MapScancodeToKeyCode(SDL_Scancode scancode);
// Every event of one pump is handled (the key-downs that SDL sends with the
// focus's return are in).
void EndInputPump();
// While the window waits for the focus: the keys kept through the loss are
// checked against the window system's keymap, at most every 100 ms. Returns
// the milliseconds until the next check is due.
int FollowKeysWhileAway();
// 1 when an Alt of SDL's modifier state went down in the game's window, not
// in another program before the focus came back.
int IsAltHeldInWindow(uint16_t modifiers);

// Window-system keymap (system_keymap.cpp): the keys held right now, by stored
// key code, focus or not. Returns 1 with held filled in, or 0 (held untouched)
// when the video driver cannot tell.
int ReadWindowSystemKeys(unsigned char held[256]);
// Sets pressed[key] for each key press that the window system has sent to the
// game and SDL has not taken in yet (after a ReadWindowSystemKeys: every press
// that went ahead of the keymap's answer); leaves the other entries alone.
void FindQueuedWindowSystemPresses(unsigned char pressed[256]);
// The server's key numbering is checked again at the next read (a new start
// may be on another server).
void ForgetWindowSystemNumbering();
// Asks SDL to pass on the window system's own events (as SDL_SYSWMEVENT), so
// that ReadWindowSystemKeyEvent sees them.
void WatchWindowSystemEvents();
enum WindowSystemKeyEvent { kNoKeyEvent, kFocusArrived, kKeysAtFocus };
// What a window-system event says about the keys: the focus arrived at the
// game's window (kFocusArrived), or the keys down at the moment it arrived
// (kKeysAtFocus, held filled in; the server sends them right after the
// arrival, before any key event that follows it). kNoKeyEvent otherwise.
int ReadWindowSystemKeyEvent(const SDL_Event &event, unsigned char held[256]);

// Text (system_log.cpp): Shift-JIS (code page 932) bytes to UTF-8; a byte
// that is not valid Shift-JIS becomes '?'.
std::string ConvertSjisToUtf8(const char *sjis);
// Starts a fresh "Log.txt" for this run unless this run already began it.
void BeginNewLog();
