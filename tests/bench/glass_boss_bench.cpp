// One stage frame of the glass boss's last core: its 200 fragments (1401)
// circle it while 80 fragments of broken pieces (1400) scatter and fall.
#include <benchmark/benchmark.h>

#include "enemy/enemy_slot.h"
#include "enemy/enemy_library.h"
#include "enemy/enemy_table.h"
#include "shots/shot_library.h"
#include "shots/shot_slot.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "support/trace.h"

static int FindType(int type) {
  for (int i = 0; i < EnemyTableSize; i++)
    if (EnemyTable[i].FreeFlag == 0 && EnemyTable[i].TypeId == type) return i;
  return -1;
}

static int CountShots(int kind, int phase) {
  int n = 0;
  for (const ShotSlot &s : EnemyShotTable) n += s.FreeFlag == 0 && s.Kind == kind && s.Phase == phase;
  return n;
}

static void Frame() {
  PlayerRecord.Life = 28;
  RunTraceFrame(0);
}

// Wakes and breaks cores 0-5, then waits for the seventh core's circle.
static bool ReachLastCore() {
  for (int k = 0; k < 7; k++) {
    int core = -1;
    for (int i = 0; i < 3000 && core < 0; i++) {
      core = FindType(11410 + k);
      if (core < 0 || EnemyTable[core].State != 28) core = -1;
      if (core < 0) Frame();
    }
    if (core < 0) return false;
    if (k < 6) EnemyTable[core].HitPoints = 0;
  }
  return CountShots(1401, 5) == 200;
}

// Tops the scattering fragments up to 80, owned by the last core.
static void RefillScatter(int core) {
  int missing = 80 - CountShots(1400, 9);
  if (missing <= 0) return;
  int fired[80], n = 0;
  for (int i = 0; i < missing; i++) fired[n++] = FireEnemyShot(core, 1400, 40 + 6 * i, 64);
  Frame();  // their set-up
  for (int i = 0; i < n; i++) {
    if (fired[i] < 0) continue;
    ShotSlot &s = EnemyShotTable[fired[i]];
    SetShotPhase(fired[i], 9);
    s.NoGravity = 0;
    s.SpeedY = -5 - i % 12;  // staggered, so that they do not all leave in one frame
    s.Damage = 0;
    s.StaysOffScreen = 0;
  }
}

static void BM_GlassLastCoreFrame(benchmark::State &state) {
  StageDescription stage = FlatStage(20);
  stage.ObjectCells = {{9, 10, 11400}};
  StartTraceStage(stage, 1);
  if (!ReachLastCore()) {
    state.SkipWithError("the last core's circle was not reached");
    StopTraceStage();
    return;
  }
  int core = FindType(11416);
  RefillScatter(core);
  for (auto _ : state) {
    state.PauseTiming();
    PlayerRecord.Life = 28;
    if (CountShots(1400, 9) < 80) RefillScatter(core);
    state.ResumeTiming();
    benchmark::DoNotOptimize(RunStageFrame(0, 0));
  }
  state.counters["circling"] = CountShots(1401, 5);
  state.counters["scattering"] = CountShots(1400, 9);
  StopTraceStage();
}
BENCHMARK(BM_GlassLastCoreFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
