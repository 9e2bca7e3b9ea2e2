// The twelve buttons, their edge states, and the key and pad mapping.
#pragma once
#include <cstdint>

enum Button : int {
  ButtonLeft = 0,
  ButtonRight = 1,
  ButtonUp = 2,
  ButtonDown = 3,
  ButtonJump = 4,
  ButtonShot = 5,
  ButtonStart = 6,
  ButtonPause = 7,
  ButtonWeaponLeft = 8,
  ButtonWeaponRight = 9,
  ButtonOk = 10,
  ButtonCancel = 11,
  ButtonCount = 12,
};

enum ButtonState : int {
  ButtonStateUp = 0,
  ButtonStatePressed = 1,
  ButtonStateHeld = 2,
  ButtonStateReleased = 3,
};

// Pad direction bits; pad buttons are the bits from 0x10 upward.
enum : int { PadDown = 0x1, PadLeft = 0x2, PadRight = 0x4, PadUp = 0x8 };

extern int FrameButtons[ButtonCount];
extern int ButtonEdgeStates[ButtonCount];
extern unsigned char KeySnapshot[256];
extern int CaptureLatch;

int UpdateInput();                                  // -1 when replay playback ended this frame
int FindActiveInputDevice(const unsigned char *snapshot);
void StepButtonState(int held, int *state);
int CaptureConfigKey(int *out);                     // 0 key, 1..4 pad, -1 nothing new
int CheckAnyInputHeld(int devices);                 // bits: 1 keyboard, 2 pads, 4 mouse
int GetDirection();
int StepAutoRepeat(int *counter, int delay, int period);
int ClearInput(int all);
void ClearMoveInput();
