// Stage loading of a large map with its object groups, and the map contact
// test of a 24x48 box.
#include <benchmark/benchmark.h>

#include <string>

#include "enemy/enemy_slot.h"
#include "frame/character_mode.h"
#include "stage/contact.h"
#include "stage/map.h"
#include "stage/player.h"
#include "stage/run_reset.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"
#include "support/headless.h"
#include "tools/stage_writer.h"


namespace {

// 500 x 32 cells: floors, walls, ladders, water, spikes, chip families and
// a spread of object groups.
StageDescription LargeStage() {
  // Row 31 is a solid floor. Row 15 has 'H' every seventh column and 'X' on the remaining eleventh
  // columns, so column 77 gets 'H'. Row 30 has 'W' in the first six of every 40 columns.
  StageDescription stage;
  stage.Rows.assign(32, std::string(500, '.'));
  for (int c = 0; c < 500; c++) {
    stage.Rows[31][c] = '#';
    stage.Rows[15][c] = c % 7 == 0 ? 'H' : (c % 11 == 0 ? 'X' : '#');
    if (c % 40 < 6) stage.Rows[30][c] = 'W';
  }
  // One group every nine columns on row 14, cycling through the 14 values and adding c % 3; for
  // example, column 3 gets 200.
  const int groups[] = {200, 210, 250, 280, 10300, 11015, 61230, 900004, 1000, 2000, 8000, 340, 90000, 550};
  int g = 0;
  for (int c = 3; c < 500; c += 9) {
    stage.ObjectCells.push_back({14, c, groups[g % 14] + (c % 3)});
    g++;
  }
  // Back chips go on the floor row; front chips go on row 15, with every fifth column using a
  // negative code.
  for (int c = 0; c < 500; c++) {
    stage.ChipsBack.push_back({31, c, 10000 + c % 10});
    stage.ChipsFront.push_back({15, c, c % 5 == 0 ? -90001 : 20000 + c % 10});
  }
  stage.ChipsOverlay.push_back({30, 1, -190001});
  stage.ChipSheet = 3;
  return stage;
}

void PrepareLargeStage() {
  // The guard means the files are written only once for both benchmarks.
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  PrepareHeadless();
  CharacterMode = 0;
  WriteStageFile(StageFilePath(0), LargeStage());
  WriteTransparencyFile(TransparencyFilePath(3), 10, 10, std::vector<std::string>(10, "0101010101"));
  WriteCapselFile(CapselFilePath(0), "a = 1 b = 2 c = 3 d = 4 e = 5\n");
  ResetWeaponTable();
  ResetStageRun();
}

void BM_LoadLargeStage(benchmark::State &state) {
  PrepareLargeStage();
  for (auto _ : state) {
    // Unloading and resetting are untimed, so each timed LoadStage starts from an unloaded stage.
    state.PauseTiming();
    UnloadStageResources();
    ResetStageRun();
    StageNumber = 0;
    state.ResumeTiming();
    if (LoadStage() != 0) state.SkipWithError("stage did not load");
  }
}
BENCHMARK(BM_LoadLargeStage)->Unit(benchmark::kMillisecond);

void BM_ClassifyMapContact24x48(benchmark::State &state) {
  PrepareLargeStage();
  StageNumber = 0;
  if (LoadStage() != 0) state.SkipWithError("stage did not load");
  Camera.X = -320;
  Camera.Y = 0;
  PlayerRecord.MoveDirection = 0;
  int x = 320;
  for (auto _ : state) {
    // An enemy box walking along the upper floor (map and solid-block tests).
    benchmark::DoNotOptimize(ClassifyMapContact(0, x, 15 * 32 - 48, 0, 24, 0, 48, 0, 0));
    // x walks from 320 to 900 and then wraps back to 320.
    x = x < 900 ? x + 1 : 320;
  }
}
BENCHMARK(BM_ClassifyMapContact24x48);

}  // namespace

BENCHMARK_MAIN();
