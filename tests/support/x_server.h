// A private X server for tests that need a real window: Xvfb on a display
// number it picks itself, a second window of another client to take the
// focus, and xdotool to press keys and move the focus as a player would.
// Every wait is bounded; the server ends with StopXServer.
#pragma once
#include <string>

// Starts Xvfb and waits (at most a few seconds) until it takes connections.
// Returns the display name (":N"), or "" with `error` set.
std::string StartXServer(std::string *error);
// Ends the server that StartXServer started (and the second window with it).
void StopXServer();

// The X id of an SDL window on the server, or 0.
unsigned long XWindowOfSdlWindow(void *sdlWindow);

// Maps a plain window of a connection of its own (another client, as another
// program's window would be). Returns its X id, or 0.
unsigned long OpenOtherWindow(const std::string &display);
void CloseOtherWindow();

// Runs xdotool with these arguments on the server; waits at most a few
// seconds. Returns its exit status (0 = done), or -1 when it did not end.
int RunXdotool(const std::string &display, const std::string &arguments);
