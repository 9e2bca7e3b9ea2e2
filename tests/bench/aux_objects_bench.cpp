// One stage frame with the background decorations and the companions at
// work: 20 lights, 20 lit candles and 20 stars on screen, the floating eye,
// the familiar attacking an enemy, the twelve-orb ring and 200 live enemy
// shots. The tables are put back before every timed frame.
#include <benchmark/benchmark.h>

#include <cstring>

#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "shots/effect.h"
#include "shots/player_shot.h"
#include "shots/shot_slot.h"
#include "shots/shot_spawn.h"
#include "stage/background_layers.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "support/trace.h"

namespace {

// Each array has the same element count as its global table, so memcpy with sizeof copies exactly
// one whole table in either direction. Together these are the tables and records that a stage
// frame changes.
struct Snapshot {
  EnemySlot Enemies[EnemyTableSize];
  ShotSlot EnemyShots[EnemyShotTableSize];
  ShotSlot PlayerShots[PlayerShotTableSize];
  EffectSlot Effects[EffectTableSize];
  WeaponRecord Weapons[WeaponCount];
  PlayerRecordData Player;
  CameraRecord View;
};

// Runs before every set-up frame and once more at the end, so those frames cannot leave the player
// moved, at another life value or with another weapon. It sets Life to 28 and makes weapon 11 both
// the selected and the applied weapon with Energy 28.
void HoldPlayer() {
  PlacePlayer(100, StandingY, MoveModeGround);
  PlayerRecord.Invincible = 1;
  PlayerRecord.Life = 28;
  PlayerRecord.WeaponIndex = 11;
  PlayerRecord.AppliedWeapon = 11;
  WeaponTable[11].Energy = 28;
}

// Live shots are counted first, so only the shortfall to 200 is spawned, and only into free slots;
// if the table runs out of free slots, fewer than 200 end up live. For i = 5 the shot is kind 1,
// at x = 200 + 185 = 385 and y = 60 + 65 = 125, with direction 1.
void FillEnemyShots() {
  static const int kinds[] = {0, 1, 2, 11};
  int n = 0;
  for (const ShotSlot &s : EnemyShotTable) n += s.FreeFlag == 0;
  for (int i = 0; n < 200 && i < EnemyShotTableSize; i++) {
    if (EnemyShotTable[i].FreeFlag != 1) continue;
    SpawnShot(-1, kinds[i % 4], 200 + (i * 37) % 400, 60 + (i * 13) % 240, i % 2, 5);
    n++;
  }
}

void BuildLoad() {
  BackgroundLayer[BackgroundFar].Parallax = 2.0f;
  BackgroundLayer[BackgroundMiddle].Parallax = 4.0f;
  HoldPlayer();
  // The target's HitPoints of 1,000,000 keep it alive through the set-up frames and the attacks
  // made on it.
  int target = SpawnEnemy(-1, 150, 420, 300, 0, 5);
  SetupEnemy(target, {.Width = 64, .Height = 64, .Box = {16, 48, 0, 64}, .HitPoints = 1000000, .AttackPower = 1,
                      .ReactionPresetA = 2});
  // Each pass spawns three decorations on rows 120, 200 and 60, with x spaced 30 apart: type 5000
  // + i, type 5062, and a type cycling through 6300 to 6303.
  for (int i = 0; i < 20; i++) {
    SpawnEnemy(-1, 5000 + i, 40 + 30 * i, 120, 0, 5);
    SpawnEnemy(-1, 5062, 50 + 30 * i, 200, 0, 5);
    SpawnEnemy(-1, 6300 + i % 4, 30 + 30 * i, 60, 0, 5);
  }
  SpawnEnemy(-1, 6000, 320, 150, 0, 5);
  StartPlayerShot(0, 11);
  StartPlayerShot(1, 8);
  // The set-up runs at most 120 frames. It stops early once player shot 0 is in phase 2 with
  // HistoryX[0] equal to 1; otherwise the timed part starts anyway, and familiar_phase reports the
  // phase that was reached.
  for (int i = 0; i < 120; i++) {
    HoldPlayer();
    RunTraceFrame(0);
    if (PlayerShotTable[0].Phase == 2 && PlayerShotTable[0].HistoryX[0] == 1) break;
  }
  // The enemy shots are added after the set-up frames, so those frames cannot use up or move them
  // before the snapshot.
  FillEnemyShots();
  HoldPlayer();
}

void Take(Snapshot &s) {
  std::memcpy(s.Enemies, EnemyTable, sizeof s.Enemies);
  std::memcpy(s.EnemyShots, EnemyShotTable, sizeof s.EnemyShots);
  std::memcpy(s.PlayerShots, PlayerShotTable, sizeof s.PlayerShots);
  std::memcpy(s.Effects, EffectTable, sizeof s.Effects);
  std::memcpy(s.Weapons, WeaponTable, sizeof s.Weapons);
  // The player and camera records are copied by assignment, while the tables are copied as raw
  // bytes.
  s.Player = PlayerRecord;
  s.View = Camera;
}

void Restore(const Snapshot &s) {
  std::memcpy(EnemyTable, s.Enemies, sizeof s.Enemies);
  std::memcpy(EnemyShotTable, s.EnemyShots, sizeof s.EnemyShots);
  std::memcpy(PlayerShotTable, s.PlayerShots, sizeof s.PlayerShots);
  std::memcpy(EffectTable, s.Effects, sizeof s.Effects);
  std::memcpy(WeaponTable, s.Weapons, sizeof s.Weapons);
  PlayerRecord = s.Player;
  Camera = s.View;
}

}  // namespace

static void BM_StageFrameWithPropsAndCompanions(benchmark::State &state) {
  StartTraceStage(FlatStage());
  BuildLoad();
  // It is static so that these whole tables are held in static storage rather than in the
  // benchmark function's stack frame.
  static Snapshot snapshot;
  Take(snapshot);
  int enemies = 0, shots = 0, orbs = 0;
  for (const EnemySlot &e : EnemyTable) enemies += e.FreeFlag == 0;
  for (const ShotSlot &s : EnemyShotTable) shots += s.FreeFlag == 0;
  // Orbs are the live player shots of kind 38 or 48.
  for (const ShotSlot &s : PlayerShotTable) orbs += s.FreeFlag == 0 && (s.Kind == 38 || s.Kind == 48);
  state.counters["live_enemy_slots"] = enemies;
  state.counters["live_enemy_shots"] = shots;
  state.counters["orbs"] = orbs;
  state.counters["familiar_phase"] = PlayerShotTable[0].Phase;
  for (auto _ : state) {
    // Putting the tables back is left out of the measured time, so only RunStageFrame is timed.
    state.PauseTiming();
    Restore(snapshot);
    state.ResumeTiming();
    benchmark::DoNotOptimize(RunStageFrame(0, 0));
  }
  StopTraceStage();
}
BENCHMARK(BM_StageFrameWithPropsAndCompanions)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
