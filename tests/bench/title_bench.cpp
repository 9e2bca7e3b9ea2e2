// One title frame for the normal character through the headless main loop:
// the backdrop, the three logo layers, the 42 rotated petals drawn with
// bilinear filtering and additive blending, and the six scaled menu rows,
// with the scene's logic. Target: under 2 ms a frame.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "frame/main_loop.h"
#include "scene/title_scene.h"
#include "support/headless.h"
#include "tools/bmp_writer.h"

namespace {

void WriteTitlePictures() {
  WriteBmpFile("data/graphic/title/title_back.bmp", MakeCellSheet(640, 480, 32, 32));
  WriteBmpFile("data/graphic/title/title_logo_under.bmp", MakeCellSheet(540, 240, 20, 20));
  WriteBmpFile("data/graphic/title/title_logo_add.bmp", MakeCellSheet(540, 240, 30, 30));
  WriteBmpFile("data/graphic/title/title_logo.bmp", MakeCellSheet(540, 240, 60, 40));
  WriteBmpFile("data/graphic/title/title_menu.bmp", MakeCellSheet(128, 144, 128, 24));
  WriteBmpFile("data/graphic/title/title_menu_2.bmp", MakeCellSheet(128, 48, 128, 24));
  for (int d = 1; d <= 14; d++) {
    char path[64];
    std::snprintf(path, sizeof path, "data/graphic/title/flower%02d.bmp", d);
    WriteBmpFile(path, MakeCellSheet(64, 64, 8, 8));
  }
}

void BM_TitleFrame(benchmark::State &state) {
  PrepareHeadless();
  WriteTitlePictures();
  if (StartPreparedGame() != 0) {
    state.SkipWithError("the game did not start");
    return;
  }
  RunPasses(1);
  SetScene(SceneTitle);
  RunPasses(120);  // past the intro: the menu and the opaque logo
  for (auto _ : state) RunPasses(1);
  state.counters["fps"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
  StopHeadlessGame();
}
BENCHMARK(BM_TitleFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
