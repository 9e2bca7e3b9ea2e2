// A private X server for tests that need a real window: Xvfb on a display
// number it picks itself, a second window of another client to take the
// focus, and xdotool to press keys and move the focus as a player would.
// Every wait is bounded; the server ends with StopXServer.
#pragma once
#include <string>

// How the server numbers its keys.
enum XKeyNumbering {
  XKeysEvdev,  // the evdev key codes of every current X server
  // The older xfree86 key code set (the kbd driver's): Home 97, Up 98, Left
  // 100, Right 102, Down 104, Print 111, AltGr 113; its XKB key code set is
  // named "xfree86".
  XKeysXfree86,
  // The evdev key code set by name, but the keys' symbols moved to the
  // xfree86 codes, so that the server's keys answer at those codes.
  XKeysMovedToXfree86,
  // The evdev key codes in a keymap whose XKB key code set has no name of
  // its own ("(unnamed)"), as a Wayland compositor hands its keymap to
  // Xwayland; loaded with xkbcomp once the server runs.
  XKeysEvdevUnnamed,
};

// Starts Xvfb and waits (at most 30 s, for a loaded machine) until it takes
// connections. When it does not, `error` says how long the wait was and what
// Xvfb wrote to its error output.
// A held key repeats from `repeatDelayMs` after its press, every 30 ms.
// Returns the display name (":N"), or "" with `error` set.
std::string StartXServer(std::string *error, XKeyNumbering numbering = XKeysEvdev, int repeatDelayMs = 200);
// Ends the server that StartXServer started (and the second window with it).
void StopXServer();

// The X id of an SDL window on the server, or 0.
unsigned long XWindowOfSdlWindow(void *sdlWindow);

// Maps a plain window of a connection of its own (another client, as another
// program's window would be). Returns its X id, or 0.
unsigned long OpenOtherWindow(const std::string &display);
void CloseOtherWindow();
// Pushes into SDL's queue the window-system events that Xwayland sends when
// the focus comes to the SDL window before it has applied the keys held at
// the keyboard's entry: a FocusIn (mode NotifyNormal, detail NotifyNonlinear),
// then a KeymapNotify with no key down. False when they cannot be pushed.
bool PushFocusArrivalWithNoKeysDown(void *sdlWindow);

// The other window's client takes the whole keyboard (an active grab, as a
// compositor's or another program's keyboard grab), so that keys pressed
// meanwhile go to it, or lets it go again. GrabKeyboardInOtherWindow returns
// whether the server granted the grab.
bool GrabKeyboardInOtherWindow();
void UngrabKeyboardInOtherWindow();
// Whether the server holds the key of this key symbol name ("z") down, as
// the other window's client reads its keymap (false without that client).
bool OtherClientReadsKeyDown(const char *keysymName);

// Runs xdotool with these arguments on the server; waits at most a few
// seconds. Returns its exit status (0 = done), or -1 when it did not end.
int RunXdotool(const std::string &display, const std::string &arguments);
// Starts xdotool with these arguments and returns at once (its process id, or
// -1); FinishXdotool waits for it as RunXdotool does.
int StartXdotool(const std::string &display, const std::string &arguments);
int FinishXdotool(int process);
