// One stage frame of the last boss's screen-edge beams: the ten heads
// 2180-2189 past their charge, emitting segments every frame and beams
// every fourth, with 300 live effects in all.
#include <benchmark/benchmark.h>

#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "shots/shot_spawn.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "support/trace.h"

static int LiveEffects() {
  int n = 0;
  for (const EffectSlot &e : EffectTable) n += e.FreeFlag == 0;
  return n;
}

static int heads[10];

// Ten fresh heads, run into their firing stretch, the effects topped up to 300.
static void RestartBeams(int owner) {
  for (ShotSlot &s : EnemyShotTable) s.FreeFlag = 1;
  for (EffectSlot &e : EffectTable) e.FreeFlag = 1;
  for (int k = 0; k < 10; k++) heads[k] = SpawnShot(owner, 2180 + k, 0, 0, 0, 5);
  for (int i = 0; i < 50; i++) {
    PlayerRecord.Life = 28;
    RunTraceFrame(0);
  }
  int live = LiveEffects();
  if (live < 300) SpawnEffect(106, 300 - live, 320, 240, 0);
}

static void BM_EdgeBeamsFrame(benchmark::State &state) {
  StartTraceStage(FlatStage(60), 2);
  int owner = SpawnEnemy(-1, 5060, 100, 100, 0, 5);
  if (owner < 0) {
    state.SkipWithError("no owner slot");
    return;
  }
  RestartBeams(owner);
  for (auto _ : state) {
    state.PauseTiming();
    PlayerRecord.Life = 28;
    const ShotSlot &h = EnemyShotTable[heads[0]];
    if (h.FreeFlag != 0 || h.Kind != 2180 || h.Timer > 105) RestartBeams(owner);
    state.ResumeTiming();
    benchmark::DoNotOptimize(RunStageFrame(0, 0));
  }
  int shots = 0;
  for (const ShotSlot &s : EnemyShotTable) shots += s.FreeFlag == 0;
  state.counters["live_shots"] = shots;
  state.counters["live_effects"] = LiveEffects();
  StopTraceStage();
}
BENCHMARK(BM_EdgeBeamsFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
