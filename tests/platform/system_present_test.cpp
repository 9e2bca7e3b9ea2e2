// Presenting frames under the dummy video driver: the frame reaches the
// window, 16-bit colour quantises to RGB565, and vertical-blank pacing never
// lets frames run faster than the refresh period.
#include <SDL.h>

#include <vector>

#include "platform/present.h"
#include "platform/system.h"
#include "system_test_env.h"

class SystemPresentTest : public SystemTest {};

// Red holds the low byte of x, green the low byte of y, and blue is fixed at 0x5A, so a pixel read
// back tells where it came from: (639, 479) is 0x7FDF5A.
static std::vector<uint32_t> TestFrame() {
  std::vector<uint32_t> pixels((size_t)PRESENT_WIDTH * PRESENT_HEIGHT);
  for (int y = 0; y < PRESENT_HEIGHT; y++)
    for (int x = 0; x < PRESENT_WIDTH; x++)
      pixels[(size_t)y * PRESENT_WIDTH + x] = ((uint32_t)(x & 0xFF) << 16) | ((uint32_t)(y & 0xFF) << 8) | 0x5A;
  return pixels;
}

// The window surface pixel at (x, y) as 0xRRGGBB.
static uint32_t WindowPixel(int x, int y) {
  // 0xFFFFFFFF lies outside any 0xRRGGBB value, so a missing surface fails every comparison. The
  // raw pixel is read with the surface's own byte width and decoded by SDL_GetRGB.
  SDL_Surface *surface = SDL_GetWindowSurface((SDL_Window *)QueryMainWindow());
  if (surface == nullptr) return 0xFFFFFFFF;
  const uint8_t *row = (const uint8_t *)surface->pixels + (size_t)y * surface->pitch;
  Uint32 raw = 0;
  memcpy(&raw, row + (size_t)x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
  Uint8 r, g, b;
  SDL_GetRGB(raw, surface->format, &r, &g, &b);
  return ((uint32_t)r << 16) | ((uint32_t)g << 8) | b;
}

TEST_F(SystemPresentTest, PresentBeforeStartIsRefused) {
  std::vector<uint32_t> frame = TestFrame();
  EXPECT_EQ(PresentFramePixels(frame.data(), 0), -1);
}

TEST_F(SystemPresentTest, FrameReachesTheWindow) {
  // Pacing is turned off so each present returns at once.
  SetPacingDisabledForTests(1);
  ASSERT_EQ(StartPlatform(), 0);
  EXPECT_EQ(GetPresentedPixels(), nullptr);
  std::vector<uint32_t> frame = TestFrame();
  // A last argument of -1 follows the display mode, so at 32 bits the frame stays exact. The 0 and
  // 1 used later force exact and quantised output whatever the mode.
  ASSERT_EQ(PresentFramePixels(frame.data(), -1), 0);
  ASSERT_NE(GetPresentedPixels(), nullptr);
  EXPECT_EQ(memcmp(GetPresentedPixels(), frame.data(), frame.size() * 4), 0);
  // At scale 1 the window is 640x480, so the corners and two inner points map one to one onto the
  // frame.
  const int points[][2] = {{0, 0}, {639, 0}, {0, 479}, {639, 479}, {200, 100}, {77, 311}};
  for (const auto &p : points)
    EXPECT_EQ(WindowPixel(p[0], p[1]), frame[(size_t)p[1] * PRESENT_WIDTH + p[0]]) << p[0] << "," << p[1];
  EXPECT_EQ(PresentFramePixels(nullptr, 0), -1);
  ShutdownPlatform();
  EXPECT_EQ(PresentFramePixels(frame.data(), 0), -1);
}

TEST_F(SystemPresentTest, SixteenBitColourQuantisesTo565) {
  SetPacingDisabledForTests(1);
  ASSERT_EQ(StartPlatform(), 0);
  EXPECT_EQ(SetDisplayMode(640, 480, 16, 60), 0);
  EXPECT_EQ(GetDisplayColourBits(), 16);
  std::vector<uint32_t> frame(PRESENT_WIDTH * PRESENT_HEIGHT, 0);
  // Worked through: red 0xFF keeps 31 of 5 bits and widens back to 0xFF. Green 0x80 becomes 32 of
  // 6 bits and widens by repeating its top bits to 0x82. Blue 0x40 becomes 8 and then 0x42. For
  // 0x070301, every channel drops to 0.
  frame[0] = 0x00FF8040;
  frame[1] = 0x00FFFFFF;
  frame[2] = 0x00070301;
  frame[3] = 0x00123456;
  ASSERT_EQ(PresentFramePixels(frame.data(), -1), 0);
  const uint32_t *shown = GetPresentedPixels();
  EXPECT_EQ(shown[0], 0x00FF8242u);
  EXPECT_EQ(shown[1], 0x00FFFFFFu);
  EXPECT_EQ(shown[2], 0x00000000u);
  EXPECT_EQ(shown[3], 0x00103452u);
  EXPECT_EQ(WindowPixel(0, 0), 0x00FF8242u);
  // The caller can ask either way whatever the mode.
  ASSERT_EQ(PresentFramePixels(frame.data(), 0), 0);
  EXPECT_EQ(GetPresentedPixels()[0], 0x00FF8040u);
  EXPECT_EQ(SetDisplayMode(640, 480, 32, 60), 0);
  ASSERT_EQ(PresentFramePixels(frame.data(), 1), 0);
  EXPECT_EQ(GetPresentedPixels()[0], 0x00FF8242u);
  // Another size or 24 bits is refused with -1.
  EXPECT_EQ(SetDisplayMode(800, 600, 32, 60), -1);
  EXPECT_EQ(SetDisplayMode(640, 480, 24, 60), -1);
}

// A window of any other shape shows the picture 4:3 with black bars.
TEST_F(SystemPresentTest, OtherWindowShapesAreLetterboxed) {
  SetPacingDisabledForTests(1);
  EnableWindowResize(1);
  ASSERT_EQ(StartPlatform(), 0);
  std::vector<uint32_t> frame(PRESENT_WIDTH * PRESENT_HEIGHT, 0x00FFFFFF);
  struct Shape {
    int w, h;
  };
  // 1000x480 is wider than 4:3 (3000 > 1920), so the bars stand left and right; 640x900 is taller,
  // so they lie top and bottom.
  const Shape shapes[] = {{1000, 480}, {640, 900}};
  for (const Shape &shape : shapes) {
    SDL_SetWindowSize((SDL_Window *)QueryMainWindow(), shape.w, shape.h);
    // The pump handles the resize before the next present.
    PumpMessages();
    ASSERT_EQ(PresentFramePixels(frame.data(), 0), 0);
    int w = 0, h = 0;
    SDL_GetWindowSize((SDL_Window *)QueryMainWindow(), &w, &h);
    ASSERT_EQ(w, shape.w);
    ASSERT_EQ(h, shape.h);
    if (w * 3 > h * 4) {
      // The probes sit 2 pixels in from each barred edge, where only black should show, while the
      // centre stays white.
      EXPECT_EQ(WindowPixel(2, h / 2), 0u);
      EXPECT_EQ(WindowPixel(w - 3, h / 2), 0u);
    } else {
      EXPECT_EQ(WindowPixel(w / 2, 2), 0u);
      EXPECT_EQ(WindowPixel(w / 2, h - 3), 0u);
    }
    EXPECT_EQ(WindowPixel(w / 2, h / 2), 0x00FFFFFFu);
  }
}

static double TimeOfPresents(int count) {
  std::vector<uint32_t> frame = TestFrame();
  uint64_t start = SDL_GetPerformanceCounter();
  for (int i = 0; i < count; i++) PresentFramePixels(frame.data(), 0);
  return (double)(SDL_GetPerformanceCounter() - start) * 1000.0 / (double)SDL_GetPerformanceFrequency();
}

TEST_F(SystemPresentTest, VsyncPacingHoldsPresentsToTheRefreshPeriod) {
  ASSERT_EQ(StartPlatform(), 0);
  SetFlipWaitsForVSync(1);
  // The remaining ten presents must take ten 60 Hz periods, about 166.7 ms, with 2 ms of slack
  // below and a wide margin above for slow machines.
  double ms = TimeOfPresents(11);  // the first present only starts the grid
  EXPECT_GE(ms, 10 * 1000.0 / 60.0 - 2.0);
  EXPECT_LT(ms, 10 * 1000.0 / 60.0 + 400.0);
}

TEST_F(SystemPresentTest, NoFlipWaitOrPacingOffRunsUnpaced) {
  ASSERT_EQ(StartPlatform(), 0);
  SetFlipWaitsForVSync(0);
  EXPECT_LT(TimeOfPresents(20), 200.0);  // paced, they would take 333 ms
  // Flip waits are back on here, but the test switch alone still removes the pacing.
  SetFlipWaitsForVSync(1);
  SetPacingDisabledForTests(1);
  EXPECT_LT(TimeOfPresents(20), 200.0);  // paced, they would take 333 ms
}

TEST_F(SystemPresentTest, WaitVerticalBlanksWaitsWholePeriods) {
  ASSERT_EQ(StartPlatform(), 0);
  uint64_t start = SDL_GetPerformanceCounter();
  EXPECT_EQ(WaitVerticalBlanks(3), 0);
  double ms = (double)(SDL_GetPerformanceCounter() - start) * 1000.0 / (double)SDL_GetPerformanceFrequency();
  // At least two whole periods, 33.3 ms, must pass for three blanks.
  EXPECT_GE(ms, 2 * 1000.0 / 60.0);
  EXPECT_LT(ms, 3 * 1000.0 / 60.0 + 300.0);
  SetPacingDisabledForTests(1);
  start = SDL_GetPerformanceCounter();
  EXPECT_EQ(WaitVerticalBlanks(3), 0);
  ms = (double)(SDL_GetPerformanceCounter() - start) * 1000.0 / (double)SDL_GetPerformanceFrequency();
  // With pacing off, the same call returns 0 almost at once, well under 50 ms.
  EXPECT_LT(ms, 50.0);
}
