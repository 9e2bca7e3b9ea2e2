// One headless stage frame with the enemy-shot table full (500 shots, half
// of them moving against the map) and the effect table full (1000 effects of
// mixed kinds). The tables are topped up outside the timed part.
#include <benchmark/benchmark.h>

#include "enemy/enemy_slot.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "shots/shot_spawn.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "support/headless.h"
#include "support/trace.h"

static StageDescription BenchStage() {
  StageDescription s = FlatStage(60);
  for (int c = 8; c < 60; c += 9)
    for (int r = 9; r < 12; r++) SetCell(s, r, c, '#');
  return s;
}

// Top the tables up: even slots are mines that fall and bounce on the map,
// odd slots plain, aimed, waving and trailing shots; effects of eight kinds.
static void FillTables(int64_t round) {
  static const int flyingKinds[] = {0, 1, 2, 11, 14, 26, 27, 33};
  for (int i = 0; i < EnemyShotTableSize; i++) {
    if (EnemyShotTable[i].FreeFlag != 1) continue;
    int x = 40 + (int)((i * 37 + round * 11) % 560);
    int y = 60 + (i * 13) % 240;
    int kind = i % 2 == 0 ? 19 : flyingKinds[(i / 2) % 8];
    SpawnShot(-1, kind, x, y, i % 3 == 0 ? 1 : 0, 5);
  }
  static const int effectKinds[] = {1, 2, 12, 26, 35, 59, 7, 1000};
  for (int i = 0; i < EffectTableSize; i++) {
    if (EffectTable[i].FreeFlag == 0) continue;
    int x = 20 + (int)((i * 29 + round * 7) % 600);
    int y = 40 + (i * 17) % 400;
    SpawnEffect(effectKinds[i % 8], 1, x, y, i % 2 == 0 ? 16 : 1);
  }
}

static void BM_StageFrameWithShotsAndEffects(benchmark::State &state) {
  StartTraceStage(BenchStage());
  int64_t round = 0;
  double shots = 0, effects = 0;
  for (auto _ : state) {
    state.PauseTiming();
    RunTraceFrame(0);
    FillTables(round++);
    // The player stands in the view, invincible, so that the run goes on.
    PlacePlayer(300, StandingY, MoveModeGround);
    PlayerRecord.Invincible = 1;
    PlayerRecord.Life = 28;
    TraceFrame f = CaptureTraceFrame();
    shots += f.LiveShots;
    effects += f.LiveEffects;
    state.ResumeTiming();
    benchmark::DoNotOptimize(RunStageFrame(0, 0));
  }
  state.counters["shots"] = shots / (double)state.iterations();
  state.counters["effects"] = effects / (double)state.iterations();
  StopTraceStage();
}
BENCHMARK(BM_StageFrameWithShotsAndEffects)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
