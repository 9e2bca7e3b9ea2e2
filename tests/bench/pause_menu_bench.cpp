// One pause-menu frame through the headless main loop: five stretched,
// tinted, bilinear layers of the captured frame, the cursor box and the two
// labels, with the scene's logic. Target: under 8 ms a frame.
#include <benchmark/benchmark.h>

#include "frame/draw.h"
#include "frame/main_loop.h"
#include "frame/registry.h"
#include "scene/menu_scenes.h"
#include "support/headless.h"
#include "tools/bmp_writer.h"

namespace {

void BM_PauseMenuFrame(benchmark::State &state) {
  PrepareHeadless();
  WriteBmpFile("data/graphic/system/text.bmp", MakeCellSheet(196, 216, 196, 24));
  WriteBmpFile("data/graphic/system/cursor.bmp", MakeCellSheet(160, 103, 16, 16));
  if (StartPreparedGame() != 0) {
    state.SkipWithError("the game did not start");
    return;
  }
  RunPasses(1);
  ClearScreen();
  for (int y = 0; y < 480; y += 16) {
    for (int x = 0; x < 640; x += 16) DrawGraphicRect(x, y, GfxCursor, 0, 0, 16, 16, 0, 0, 0);
  }
  CaptureScreen(ScreenCapture, 0, 0, 640, 480);
  PausedScene = SceneStageSelect;
  SetScene(ScenePauseMenu);
  RunPasses(10);  // past the four frames in which the blur opens
  if (PauseBlurSteps != 4 || PauseMenuState != 0) state.SkipWithError("the menu is not open");
  for (auto _ : state) RunPasses(1);
  state.counters["fps"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
  StopHeadlessGame();
}
BENCHMARK(BM_PauseMenuFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
