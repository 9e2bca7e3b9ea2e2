// One headless stage frame: the stage frame alone, and the whole pass of the
// main loop in the stage-play scene (drawing of the parts built so far).
#include <benchmark/benchmark.h>

#include "stage/player.h"
#include "stage/stage_frame.h"
#include "support/headless.h"
#include "support/trace.h"

// A stage with ladders, water, a tunnel and a row of objects and items, the
// player walking back and forth.
static StageDescription BenchStage() {
  StageDescription stage = FlatStage(200);
  for (int c = 20; c < 200; c += 17) {
    for (int r = 4; r < 12; r++) SetCell(stage, r, c, 'H');
    SetCell(stage, 3, c, 'T');
  }
  for (int c = 60; c < 90; c++) SetCell(stage, 11, c, 'W');
  for (int c = 100; c < 110; c++) SetCell(stage, 10, c, '#');
  for (int c = 5; c < 200; c += 7) stage.ObjectCells.push_back({6, c, c % 2 ? 2000 : 105});
  for (int c = 0; c < 200; c += 9) stage.ObjectCells.push_back({7, c, -2100});
  return stage;
}

static unsigned KeysOfFrame(int64_t i) {
  int64_t phase = (i / 120) % 4;
  if (phase == 0) return KeyRightBit;
  if (phase == 1) return KeyRightBit | (i % 40 < 10 ? KeyJumpBit : 0u);
  if (phase == 2) return KeyLeftBit | (i % 30 == 0 ? KeyShotBit : 0u);
  return KeyLeftBit | (i % 50 == 0 ? KeyDownBit | KeyJumpBit : 0u);
}

static void BM_StageFrame(benchmark::State &state) {
  StartTraceStage(BenchStage());
  int64_t i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    unsigned keys = KeysOfFrame(i++);
    RunTraceFrame(keys);  // sets the keys (and runs a pass, not timed)
    state.ResumeTiming();
    benchmark::DoNotOptimize(RunStageFrame(0, 0));
  }
  StopTraceStage();
}
BENCHMARK(BM_StageFrame)->Unit(benchmark::kMicrosecond);

static void BM_StagePlayPass(benchmark::State &state) {
  StartTraceStage(BenchStage());
  int64_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(RunTraceFrame(KeysOfFrame(i++)));
  StopTraceStage();
}
BENCHMARK(BM_StagePlayPass)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
