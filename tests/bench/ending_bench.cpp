// One epilogue frame through the headless main loop with CANCEL held: 16
// update blocks of the director, the dragon, its overlay and text lines,
// the eight blended 640-wide sky and cloud strips at sky phase 2.5, the
// player and the white front pass. Target: under 6 ms a frame.
#include <benchmark/benchmark.h>

#include <string>

#include "boss/ending_actors.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/main_loop.h"
#include "platform/system.h"
#include "scene/talk.h"
#include "stage/ambience.h"
#include "support/headless.h"
#include "tools/bmp_writer.h"

namespace {

void WriteEpiloguePictures() {
  for (int k = 1; k <= 4; k++) {
    for (char layer : {'a', 'b'}) {
      std::string suffix = std::to_string(k) + layer + ".bmp";
      WriteBmpFile("data/graphic/ed/sky" + suffix, MakeCellSheet(640, 480, 32, 32));
      WriteBmpFile("data/graphic/ed/clowd" + suffix, MakeCellSheet(640, 480, 32, 32));
    }
  }
  WriteBmpFile("data/graphic/enemy/e2000_2.bmp", MakeCellSheet(960, 320, 320, 320));
  WriteBmpFile("data/graphic/enemy/e2000_2_over.bmp", MakeCellSheet(960, 320, 320, 320));
  WriteBmpFile("data/graphic/player/player_ed.bmp", MakeCellSheet(192, 96, 96, 96));
  WriteBmpFile("data/graphic/ed/text.bmp", MakeCellSheet(400, 160, 400, 32));
  WriteBmpFile("data/graphic/ed/name.bmp", MakeCellSheet(200, 64, 200, 32));
  WriteBmpFile("data/graphic/effect/white.bmp", MakePicture(64, 64, 0xFFFFFF));
}

void BM_EpilogueFrame(benchmark::State &state) {
  PrepareHeadless();
  WriteEpiloguePictures();
  if (StartPreparedGame() != 0) {
    state.SkipWithError("the game did not start");
    return;
  }
  RunPasses(1);
  StoryMode = 0;
  SetScene(SceneEpilogue);
  SetHeldKeys({KEY_X});
  RunPasses(2);
  int director = -1;
  for (int i = 0; i < EnemyTableSize; i++) {
    if (EnemyTable[i].FreeFlag == 0 && EnemyTable[i].TypeId == 13000) director = i;
  }
  if (director < 0) {
    state.SkipWithError("no director");
    return;
  }
  EnemyTable[director].State = 999;  // the director holds still
  for (int type : {13020, 13030, 13021}) SpawnChildEnemy(director, type, 0, 0, 3);
  RunPasses(2);
  for (auto _ : state) {
    EpilogueSkyPhase = 2.5f;
    WhiteFlashC = 0.5f;
    RunPasses(1);
  }
  state.counters["fps"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
  ReleaseAllKeys();
  StopHeadlessGame();
}

}  // namespace

BENCHMARK(BM_EpilogueFrame)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
