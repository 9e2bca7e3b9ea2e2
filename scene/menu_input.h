// The held-key repeat of the menus: a direction acts when just pressed, or
// when held (or released) while the repeat counter stands at 0; the counter
// is 19 after a press, then counts down to 0 and alternates 1, 0.
#pragma once
#include "frame/input.h"

inline bool IsButtonPressed(int button) { return FrameButtons[button] == ButtonStatePressed; }

inline bool IsMenuDirectionActing(int button, int repeatCounter) {
  int state = FrameButtons[button];
  if (state == ButtonStatePressed) return true;
  return repeatCounter == 0 && (state == ButtonStateHeld || state == ButtonStateReleased);
}

inline void StepMenuRepeat(int *counter) {
  bool pressed = IsButtonPressed(ButtonLeft) || IsButtonPressed(ButtonRight) || IsButtonPressed(ButtonUp) ||
                 IsButtonPressed(ButtonDown);
  if (pressed) {
    *counter = 19;
  } else if (*counter == 0) {
    *counter = 1;
  } else if (*counter > 0) {
    *counter -= 1;
  }
}
