// One stage frame during the rematch boss's warp strike: the copies 270-276
// and their icicles live, with 300 live effects on top.
#include <benchmark/benchmark.h>

#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "support/trace.h"

static int FindRematch() {
  for (int i = 0; i < EnemyTableSize; i++)
    if (EnemyTable[i].FreeFlag == 0 && EnemyTable[i].TypeId == 10210) return i;
  return -1;
}

static int LiveEffects() {
  int n = 0;
  for (const EffectSlot &e : EffectTable) n += e.FreeFlag == 0;
  return n;
}

// Back to the start of the strike, run until the copies fire.
static void RestartStrike(int boss) {
  for (ShotSlot &s : EnemyShotTable) s.FreeFlag = 1;
  SetEnemyState(boss, 19);
  for (int i = 0; i < 140; i++) {
    PlayerRecord.Life = 28;
    RunTraceFrame(0);
  }
  int live = LiveEffects();
  if (live < 300) SpawnEffect(106, 300 - live, 320, 240, 0);
}

static void BM_WarpStrikeFrame(benchmark::State &state) {
  StageDescription stage = FlatStage(60);
  stage.ObjectCells = {{9, 10, 10210}};
  StartTraceStage(stage, 2);
  for (int i = 0; i < 3000 && GamePhase != 50; i++) RunTraceFrame(0);
  int boss = FindRematch();
  if (boss < 0) {
    state.SkipWithError("no boss");
    return;
  }
  RestartStrike(boss);
  for (auto _ : state) {
    state.PauseTiming();
    PlayerRecord.Life = 28;
    if (EnemyTable[boss].State != 19 || EnemyTable[boss].StateTimer > 220) RestartStrike(boss);
    state.ResumeTiming();
    benchmark::DoNotOptimize(RunStageFrame(0, 0));
  }
  StopTraceStage();
}
BENCHMARK(BM_WarpStrikeFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
