// Global hotkeys, handled after every frame in every scene: Esc returns to
// the logo with a full reset; the function keys and three key pairs change
// settings on the fly and save them at once.
#pragma once

// 1 after an Esc reset (the caller abandons what it is doing), else 0.
int HandleHotkeys();

// One press latch per key code (set while the key is held after it fired,
// cleared on the first frame it is up) and one auto-repeat counter per volume
// key pair (0 BGM, 1 sound effects, 2 voices).
extern unsigned char HotkeyLatches[256];
extern int VolumeRepeatCounters[3];

// The window size that F5 steps to from the given percent:
// 50, 100, 125, 160, 200, 250, 320, 500, then back to 50.
int NextWindowScalePercent(int currentPercent);
// The draw frequency that F11 steps to: 0, 1, 2, then back to 0.
int NextDrawFrequency(int current);
