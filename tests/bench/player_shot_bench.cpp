// One stage frame under load: 200 live player shots (100 weapon-0 shots in
// flight, 100 bombs resting on the floor and smoking) and 150 items falling
// onto the floor. The tables are put back before every timed frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "shots/effect.h"
#include "shots/player_shot.h"
#include "shots/shot_slot.h"
#include "stage/item.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "support/trace.h"

namespace {

// Copies of the player-shot, item and effect tables and the player and camera records, so that
// each timed frame can start from the same load.
struct Snapshot {
  ShotSlot Shots[PlayerShotTableSize];
  ItemSlot Items[ItemTableSize];
  EffectSlot Effects[EffectTableSize];
  PlayerRecordData Player;
  CameraRecord View;
};

// Slots 0 to 99 start the weapon-0 shots and 100 to 199 the bombs; items sit in five rows of 30,
// for example item 149 at x 160 + 29 * 16 = 624, y 60 + 4 * 20 = 140.
void BuildLoad() {
  for (ShotSlot &s : PlayerShotTable) s.FreeFlag = 1;
  for (ItemSlot &it : ItemTable) {
    it = ItemSlot{};
    it.FreeFlag = 1;
  }
  PlacePlayer(0, StandingY, 0);
  PlayerRecord.Facing = 1;
  PlayerRecord.WeaponIndex = 0;
  for (int i = 0; i < 100; i++) StartPlayerShot(i, 0);
  for (int i = 100; i < 200; i++) StartPlayerShot(i, 2);
  for (int i = 0; i < 150; i++) {
    ItemSlot &it = ItemTable[i];
    it.X = 160 + (i % 30) * 16;
    it.Y = 60 + (i / 30) * 20;
    it.Kind = 150;
    it.Active = 1;
    it.FreeFlag = 0;
  }
  // The positions below are written only after this frame.
  RunTraceFrame(0);  // every shot and item set up
  for (int i = 100; i < 200; i++) {
    ShotSlot &b = PlayerShotTable[i];
    // Bombs are spaced 5 pixels apart from x 40, so slot 199 lands at 535; PreciseX and PreciseY
    // are kept equal to X and Y.
    b.X = 40 + (i - 100) * 5;
    b.Y = 353;  // resting: the box's last row 383 on the floor at 384
    b.PreciseX = b.X;
    b.PreciseY = b.Y;
    b.SpeedY = 0;
    b.Timer = 10;
  }
  // Flying shots are shifted by up to 49 * 8 = 392 pixels; slots i and i + 50 get the same shift.
  for (int i = 0; i < 100; i++) {
    ShotSlot &s = PlayerShotTable[i];
    s.X = s.X + (i % 50) * 8;
    s.PreciseX = s.X;
  }
  // A second frame runs on the placed load before it is snapshotted.
  RunTraceFrame(0);
}

// The memcpy sizes come from the Snapshot arrays, which are declared with the same size constants
// as the tables.
void Take(Snapshot &s) {
  std::memcpy(s.Shots, PlayerShotTable, sizeof s.Shots);
  std::memcpy(s.Items, ItemTable, sizeof s.Items);
  std::memcpy(s.Effects, EffectTable, sizeof s.Effects);
  s.Player = PlayerRecord;
  s.View = Camera;
}

void Restore(const Snapshot &s) {
  std::memcpy(PlayerShotTable, s.Shots, sizeof s.Shots);
  std::memcpy(ItemTable, s.Items, sizeof s.Items);
  std::memcpy(EffectTable, s.Effects, sizeof s.Effects);
  PlayerRecord = s.Player;
  Camera = s.View;
}

}  // namespace

static void BM_StageFrameWithShotsAndItems(benchmark::State &state) {
  StartTraceStage(FlatStage());
  BuildLoad();
  // Static storage keeps the three full tables off the stack.
  static Snapshot snapshot;
  Take(snapshot);
  // The counters are taken from the load as built, before any timed frame runs.
  int shots = 0, items = 0;
  for (const ShotSlot &s : PlayerShotTable) shots += s.FreeFlag == 0;
  for (const ItemSlot &it : ItemTable) items += it.FreeFlag == 0;
  state.counters["live_shots"] = shots;
  state.counters["live_items"] = items;
  for (auto _ : state) {
    // The restore is untimed; without it the shots would fly off and the load would shrink from
    // one iteration to the next.
    state.PauseTiming();
    Restore(snapshot);
    state.ResumeTiming();
    benchmark::DoNotOptimize(RunStageFrame(0, 0));
  }
  StopTraceStage();
}
BENCHMARK(BM_StageFrameWithShotsAndItems)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
