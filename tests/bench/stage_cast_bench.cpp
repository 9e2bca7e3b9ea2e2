// One stage frame (the update, no drawing) with the rest of the stage's cast:
// 150 live stage enemies of types 300 to 550 (half of them Carried) and 40
// moving platforms (shuttles, circling and wrapping platforms) with enemies
// and the player riding them.
#include <benchmark/benchmark.h>

#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "enemy/enemy_update.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "support/trace.h"

static const int CastTypes[] = {300, 310, 330, 340, 350, 360, 370, 380, 410, 420, 440,
                                450, 460, 470, 480, 490, 510, 520, 530, 540, 550};

static void KeepAlive(int s) {
  EnemySlot &e = EnemyTable[s];
  e.NoDespawn = 1;
  e.WideDespawn = 1;
}

static int CountCarried() {
  int n = 0;
  for (int i = 0; i < EnemyTableSize; i++) {
    const EnemySlot &e = EnemyTable[i];
    n += e.FreeFlag == 0 && e.Carried && e.TypeId < 1000;
  }
  return n;
}

static void PrepareCast() {
  StageDescription stage = FlatStage(120);
  StartTraceStage(stage);
  // 40 platforms across the first screens: shuttles, circling and wrapping.
  for (int i = 0; i < 40; i++) {
    int type = i % 3 == 0 ? 225310 : i % 3 == 1 ? 541200 : 302500;
    int s = SpawnEnemy(-1, type, 96 + 90 * i, 96 + (i % 4) * 48, 1, 5);
    UpdateEnemySlot(s, type, 0, 0);
    KeepAlive(s);
  }
  // 150 enemies; every second one stands on a platform (or the floor).
  int carried = 0;
  for (int i = 0; i < 150; i++) {
    int type = CastTypes[i % (sizeof CastTypes / sizeof CastTypes[0])];
    int x = 64 + 24 * i;
    int y = i % 2 == 0 ? 96 + (i / 2 % 4) * 48 - 64 : 384 - 96;
    int s = SpawnEnemy(-1, type, x, y, i % 2, 5);
    if (s < 0) break;
    UpdateEnemySlot(s, type, 0, 0);
    KeepAlive(s);
    EnemySlot &e = EnemyTable[s];
    if (carried < 75) {
      e.Carried = 1;
      carried++;
    } else {
      e.Carried = 0;
    }
  }
  PlacePlayer(96 + 32 - 48, 96 - 96, 2);
}

static void BM_StageFrameWithTheCast(benchmark::State &state) {
  PrepareCast();
  int frames = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(RunStageFrame(0, 0));
    if (++frames % 600 == 0) {
      state.PauseTiming();
      PrepareCast();
      state.ResumeTiming();
    }
  }
  int live = 0;
  for (int i = 0; i < EnemyTableSize; i++) live += EnemyTable[i].FreeFlag == 0;
  state.counters["live"] = live;
  state.counters["carried"] = CountCarried();
  StopTraceStage();
}
BENCHMARK(BM_StageFrameWithTheCast)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
