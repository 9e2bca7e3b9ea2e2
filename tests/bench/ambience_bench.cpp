// One call of the stage ambience with everything on at once: heavy rain, the
// falling particles, the cover grid covering against a live boss, thunder
// striking every call, the countdown running and the final backdrop's
// collapse. Camera moves keep particles leaving the screen, so the random
// draws of re-placed particles are part of the measure.
#include <benchmark/benchmark.h>

#include "enemy/boss_fight.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "shots/effect.h"
#include "stage/ambience.h"
#include "stage/background_layers.h"
#include "stage/boss_event.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/visual_effects.h"
#include "support/trace.h"

namespace {

void SetEverythingOn(int boss) {
  RainOn = 1;
  HeavyRainFlag = 1;
  BossParticlesOn = 1;
  FallingParticlesOn = 0;
  StartFallingParticles();
  AmbientLoopPlaying = 0;
  HandleGimmickCode(150, 0, 0, 0);
  HandleGimmickCode(101, 0, 0, 0);
  BossSlotIndex = boss;
  EnemyTable[boss].HitPoints = 1000;
  CoverGridOn = 1;
  CoverGridTimer = 300 + 15;
  ThunderOn = 1;
  ScoreActive = 1;
  CountdownValue = 999999;
  FinalBackdropFlag = 1;
  FinalBackdropState = 13;
  CloudLayerOn = 1;
  FogOverlayOn = 1;
  LowerWave[0] = 1;
}

void BM_UpdateStageAmbienceEverythingOn(benchmark::State &state) {
  if (StartTraceStage(FlatStage(), 1) <= 0) {
    state.SkipWithError("the stage did not start");
    return;
  }
  int boss = SpawnEnemy(-1, 10300, 400, 300, 0, 5);
  SetupEnemy(boss, {.Width = 64, .Height = 64, .Box = {16, 48, 0, 64}, .HitPoints = 1000, .Carried = 1, .Flying = 0,
                    .ReactionPresetA = 2});
  SetEverythingOn(boss);
  int frame = 0;
  for (auto _ : state) {
    frame++;
    ThunderTimer = 200;               // a strike every call
    AnimClock = frame;                // the countdown and the collapse by the clock
    Camera.X = -(frame % 64) * 8.0;   // particles leave the screen
    for (CoverGridCell &c : CoverGrid) c.Open = 1;
    CoverGridTimer = 300 + 15 * (frame % 100);
    CoverGridSteps = 0;
    if (frame % 256 == 0) {
      for (EffectSlot &e : EffectTable) e.FreeFlag = 1;  // keep the effect table from filling
    }
    UpdateStageAmbience();
  }
  StopTraceStage();
}
BENCHMARK(BM_UpdateStageAmbienceEverythingOn)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
