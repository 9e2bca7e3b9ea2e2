// One opening frame through the headless main loop: the far, middle, chip
// and near strips across the whole screen, the fade overlay, and 30 actors
// (the director, the puppet and 28 figures) updated and drawn, with the
// scene's logic. Target: under 2 ms a frame.
#include <benchmark/benchmark.h>

#include <string>

#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/main_loop.h"
#include "scene/talk.h"
#include "stage/stage_globals.h"
#include "support/headless.h"
#include "tools/bmp_writer.h"

namespace {

void WriteOpeningPictures() {
  for (const char *name : {"bridge_long", "bridge_chip", "bridge_middle", "bridge_short"}) {
    WriteBmpFile(std::string("data/graphic/op/") + name + ".bmp", MakeCellSheet(640, 480, 32, 32));
  }
  WriteBmpFile("data/graphic/enemy/e12000_event.bmp", MakeCellSheet(384, 192, 96, 96));
  WriteBmpFile("data/graphic/effect/fade.bmp", MakePicture(64, 64, 0));
}

void BM_OpeningFrame(benchmark::State &state) {
  PrepareHeadless();
  WriteOpeningPictures();
  if (StartPreparedGame() != 0) {
    state.SkipWithError("the game did not start");
    return;
  }
  RunPasses(1);
  StoryMode = 0;
  SetScene(SceneOpening);
  RunPasses(2);
  int director = -1, live = 0;
  for (int i = 0; i < EnemyTableSize; i++) {
    if (EnemyTable[i].FreeFlag != 0) continue;
    live++;
    if (EnemyTable[i].TypeId == 16000) director = i;
  }
  if (director < 0) {
    state.SkipWithError("no director");
    return;
  }
  EnemyTable[director].State = 999;  // the scene holds still
  for (int k = live; k < 30; k++) {
    int s = SpawnEnemy(director, 16050, 0, 0, 0, 3);
    if (s < 0) break;
  }
  RunPasses(2);
  for (auto _ : state) {
    FadeOverlayAlpha = 0.5f;
    RunPasses(1);
  }
  state.counters["fps"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
  StopHeadlessGame();
}
BENCHMARK(BM_OpeningFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
