// Presenting the frame buffer: the renderer and its streaming texture, the
// 4:3 letterbox, RGB565 quantising for 16-bit colour, and frame pacing by the
// vertical blank. A present that comes back sooner than one refresh period
// (no real display) is topped up to the full period, so the game never spins.
#include <SDL.h>

#include <cstring>
#include <vector>

#include "platform/present.h"
#include "platform/system.h"
#include "platform/system_internal.h"

static SDL_Renderer *Renderer = nullptr;
static SDL_Texture *FrameTexture = nullptr;
static std::vector<uint32_t> PresentedPixels;  // the last frame shown
static int HasPresented = 0;

static int FlipWaitsForVSync = 1;
static int PacingDisabled = 0;
static int DisplayColourBits = 32;
static double LastFlipMs = -1.0;  // when the last paced present ended

int GetDisplayColourBits() { return DisplayColourBits; }

int IsPacingDisabled() { return PacingDisabled; }

// The renderer waits for the blank only when the flip should and pacing is
// on. The software renderer has no blank to wait for (SDL would only imitate
// one, measured from its own clock): there our refresh grid alone paces.
static void ApplyRendererVSync() {
  if (Renderer == nullptr) return;
  SDL_RendererInfo info;
  int software = SDL_GetRendererInfo(Renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  SDL_RenderSetVSync(Renderer, FlipWaitsForVSync && !PacingDisabled && !software);
}

void SetPacingDisabledForTests(int disabled) {
  PacingDisabled = disabled != 0;
  ApplyRendererVSync();
}

int SetDisplayMode(int width, int height, int colourBits, int refreshHz) {
  (void)refreshHz;
  if (width != PRESENT_WIDTH || height != PRESENT_HEIGHT) return -1;
  if (colourBits != 16 && colourBits != 32) return -1;
  DisplayColourBits = colourBits;
  return 0;
}

double GetRefreshPeriodMs() {
  SDL_Window *window = GetPlatformWindow();
  if (window != nullptr) {
    int display = SDL_GetWindowDisplayIndex(window);
    SDL_DisplayMode mode;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
      return 1000.0 / mode.refresh_rate;
  }
  return 1000.0 / 60.0;
}

void RecreatePresentTexture() {
  if (Renderer == nullptr) return;
  if (FrameTexture != nullptr) SDL_DestroyTexture(FrameTexture);
  FrameTexture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, PRESENT_WIDTH,
                                   PRESENT_HEIGHT);
}

int CreatePresenter(SDL_Window *window) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  Uint32 vsyncFlag = FlipWaitsForVSync && !PacingDisabled ? SDL_RENDERER_PRESENTVSYNC : 0;
  Renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsyncFlag);
  if (Renderer == nullptr) Renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (Renderer == nullptr) return -1;
  SDL_RenderSetLogicalSize(Renderer, PRESENT_WIDTH, PRESENT_HEIGHT);
  ApplyRendererVSync();
  RecreatePresentTexture();
  if (FrameTexture == nullptr) {
    DestroyPresenter();
    return -1;
  }
  LastFlipMs = -1.0;
  return 0;
}

void DestroyPresenter() {
  if (FrameTexture != nullptr) SDL_DestroyTexture(FrameTexture);
  if (Renderer != nullptr) SDL_DestroyRenderer(Renderer);
  FrameTexture = nullptr;
  Renderer = nullptr;
  HasPresented = 0;
}

// Each channel keeps the precision of RGB565, widened back to 8 bits.
static uint32_t QuantisePixel565(uint32_t pixel) {
  uint32_t r = (pixel >> 19) & 0x1F;
  uint32_t g = (pixel >> 10) & 0x3F;
  uint32_t b = (pixel >> 3) & 0x1F;
  r = (r << 3) | (r >> 2);
  g = (g << 2) | (g >> 4);
  b = (b << 3) | (b >> 2);
  return (r << 16) | (g << 8) | b;
}

static int KeepPresentedFrames = 0;

void KeepPresentedFramesForTests(int keep) { KeepPresentedFrames = keep; }

// The pixels to upload: the frame itself, or its RGB565-rounded copy. Tests
// that look at what was shown get a copy of every frame.
static const uint32_t *PrepareUpload(const uint32_t *pixels, int quantise) {
  const size_t count = (size_t)PRESENT_WIDTH * PRESENT_HEIGHT;
  if (!quantise && !KeepPresentedFrames) return pixels;
  PresentedPixels.resize(count);
  if (quantise) {
    for (size_t i = 0; i < count; i++) PresentedPixels[i] = QuantisePixel565(pixels[i]);
  } else {
    memcpy(PresentedPixels.data(), pixels, count * sizeof(uint32_t));
  }
  HasPresented = KeepPresentedFrames;
  return PresentedPixels.data();
}

// Sleeps until one refresh period after the last paced present.
static void WaitOutRefreshPeriod() {
  double now = GetPreciseMs();
  double target = LastFlipMs + GetRefreshPeriodMs();
  if (LastFlipMs >= 0.0 && now < target) {
    SleepPreciseMs(target - now);
    LastFlipMs = target;
  } else {
    LastFlipMs = now;
  }
}

// The bars around a letterboxed frame are cleared; a frame that fills the
// whole window needs no clear under it.
static void ClearLetterboxBars() {
  int outputWidth = 0, outputHeight = 0;
  SDL_Rect viewport;
  SDL_GetRendererOutputSize(Renderer, &outputWidth, &outputHeight);
  SDL_RenderGetViewport(Renderer, &viewport);
  float scaleX = 1.0f, scaleY = 1.0f;
  SDL_RenderGetScale(Renderer, &scaleX, &scaleY);
  if (viewport.x == 0 && viewport.y == 0 && (int)(viewport.w * scaleX) >= outputWidth &&
      (int)(viewport.h * scaleY) >= outputHeight)
    return;
  SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
  SDL_RenderClear(Renderer);
}

int PresentFramePixels(const uint32_t *pixels640x480, int quantise565) {
  if (Renderer == nullptr || FrameTexture == nullptr || pixels640x480 == nullptr) return -1;
  int quantise = quantise565 < 0 ? DisplayColourBits == 16 : quantise565 != 0;
  const uint32_t *upload = PrepareUpload(pixels640x480, quantise);
  SDL_UpdateTexture(FrameTexture, nullptr, upload, PRESENT_WIDTH * (int)sizeof(uint32_t));
  ClearLetterboxBars();
  SDL_RenderCopy(Renderer, FrameTexture, nullptr, nullptr);
  SDL_RenderPresent(Renderer);
  if (!PacingDisabled && FlipWaitsForVSync) WaitOutRefreshPeriod();
  return 0;
}

const uint32_t *GetPresentedPixels() { return HasPresented ? PresentedPixels.data() : nullptr; }

int SetFlipWaitsForVSync(int flag) {
  FlipWaitsForVSync = flag != 0;
  ApplyRendererVSync();
  LastFlipMs = -1.0;
  return 0;
}

// No display tells us its blank without a present, so each blank is the next
// point of the refresh grid that the last present started.
int WaitVerticalBlanks(int count) {
  if (DispatchPendingEvents()) return -1;
  if (PacingDisabled || count <= 0) return 0;
  double period = GetRefreshPeriodMs();
  for (int i = 0; i < count; i++) {
    double now = GetPreciseMs();
    double next = now + period;
    if (LastFlipMs >= 0.0 && LastFlipMs <= now) {
      double periodsPassed = (double)(long long)((now - LastFlipMs) / period) + 1.0;
      next = LastFlipMs + periodsPassed * period;
    }
    SleepPreciseMs(next - now);
    LastFlipMs = next;
    if (DispatchPendingEvents()) return -1;
  }
  return 0;
}
