// One headless stage frame: the stage frame alone, and the whole pass of the
// main loop in the stage-play scene (drawing of the parts built so far).
#include <benchmark/benchmark.h>

#include "stage/player.h"
#include "stage/stage_frame.h"
#include "support/headless.h"
#include "support/trace.h"

static unsigned KeysOfFrame(int64_t i) {
  int64_t phase = (i / 120) % 4;
  if (phase == 0) return KeyRightBit;
  if (phase == 1) return KeyRightBit | (i % 40 < 10 ? KeyJumpBit : 0u);
  if (phase == 2) return KeyLeftBit | (i % 30 == 0 ? KeyShotBit : 0u);
  return KeyLeftBit | (i % 50 == 0 ? KeyDownBit | KeyJumpBit : 0u);
}

static void BM_StageFrame(benchmark::State &state) {
  StartTraceStage(LongRunStage());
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
  StartTraceStage(LongRunStage());
  int64_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(RunTraceFrame(KeysOfFrame(i++)));
  StopTraceStage();
}
BENCHMARK(BM_StagePlayPass)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
