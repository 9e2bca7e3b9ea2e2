// One frame's enemy pass: 200 walking cannons (type 250) patrolling a long
// floor while 200 player shots are live out of their reach.
#include <benchmark/benchmark.h>

#include <cstring>

#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "enemy/enemy_update.h"
#include "shots/shot_slot.h"
#include "stage/player.h"
#include "support/trace.h"

// One cannon is placed per table slot, at x = 64 + 32i and y = 384 - 96 - 1 = 287, with facing
// alternating. Each cannon gets one update for its set-up before it is forced into state 5 with
// WideDespawn set.
static void PrepareCannons() {
  StageDescription stage = FlatStage(220);
  StartTraceStage(stage);
  PlacePlayer(0, 100, 2);
  for (int i = 0; i < EnemyTableSize; i++) {
    int s = SpawnEnemy(-1, 250, 64 + 32 * i, 384 - 96 - 1, i % 2, 5);
    UpdateEnemySlot(s, 250, 0, 0);  // the set-up
    EnemySlot &e = EnemyTable[s];
    e.WideDespawn = 1;
    SetEnemyState(s, 5);
  }
  // Each player shot is zeroed and then placed at x = 40i and y = -200, far above the cannons, so
  // they cost a collision check but never hit.
  for (int i = 0; i < PlayerShotTableSize; i++) {
    ShotSlot &s = PlayerShotTable[i];
    std::memset(&s, 0, sizeof s);
    s.Kind = i % 100;
    s.X = 40 * i;
    s.Y = -200;
    s.Width = s.Height = 16;
    s.BoxRight = s.BoxBottom = 16;
    s.Damage = 2;
    s.SpeedX = 8;
  }
}

static void BM_EnemyPass(benchmark::State &state) {
  PrepareCannons();
  for (auto _ : state) {
    for (int i = 0; i < EnemyTableSize; i++) {
      EnemySlot &e = EnemyTable[i];
      if (e.FreeFlag == 0) UpdateEnemySlot(i, e.TypeId, 0, 0);
      // A cannon that left state 5 during its update is set back to it before the next pass.
      if (e.State != 5) SetEnemyState(i, 5);  // keep them patrolling
    }
  }
  // Counted after the loop, this shows how many cannons were still live at the end.
  int live = 0;
  for (int i = 0; i < EnemyTableSize; i++) live += EnemyTable[i].FreeFlag == 0;
  state.counters["live"] = live;
  StopTraceStage();
}
BENCHMARK(BM_EnemyPass)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
