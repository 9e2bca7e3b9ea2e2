// The program on the sample data tree: start-up to the first presented frame
// (the tree written beforehand, not timed), and a stage-play pass with the
// resident memory while the stage runs (counter resident_MB).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>

#include "e2e/sample_game.h"

static double ResidentMegabytes() {
  FILE *file = std::fopen("/proc/self/statm", "r");
  if (file == nullptr) return -1;
  long pages = 0, resident = 0;
  int got = std::fscanf(file, "%ld %ld", &pages, &resident);
  std::fclose(file);
  return got == 2 ? resident * (double)sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0) : -1;
}

static void BM_StartupToFirstFrame(benchmark::State &state) {
  for (auto _ : state) {
    state.PauseTiming();
    PrepareHeadless();
    WriteSampleTree(".", state.range(0) != 0);
    state.ResumeTiming();
    StartPreparedGame();
    RunPasses(1);
    state.PauseTiming();
    StopHeadlessGame();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartupToFirstFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

static void BM_SampleStagePlayPass(benchmark::State &state) {
  StartSampleGame(false);
  EnterStagePlay(1);
  RunUntilInControl(30);
  int64_t i = 0;
  for (auto _ : state) {
    if (i % 240 == 0) SetHeldKeys({(i / 240) % 2 ? KEY_LEFT : KEY_RIGHT});
    RunPasses(1);
    i++;
  }
  state.counters["resident_MB"] = ResidentMegabytes();
  ReleaseAllKeys();
  StopHeadlessGame();
}
BENCHMARK(BM_SampleStagePlayPass)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
