// The twelve buttons: reading the keyboard or one pad through the key
// configuration, stepping the edge states, and the menu input helpers.
#include "frame/input.h"

#include "frame/character_mode.h"
#include "frame/config.h"
#include "frame/replay.h"
#include "platform/system.h"

// Scenes read this copy of the edge states; clearing it leaves ButtonEdgeStates stepping, so a
// button held through a clear is not pressed again.
int FrameButtons[ButtonCount] = {};
int ButtonEdgeStates[ButtonCount] = {};
unsigned char KeySnapshot[256] = {};
// Whether any device was held on the last CaptureConfigKey call; nonzero blocks the next capture.
int CaptureLatch = 0;

// Set by the character modes; the second character keeps the weapon buttons
// out of ClearMoveInput.

void StepButtonState(int held, int *state) {
  // One press gives one Pressed frame and one let-go gives one Released frame: Up, Pressed,
  // Held..., Released, Up. A state outside 0..3 stays as it is.
  switch (*state) {
    case ButtonStateUp: *state = held ? ButtonStatePressed : ButtonStateUp; break;
    case ButtonStatePressed: *state = held ? ButtonStateHeld : ButtonStateReleased; break;
    case ButtonStateHeld: *state = held ? ButtonStateHeld : ButtonStateReleased; break;
    case ButtonStateReleased: *state = held ? ButtonStatePressed : ButtonStateUp; break;
    default: break;
  }
}

static int IsKeyCodeHeld(const unsigned char *snapshot, int code) {
  if (code < 0 || code > 255) return 0;  // a bad code in the settings file reads as not held
  return snapshot[code] != 0;
}

// The keyboard wins when a configured key is held, else the first pad of 1..4 with any bit set; -1
// when nothing is held.
int FindActiveInputDevice(const unsigned char *snapshot) {
  for (int i = 0; i < ButtonCount; i++) {
    if (IsKeyCodeHeld(snapshot, KeyConfig.KeyCodes[i])) return 0;
  }
  for (int pad = 1; pad <= 4; pad++) {
    if (ReadPadButtons(pad) != 0) return pad;
  }
  return -1;
}

static void StepFromKeyboard() {
  for (int i = 0; i < ButtonCount; i++) {
    StepButtonState(IsKeyCodeHeld(KeySnapshot, KeyConfig.KeyCodes[i]), &ButtonEdgeStates[i]);
  }
}

static void StepFromPad(int pad) {
  int mask = ReadPadButtons(pad);
  // PadMasks entry 0 is ButtonJump; a mask of 0 never reads as held.
  StepButtonState((mask & PadLeft) != 0, &ButtonEdgeStates[ButtonLeft]);
  StepButtonState((mask & PadRight) != 0, &ButtonEdgeStates[ButtonRight]);
  StepButtonState((mask & PadUp) != 0, &ButtonEdgeStates[ButtonUp]);
  StepButtonState((mask & PadDown) != 0, &ButtonEdgeStates[ButtonDown]);
  for (int i = ButtonJump; i < ButtonCount; i++) {
    StepButtonState((mask & KeyConfig.PadMasks[i - ButtonJump]) != 0, &ButtonEdgeStates[i]);
  }
}

// Recording appends this frame's buttons; playback replaces them.
static int RunReplayHooks() {
  if (ReplayIoEnabled != 1 || ReplayState >= 3) return 0;
  // A stage block begins before this frame is written or read; a -1 from playback becomes
  // UpdateInput's result.
  if (StageStartPending == 1 && ReplayBlockIndex < 17) BeginReplayStageBlock();
  if (ReplayState == 1) WriteReplayFrame();
  if (ReplayState == 2) {
    if (PlaybackControls() == -1) return -1;
    if (ReadReplayFrame() == -1) return -1;
  }
  return 0;
}

int UpdateInput() {
  ReadKeyboardSnapshot(KeySnapshot);
  int device = FindActiveInputDevice(KeySnapshot);
  // Idle frames (-1) step from the keyboard, so released buttons settle to Up; both devices step
  // the same states, so switching device mid-hold keeps the hold.
  if (device <= 0) {
    StepFromKeyboard();
  } else {
    StepFromPad(device);
  }
  for (int i = 0; i < ButtonCount; i++) FrameButtons[i] = ButtonEdgeStates[i];
  // The edge states keep stepping while the window is inactive, so a key
  // still held when it comes back reads as held, not as a new press.
  if (IsWindowActive() == 0) ClearInput(0);
  return RunReplayHooks();
}

int CheckAnyInputHeld(int devices) {
  int held = 0;
  if (devices & 1) {
    unsigned char snapshot[256];
    // Its own snapshot, so KeySnapshot is left as UpdateInput read it.
    ReadKeyboardSnapshot(snapshot);
    for (int code = 0; code < 256; code++) {
      if (snapshot[code] != 0) held |= 1;
    }
  }
  if (devices & 2) {
    for (int pad = 1; pad <= 4; pad++) {
      if (ReadPadButtons(pad) != 0) held |= 2;
    }
  }
  if ((devices & 4) && ReadMouseButtons() != 0) held |= 4;
  return held;
}

static int IsCapturableKeyCode(int code) {
  if (code >= 1 && code <= 12) return 1;
  if (code >= 14 && code <= 39) return 1;
  if (code >= 42 && code <= 68) return 1;
  if (code >= 70 && code <= 83) return 1;
  switch (code) {
    case 87: case 88: case 125: case 144: case 145: case 146: case 156: case 157: case 181: case 184:
    case 197: case 199: case 200: case 201: case 203: case 205:
      return 1;
    default:
      return code >= 207 && code <= 211;
  }
}

int CaptureConfigKey(int *out) {
  // The latch needs one call with nothing held: a held key is captured once, then -1 comes back
  // until every device, mouse included, is let go.
  int held = CheckAnyInputHeld(7);
  if (CaptureLatch != 0) {
    CaptureLatch = held;
    return -1;
  }
  CaptureLatch = held;
  ReadKeyboardSnapshot(KeySnapshot);
  for (int code = 0; code < 256; code++) {
    if (KeySnapshot[code] != 0 && IsCapturableKeyCode(code)) {
      *out = code;
      return 0;
    }
  }
  for (int pad = 1; pad <= 4; pad++) {
    int32_t mask = (int32_t)ReadPadButtons(pad);
    // Only bits from 0x10 up are buttons, and the lowest set wins; e.g. mask 0x24 on pad 2 gives
    // *out 0x20 and returns 2.
    if (mask < 0x10) continue;
    for (uint32_t bit = 0x10; bit != 0; bit <<= 1) {
      if ((uint32_t)mask & bit) {
        *out = (int)bit;
        return pad;
      }
    }
  }
  return -1;
}

int GetDirection() {
  int left = FrameButtons[ButtonLeft] != 0;
  int right = FrameButtons[ButtonRight] != 0;
  int up = FrameButtons[ButtonUp] != 0;
  int down = FrameButtons[ButtonDown] != 0;
  // Any nonzero state counts, Released included. Results run 1..8 from right through down, left
  // and up; opposite keys such as left + right (0x5) give 0.
  int pattern = right | (down << 1) | (left << 2) | (up << 3);
  switch (pattern) {
    case 0x1: return 1;  // right
    case 0x3: return 2;  // right + down
    case 0x2: return 3;  // down
    case 0x6: return 4;  // left + down
    case 0x4: return 5;  // left
    case 0xC: return 6;  // left + up
    case 0x8: return 7;  // up
    case 0x9: return 8;  // right + up
    default: return 0;
  }
}

// 0 fires and -1 waits. With delay 20 and period 5 from 0, the first call fires, the next 19 wait,
// the 21st fires, then every 5th; a negative counter returns 0 unchanged.
int StepAutoRepeat(int *counter, int delay, int period) {
  if (*counter == 0) {
    *counter = delay;
    return 0;
  }
  if (*counter == 1) {
    *counter = period;
    return 0;
  }
  if (*counter < 0) return 0;
  *counter -= 1;
  return -1;
}

int ClearInput(int all) {
  for (int i = 0; i < ButtonCount; i++) {
    FrameButtons[i] = 0;
    // all 1 also zeroes the edge states, so a key still held reads as a fresh press.
    if (all == 1) ButtonEdgeStates[i] = 0;
  }
  return 0;
}

void ClearMoveInput() {
  // Pause, Ok and Cancel are kept; the weapon buttons clear only when CharacterMode is 1.
  static const int cleared[] = {ButtonLeft, ButtonRight, ButtonUp, ButtonDown, ButtonJump, ButtonShot, ButtonStart};
  for (int b : cleared) FrameButtons[b] = 0;
  if (CharacterMode == 1) {
    FrameButtons[ButtonWeaponLeft] = 0;
    FrameButtons[ButtonWeaponRight] = 0;
  }
}
