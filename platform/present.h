// Platform-internal: how the frame buffer reaches the window. The graphics
// side owns the 640x480 back buffer pixels; the system side owns the SDL
// window, renderer and streaming texture. Nothing outside platform/ includes
// this header.
#pragma once
#include <cstdint>

constexpr int PRESENT_WIDTH = 640;
constexpr int PRESENT_HEIGHT = 480;

// Shows one 640x480 frame (0x00RRGGBB, rows top to bottom, pitch 640 pixels):
// uploads it to the streaming texture, letterboxes it 4:3 in the window and
// presents, then paces (vertical blank when the flip waits for it, topped up
// to a full 1000/60 ms when the present came back sooner). The pixels are
// only read. quantise565: 1 rounds every channel to RGB565 precision, 0 shows
// the pixels as they are, -1 follows the colour depth given to SetDisplayMode
// (16 bits quantises). Before StartPlatform or after ShutdownPlatform it does
// nothing and returns -1; 0 otherwise.
int PresentFramePixels(const uint32_t *pixels640x480, int quantise565);

// The colour depth last given to SetDisplayMode (32 until then).
int GetDisplayColourBits();

// The last frame handed to the window, as uploaded (after any RGB565
// quantising); for tests, which first ask for the frames to be kept.
// nullptr before the first kept present.
void KeepPresentedFramesForTests(int keep);
const uint32_t *GetPresentedPixels();
