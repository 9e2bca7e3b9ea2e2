// The background decorations of the auxiliary-object family: lights with
// flickering flames, candles, event lights, the floating eye with its pupil
// and white, and twinkling star props. Most move with a background layer's
// parallax. Each returns 0, or -1 when the slot removed itself.
#pragma once

int UpdateBackgroundLight(int slot);   // 4990..5059
int UpdateCandle(int slot);            // 5060..5063
int UpdateEventLight(int slot);        // 5070, 5080
int UpdateFloatingEye(int slot);       // 6000
int UpdateEyePupil(int slot);          // 6020
int UpdateEyeWhite(int slot);          // 6030
int UpdateStarProp(int slot);          // 6300..6319

// X of an object anchored to the background: its precise x less the part of
// the camera's motion since anchoring that the divisor takes away (a divisor
// of 0 counts as 1).
int AnchoredX(double preciseX, int spawnScroll, float divisor);
