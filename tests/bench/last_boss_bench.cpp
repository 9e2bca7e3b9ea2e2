// One stage frame of the last boss's screen-edge beams: the winged form in
// its edge-beam attack, the ten heads 2180-2189 it fired past their charge
// (emitting segments every frame and beams every fourth), with its wings and
// 300 live effects in all.
#include <benchmark/benchmark.h>

#include "boss/final_bosses.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "support/trace.h"

static int LiveEffects() {
  int n = 0;
  for (const EffectSlot &e : EffectTable) n += e.FreeFlag == 0;
  return n;
}

static int FirstHead() {
  for (int i = 0; i < EnemyShotTableSize; i++)
    if (EnemyShotTable[i].FreeFlag == 0 && EnemyShotTable[i].Kind == 2180) return i;
  return -1;
}

// The boss starts its edge beams again; frames run until the heads are past
// their charge; the effects are topped up to 300.
static void RestartEdgeBeams(int boss) {
  for (ShotSlot &s : EnemyShotTable) s.FreeFlag = 1;
  for (EffectSlot &e : EffectTable) e.FreeFlag = 1;
  EnemySlot &b = EnemyTable[boss];
  b.State = 37;
  b.StateTimer = 0;
  b.HitPoints = 14;
  for (int i = 0; i < 66; i++) {
    PlayerRecord.Life = 28;
    GamePhase = 50;
    RunTraceFrame(0);
  }
  int live = LiveEffects();
  if (live < 300) SpawnEffect(106, 300 - live, 320, 240, 0);
}

static void BM_LastBossEdgeBeamsFrame(benchmark::State &state) {
  StartTraceStage(FlatStage(60), 17);
  int boss = SpawnEnemy(-1, 12500, 300, 100, 0, 5);
  if (boss < 0) {
    state.SkipWithError("no boss slot");
    return;
  }
  UpdateLastBoss(boss, 12500, 0, 0);  // the set-up
  EnemyTable[boss].State = 21;        // the change into the winged form, with its wings
  UpdateLastBoss(boss, 12500, 0, 0);
  EnemyTable[boss].HistoryY[0] = 0;
  BossHoldSwitch = 1;
  RestartEdgeBeams(boss);
  for (auto _ : state) {
    state.PauseTiming();
    PlayerRecord.Life = 28;
    GamePhase = 50;
    int head = FirstHead();
    if (head < 0 || EnemyShotTable[head].Timer > 105 || EnemyTable[boss].State != 37) RestartEdgeBeams(boss);
    state.ResumeTiming();
    benchmark::DoNotOptimize(RunStageFrame(0, 0));
  }
  int shots = 0;
  for (const ShotSlot &s : EnemyShotTable) shots += s.FreeFlag == 0;
  state.counters["live_shots"] = shots;
  state.counters["live_effects"] = LiveEffects();
  StopTraceStage();
}
BENCHMARK(BM_LastBossEdgeBeamsFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
