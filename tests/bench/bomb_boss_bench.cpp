// One stage frame of the bomb boss's fight with 30 live bombs fusing
// (302/303), 60 cross blasts (310/311) and 500 live effects.
#include <benchmark/benchmark.h>

#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "shots/shot_spawn.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "support/trace.h"

// Returns the first live slot of type 10300, or -1 if there is none.
static int FindBoss() {
  for (int i = 0; i < EnemyTableSize; i++)
    if (EnemyTable[i].FreeFlag == 0 && EnemyTable[i].TypeId == 10300) return i;
  return -1;
}

static int Live(int first, int last) {
  int n = 0;
  // Both ends of the kind range are inclusive.
  for (const ShotSlot &s : EnemyShotTable) n += s.FreeFlag == 0 && s.Kind >= first && s.Kind <= last;
  return n;
}

static int LiveEffects() {
  int n = 0;
  for (const EffectSlot &e : EffectTable) n += e.FreeFlag == 0;
  return n;
}

// Bombs along the floor, blasts high above them (they never touch), and
// effects up to 500.
static void FillScene(int boss) {
  // Every enemy shot slot is freed first, so the counts start from zero. The 30 bombs alternate
  // between 302 and 303 at x from 40 to 591 on y = 368. The 60 blasts alternate between 310 and
  // 311 at x from 64 to 536 on y = 60.
  for (ShotSlot &s : EnemyShotTable) s.FreeFlag = 1;
  for (int i = 0; i < 30; i++) SpawnShot(boss, 302 + i % 2, 40 + 19 * i, 368, i % 2, 5);
  for (int i = 0; i < 60; i++) SpawnShot(boss, 310 + i % 2, 64 + 8 * i, 60, 0, 4);
  int live = LiveEffects();
  // A single call adds all the missing effects, using 500 - live as its count.
  if (live < 500) SpawnEffect(106, 500 - live, 320, 240, 0);
}

static void BM_BombFightFrame(benchmark::State &state) {
  StageDescription stage = FlatStage(20);
  stage.ObjectCells = {{9, 12, 10300}};
  StartTraceStage(stage, 3);
  // Runs up to 3,000 frames or until GamePhase reaches 50; whether the fight actually started is
  // settled by the boss lookup that follows.
  for (int i = 0; i < 3000 && GamePhase != 50; i++) RunTraceFrame(0);
  int boss = FindBoss();
  if (boss < 0) {
    state.SkipWithError("no boss");
    return;
  }
  FillScene(boss);
  for (auto _ : state) {
    state.PauseTiming();
    PlayerRecord.Life = 28;
    EnemyTable[boss].HitPoints = 28;
    // The scene is rebuilt only when fewer than 30 bombs or 60 blasts remain, or when the effects
    // drop below 450. Resetting life and hit points each frame, and any rebuild, stays outside the
    // measured time.
    if (Live(302, 303) < 30 || Live(310, 311) < 60 || LiveEffects() < 450) FillScene(boss);
    state.ResumeTiming();
    benchmark::DoNotOptimize(RunStageFrame(0, 0));
  }
  StopTraceStage();
}
BENCHMARK(BM_BombFightFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
