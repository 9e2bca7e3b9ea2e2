// Screen transitions, cross-fades, the shimmer and the raster effects, run as
// nested frames of the real game, headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "frame/draw.h"
#include "frame/input.h"
#include "frame/main_loop.h"
#include "frame/pacing.h"
#include "frame/raster.h"
#include "frame/registry.h"
#include "frame/replay.h"
#include "frame/transition.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "stage/stage_frame.h"
#include "support/headless.h"

namespace {

int PresentCount = 0;
int (*RealPresent)() = nullptr;
// The back-buffer pixel at (RecordX, RecordY) of every presented frame.
int RecordX = 320, RecordY = 240;
std::vector<uint32_t> PresentedPixels;
int CountingPresent() {
  PresentCount++;
  PresentedPixels.push_back(BackBufferPixel(RecordX, RecordY));
  return RealPresent();
}

class TransitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(StartHeadlessGame(), 0);
    RealPresent = Pacing.Present;
    Pacing.Present = CountingPresent;
    PresentCount = 0;
    PresentedPixels.clear();
  }
  void TearDown() override {
    ReleaseAllKeys();
    Pacing.Present = RealPresent;
    StopHeadlessGame();
  }
};

// A 640x480 picture of one colour.
int MakeSolidImage(int r, int g, int b) {
  int image = CreateOffscreenImage(640, 480, 0);
  SelectRenderTarget(image);
  FillOrFrameRect(0, 0, 640, 480, MakeColorValue(r, g, b), 1);
  SelectRenderTarget(BACK_BUFFER);
  return image;
}

void PaintBackBuffer(int r, int g, int b) {
  DrawSkipFlag = 0;
  FillOrFrameRect(0, 0, 640, 480, MakeColorValue(r, g, b), 1);
}

TEST_F(TransitionTest, PassCountsFollowKindAndSpeed) {
  struct Case {
    int kind, speed, frames;
  };
  // Fades: passes while the float sum of speed/100 stays at or below 1, plus
  // the black frame; shrink: passes while 4k*speed < 320, plus the black
  // frame; bands: one pass per step until x reaches 0, no black frame.
  const Case cases[] = {
      {0, 5, 21}, {0, 100, 3}, {30, 5, 21}, {1, 5, 20}, {6, 5, 17}, {7, 5, 16},
      {8, 640, 1}, {8, 320, 2}, {52, 10, 11}, {53, 10, 10}, {9, 5, 0}, {4, 100, 5},
  };
  for (const Case &c : cases) {
    PresentCount = 0;
    EXPECT_EQ(ScreenTransition(c.kind, c.speed), 0) << "kind " << c.kind;
    EXPECT_EQ(PresentCount, c.frames) << "kind " << c.kind << " speed " << c.speed;
  }
}

// Jitter out: passes s = 0, speed, ... below 1000 and the black frame.
// Jitter in: c = 999 down by speed while c >= 0, no further frame.
// Lines in: c = 0 up by speed below 400, no further frame.
TEST_F(TransitionTest, JitterAndLinesInPassCounts) {
  struct Case {
    int kind, speed, frames;
  };
  const Case cases[] = {
      {2, 100, 11}, {2, 300, 5}, {2, 7, 144}, {2, 1000, 2},   // ceil(1000 / speed) + 1
      {3, 100, 10}, {3, 333, 4}, {3, 1000, 1},                // 999 / speed + 1
      {5, 100, 4},  {5, 30, 14}, {5, 400, 1},                 // ceil(400 / speed)
  };
  for (const Case &c : cases) {
    PresentCount = 0;
    EXPECT_EQ(ScreenTransition(c.kind, c.speed), 0) << "kind " << c.kind;
    EXPECT_EQ(PresentCount, c.frames) << "kind " << c.kind << " speed " << c.speed;
  }
  // Jitter in ends on the whole picture at full brightness; jitter out black.
  PaintBackBuffer(200, 100, 50);
  EXPECT_EQ(ScreenTransition(3, 500), 0);
  EXPECT_EQ(BackBufferPixel(320, 240), 0xC86432u);
  EXPECT_EQ(ScreenTransition(2, 500), 0);
  EXPECT_EQ(CountLitPixels(0, 0, 640, 480), 0);
}

// Esc during a transition abandons it (the reset to the logo runs its own
// fade); whatever brightness and blend the kind had set are gone afterwards.
TEST_F(TransitionTest, AnEscAbandonedTransitionLeavesNoBrightnessBehind) {
  for (int kind : {0, 1, 2, 3, 30, 52, 53}) {
    PaintBackBuffer(200, 100, 50);
    CurrentScene = SceneTitle;
    SetKey(KEY_ESCAPE, true);
    EXPECT_EQ(ScreenTransition(kind, 5), 1) << "kind " << kind;
    ReleaseAllKeys();
    EXPECT_EQ(CurrentScene, SceneLogo) << "kind " << kind;
    DrawSkipFlag = 0;
    FillScreen(255, 255, 255);
    EXPECT_EQ(BackBufferPixel(320, 240), 0xFFFFFFu) << "kind " << kind;
    RunNestedFrame();  // let go of Esc before the next kind
  }
}

// The fade picture over a box of the captured screen, its alpha h stepping
// by speed x 0.01: at speed 25 it shows at 0, 63, 127, 191, 255 (in) or the
// other way round (out); out ends on the capture drawn once more.
TEST_F(TransitionTest, FadePictureStepsTheFadeOverItsBox) {
  int savedFade = GfxFade;
  GfxFade = MakeSolidImage(255, 255, 255);
  RecordX = 100, RecordY = 100;
  PaintBackBuffer(0, 0, 0);
  EXPECT_EQ(FadePicture(0, 25, 50, 50, 150, 150), 0);
  EXPECT_EQ(PresentedPixels, (std::vector<uint32_t>{0x000000, 0x3F3F3F, 0x7F7F7F, 0xBFBFBF, 0xFFFFFF}));
  EXPECT_EQ(BackBufferPixel(200, 200), 0u) << "outside the box the capture shows";

  PresentedPixels.clear();
  PaintBackBuffer(0, 0, 0);
  EXPECT_EQ(FadePicture(1, 25, 50, 50, 150, 150), 0);
  EXPECT_EQ(PresentedPixels, (std::vector<uint32_t>{0xFFFFFF, 0xBFBFBF, 0x7F7F7F, 0x3F3F3F, 0x000000}));
  EXPECT_EQ(BackBufferPixel(100, 100), 0u);

  // Another mode only captures the screen.
  PresentCount = 0;
  PaintBackBuffer(10, 20, 30);
  EXPECT_EQ(FadePicture(2, 25, 50, 50, 150, 150), 0);
  EXPECT_EQ(PresentCount, 0);
  EXPECT_EQ(GetImagePixels(ScreenCapture, nullptr, nullptr)[0] & 0xFFFFFF, 0x0A141Eu);
  DeleteImage(GfxFade, 0);
  GfxFade = savedFade;
  RecordX = 320, RecordY = 240;
}

// From the screen a transition captured earlier to the one drawn since: the
// earlier one on top, its alpha e = 255, then down by trunc(50 x -2.55) = -127.
TEST_F(TransitionTest, CrossFadeToCurrentScreenFadesFromTheEarlierCapture) {
  PaintBackBuffer(255, 255, 255);
  CaptureScreen(ScreenCapture, 0, 0, 640, 480);
  PaintBackBuffer(0, 0, 0);
  EnsureWorkScreen(0);
  EXPECT_EQ(CrossFadeToCurrentScreen(50), 0);
  EXPECT_EQ(PresentedPixels, (std::vector<uint32_t>{0xFFFFFF, 0x808080, 0x010101}));
  EXPECT_EQ(GetImagePixels(WorkScreen, nullptr, nullptr)[0] & 0xFFFFFF, 0u) << "the new screen";
  ResetWorkScreen();
}

TEST_F(TransitionTest, FadeOutEndsBlackAndFadeInEndsOnThePicture) {
  PaintBackBuffer(200, 100, 50);
  EXPECT_EQ(ScreenTransition(0, 25), 0);
  EXPECT_EQ(CountLitPixels(0, 0, 640, 480), 0);

  PaintBackBuffer(200, 100, 50);
  EXPECT_EQ(ScreenTransition(1, 25), 0);
  EXPECT_EQ(BackBufferPixel(320, 240), 0xC86432u);
}

TEST_F(TransitionTest, CancelHurriesFadesOnlyInTheStaffRoll) {
  FrameButtons[ButtonCancel] = 2;
  CurrentScene = 9;
  PresentCount = 0;
  ScreenTransition(0, 5);
  EXPECT_EQ(PresentCount, 21);
  // UpdateInput inside the nested frames would clear a scripted button, so
  // hold the key itself.
  CurrentScene = 11;
  SetKey(KEY_X, true);  // Cancel in the default key set
  PresentCount = 0;
  BeginRecording();
  ASSERT_EQ(ReplayState, 1);
  uint32_t records = ReplayFrameCount;
  ScreenTransition(0, 5);
  records = ReplayFrameCount - records;
  AbortRecording();
  ReleaseAllKeys();
  // With Cancel held every pass adds 0.05 + 0.16: f is 0, 0.21, 0.42, 0.63
  // and 0.84 on the five passes, then 1.05 ends the loop; the cleared end is
  // the sixth nested frame. Each nested frame is one replay record.
  EXPECT_EQ(PresentCount, 6);
  EXPECT_EQ(records, 6u);
  // Speed 4: 0.04 and 0.16 a pass pass 1 after the fifth pass (the 0.16 is
  // added in double precision; in single precision the sum stays at 1).
  SetKey(KEY_X, true);
  PresentCount = 0;
  ScreenTransition(0, 4);
  ReleaseAllKeys();
  EXPECT_EQ(PresentCount, 6);
}

TEST_F(TransitionTest, CrossFadeStepsDownBySpeedTimesTwoPointFiveFive) {
  int top = MakeSolidImage(255, 255, 255);
  int bottom = MakeSolidImage(0, 0, 0);
  PresentCount = 0;
  EXPECT_EQ(CrossFadeGraphics(9, 10, top, bottom), 0);
  EXPECT_EQ(PresentCount, 11);  // e = 255, 230, ..., 5
  // The last frame shows the top picture at alpha 5 over black.
  EXPECT_EQ(BackBufferPixel(10, 10), 0x050505u);
  PresentCount = 0;
  EXPECT_EQ(CrossFadeGraphics(3, 10, top, bottom), 0);
  EXPECT_EQ(PresentCount, 0);
  DeleteImage(top, 0);
  DeleteImage(bottom, 0);
}

TEST(ShimmerTest, PhasesBounceBetweenZeroAndOne) {
  ResetShimmer();
  StepShimmer(600);
  EXPECT_EQ(ShimmerPhase[0], 0.6f);
  EXPECT_FLOAT_EQ(ShimmerPhase[1], 1.0f);  // clamped, and turned back
  EXPECT_FLOAT_EQ(ShimmerPhase[2], 0.0f);
  EXPECT_EQ(ShimmerPhase[3], 0.4f);
  StepShimmer(100);
  EXPECT_EQ(ShimmerPhase[1], 0.9f);
  EXPECT_EQ(ShimmerPhase[2], 0.1f);
  EXPECT_EQ(GetMenuTextColor(1), MakeColorValue(127, 127, 127));
  EXPECT_EQ(GetMenuTextColor(0), MakeColorValue(255, 255, 255));
}

// The phases are floats, but each step is worked out in double precision
// from them and only the sum is stored back.
TEST(ShimmerTest, StepsAreWorkedOutInDoublePrecision) {
  struct Case { int n, times, phase; float expected; };
  const Case cases[] = {{7, 3, 0, 0.021f}, {600, 1, 3, 0.4f}};
  for (const Case &c : cases) {
    ResetShimmer();
    for (int i = 0; i < c.times; i++) StepShimmer(c.n);
    EXPECT_EQ(ShimmerPhase[c.phase], c.expected) << c.n << " x " << c.times;
  }
}

class RasterTest : public TransitionTest {};

TEST_F(RasterTest, JitterDrawsOneRandPerRowEvenWhenSkipped) {
  int image = MakeSolidImage(255, 255, 255);
  RuntimeSrand(7);
  int expected[481];
  for (int &v : expected) v = RuntimeRand();
  RuntimeSrand(7);
  DrawSkipFlag = 1;
  PaintBackBuffer(0, 0, 0);
  DrawSkipFlag = 1;
  DrawJitterGraphic(0, 0, 20, image, 0, 0, 640, 480, 0, 0, 0);
  EXPECT_EQ(RuntimeRand(), expected[480]);
  DrawSkipFlag = 0;
  EXPECT_EQ(CountLitPixels(0, 0, 640, 480), 0);

  // Each row shifts by -20 .. 19 pixels: the row's lit span starts there.
  RuntimeSrand(7);
  DrawJitterGraphic(100, 0, 20, image, 0, 0, 200, 480, 0, 0, 0);
  for (int row = 0; row < 480; row += 37) {
    int offset = expected[row] % 40 - 20;
    EXPECT_EQ(BackBufferPixel(100 + offset, row), 0xFFFFFFu) << row;
    EXPECT_EQ(BackBufferPixel(100 + offset - 1, row), 0u) << row;
  }
  DeleteImage(image, 0);
}

TEST_F(RasterTest, SkippedLinesDrawEveryStepThRowOrRandomRows) {
  int image = MakeSolidImage(255, 255, 255);
  PaintBackBuffer(0, 0, 0);
  DrawSkippedLines(0, 0, 2, image, 0, 0, 640, 480, 0, 0, 0);
  EXPECT_EQ(BackBufferPixel(5, 0), 0u);
  EXPECT_EQ(BackBufferPixel(5, 1), 0u);
  EXPECT_EQ(BackBufferPixel(5, 2), 0xFFFFFFu);
  EXPECT_EQ(BackBufferPixel(5, 478), 0xFFFFFFu);
  EXPECT_EQ(BackBufferPixel(5, 479), 0u);

  // Step -3 from a chosen seed: r = 0, then r += rand mod 3 + 1 until r
  // reaches 480; each r below 480 is drawn, and the draw that ends the loop
  // is one more.
  RuntimeSrand(11);
  bool lit[480] = {};
  uint32_t rands = 0;
  for (int r = 0;;) {
    r += RuntimeRand() % 3 + 1;
    rands++;
    if (r >= 480) break;
    lit[r] = true;
  }
  RuntimeSrand(11);
  PaintBackBuffer(0, 0, 0);
  uint32_t before = RuntimeRandDrawCount;
  DrawSkippedLines(0, 0, -3, image, 0, 0, 640, 480, 0, 0, 0);
  EXPECT_EQ(RuntimeRandDrawCount - before, rands);
  for (int row = 0; row < 480; row++) EXPECT_EQ(BackBufferPixel(5, row), lit[row] ? 0xFFFFFFu : 0u) << row;
  DeleteImage(image, 0);
}

TEST_F(RasterTest, WaveDrawsRowsOutsideItsRangeUnshifted) {
  int image = MakeSolidImage(255, 255, 255);
  PaintBackBuffer(0, 0, 0);
  WaveParams wave = {1, 10, 0, 3.0f, 4, 100.0f, 100, 200, 0, 0.0f};
  DrawWaveGraphic(20, 0, image, 0, 50, 100, 300, 0, 0, 0, &wave);
  // Rows 50..99 unshifted at x - A; rows 200.. at y + 150, unshifted.
  EXPECT_EQ(BackBufferPixel(10, 0), 0xFFFFFFu);
  EXPECT_EQ(BackBufferPixel(9, 0), 0u);
  EXPECT_EQ(BackBufferPixel(10, 150), 0xFFFFFFu);
  EXPECT_EQ(BackBufferPixel(9, 150), 0u);
  EXPECT_FLOAT_EQ(wave.Phase, 1.6f);
  DeleteImage(image, 0);
}

TEST_F(RasterTest, PhasesAndFadesAdvanceInDoublePrecision) {
  int image = MakeSolidImage(255, 255, 255);
  struct Case { float speed, expected; };
  const Case cases[] = {{30.0f, 0.48f}, {7.5f, 0.12f}, {100.0f, 1.6f}};
  WorldStopFlag = 0;
  for (const Case &c : cases) {
    WaveParams wave = {1, 4, 0, 3.0f, 4, c.speed, -1, -1, 0, 0.0f};
    DrawWaveGraphic(0, 0, image, 0, 0, 640, 480, 0, 0, 0, &wave);
    EXPECT_EQ(wave.Phase, c.expected) << c.speed;
    StretchWavePhase = 0.0f;
    DrawStretchWave(0, 0, 1, c.speed, image, 0, 0, 640, 480);
    EXPECT_EQ(StretchWavePhase, c.expected) << c.speed;
  }
  StretchWavePhase = 0.0f;

  // A band above the fading height loses 0.04 of alpha a frame.
  DriftBands[3].Rise = 720;
  DriftBands[3].Alpha = 0.25f;
  DrawDriftingBands(0, 0, 0.0f, 1.0f, image, 0, 0, 640, 480, 640, 0, 0);
  EXPECT_EQ(DriftBands[3].Alpha, 0.21f);
  DriftBands[3].Alpha = 0.28f;
  DrawDriftingBands(0, 0, 0.0f, 1.0f, image, 0, 0, 640, 480, 640, 0, 0);
  EXPECT_EQ(DriftBands[3].Alpha, 0.24f);
  DeleteImage(image, 0);
}

// What one run of an effect leaves behind: its runtime-rand draws, the next
// rand, its own state, and whether anything reached the screen.
struct EffectRun {
  uint32_t Draws;
  int NextRand;
  float WavePhase;
  float StretchPhase;
  DriftBand Bands[4];
  int LitPixels;
};

enum class FrameKind { Drawn, Skipped, FastForward };

// Runs `frames` calls of every effect from the same seed and start state,
// on drawn, skipped or fast-forwarded frames.
EffectRun RunEffects(FrameKind kind, int image, int frames) {
  const DriftBand startBands[4] = {{0, 0, 0.0f, 0, 0}, {240, 0, 0.0f, 0, 0}, {480, 0, 0.0f, 0, 0}, {720, 0, 0.0f, 0, 0}};
  std::copy(startBands, startBands + 4, DriftBands);
  DriftOffsetsDrawn = 0;
  DriftRatesDrawn = 0;
  StretchWavePhase = 0.0f;
  WorldStopFlag = 0;
  WaveParams wave = {1, 6, 4, 3.0f, 4, 250.0f, 100, 300, 1, 350.0f};
  PaintBackBuffer(0, 0, 0);
  RuntimeSrand(12345);
  uint32_t before = RuntimeRandDrawCount;
  for (int f = 0; f < frames; f++) {
    DrawSkipFlag = kind == FrameKind::Skipped ? 1 : 0;
    FastForwardFlag = kind == FrameKind::FastForward ? 1 : 0;
    DrawWaveGraphic(0, 0, image, 0, 0, 640, 480, 0, 0, 0, &wave);
    DrawSkippedLines(0, 0, -3, image, 0, 0, 640, 480, 0, 0, 0);
    DrawSkippedLines(0, 0, 2, image, 0, 0, 640, 480, 0, 0, 0);
    DrawStretchWave(0, 0, 1, 300.0f, image, 0, 0, 640, 480);
    DrawDriftingBands(0, 480, 100.0f, 1.0f, image, 0, 0, 640, 480, 640, 0, f * 7);
  }
  DrawSkipFlag = 0;
  FastForwardFlag = 0;
  EffectRun run;
  run.Draws = RuntimeRandDrawCount - before;
  run.NextRand = RuntimeRand();
  run.WavePhase = wave.Phase;
  run.StretchPhase = StretchWavePhase;
  std::copy(DriftBands, DriftBands + 4, run.Bands);
  run.LitPixels = CountLitPixels(0, 0, 640, 480);
  return run;
}

// The random rows of DrawSkippedLines with step -3 over rows 0..480: one
// rand a drawn row and the one that ends the walk.
uint32_t SkippedLineDraws() {
  uint32_t draws = 0;
  for (int r = 0;;) {
    draws++;
    r += RuntimeRand() % 3 + 1;
    if (r >= 480) return draws;
  }
}

TEST_F(RasterTest, RandomDrawsAndPhasesAreTheSameOnSkippedAndDrawnFrames) {
  int image = MakeSolidImage(255, 255, 255);
  const int frames = 12;
  EffectRun drawn = RunEffects(FrameKind::Drawn, image, frames);
  EXPECT_GT(drawn.LitPixels, 0);

  // Worked out from the rules. With y = 480 a band restarts once
  // 960 - Rise < 481, i.e. at Rise 480 or more, rising 100 a frame: bands 3
  // and 2 (from 720 and 480) restart at frames 1, 6 and 11, band 1 (from 240)
  // at frames 3 and 8, band 0 (from 0) at frames 5 and 10. Each restart takes
  // two draws, the first call eight; the random rows take theirs first.
  const int restartsOnFrame[frames + 1] = {0, 2, 0, 1, 0, 1, 2, 0, 1, 0, 1, 2, 0};
  RuntimeSrand(12345);
  uint32_t expectedDraws = 0;
  for (int f = 1; f <= frames; f++) {
    expectedDraws += SkippedLineDraws();
    int bandDraws = (f == 1 ? 8 : 0) + 2 * restartsOnFrame[f];
    for (int i = 0; i < bandDraws; i++) RuntimeRand();
    expectedDraws += bandDraws;
  }
  EXPECT_EQ(drawn.Draws, expectedDraws);
  EXPECT_EQ(drawn.NextRand, RuntimeRand());
  const int rises[4] = {200, 400, 100, 100};
  for (int b = 0; b < 4; b++) EXPECT_EQ(drawn.Bands[b].Rise, rises[b]) << "band " << b;
  // The wave moves 250 x 0.016 = 4 degrees a frame from 350, wrapping once.
  EXPECT_FLOAT_EQ(drawn.WavePhase, 350.0f + 4.0f * frames - 360.0f);
  // The stretch wave moves 300 x 0.016 = 4.8 rows a frame (under 480).
  // The float phase takes speed x 0.016 each frame, one addition at a time.
  float stretch = 0.0f;
  for (int f = 0; f < frames; f++) stretch += 300.0f * 0.016;
  EXPECT_EQ(drawn.StretchPhase, stretch);

  for (FrameKind kind : {FrameKind::Skipped, FrameKind::FastForward}) {
    EffectRun run = RunEffects(kind, image, frames);
    const char *name = kind == FrameKind::Skipped ? "skipped" : "fast-forward";
    EXPECT_EQ(run.LitPixels, 0) << name;
    EXPECT_EQ(run.Draws, drawn.Draws) << name;
    EXPECT_EQ(run.NextRand, drawn.NextRand) << name;
    EXPECT_EQ(run.WavePhase, drawn.WavePhase) << name;
    EXPECT_EQ(run.StretchPhase, drawn.StretchPhase) << name;
    for (int b = 0; b < 4; b++) {
      EXPECT_EQ(run.Bands[b].Rise, drawn.Bands[b].Rise) << name << " band " << b;
      EXPECT_EQ(run.Bands[b].Growth, drawn.Bands[b].Growth) << name << " band " << b;
      EXPECT_EQ(run.Bands[b].Alpha, drawn.Bands[b].Alpha) << name << " band " << b;
      EXPECT_EQ(run.Bands[b].GrowthRate, drawn.Bands[b].GrowthRate) << name << " band " << b;
      EXPECT_EQ(run.Bands[b].Offset, drawn.Bands[b].Offset) << name << " band " << b;
    }
  }
  DeleteImage(image, 0);
}

}  // namespace
