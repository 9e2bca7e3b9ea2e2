// Helpers of the end-to-end tests: the headless game started in a fresh
// folder that holds the sample data tree, the load failures of "Log.txt"
// (and the pictures drawn that nothing loaded), and entering stage play the
// way a scene that starts a stage does.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "enemy/enemy_slot.h"
#include "frame/character_mode.h"
#include "frame/main_loop.h"
#include "frame/random.h"
#include "platform/system.h"
#include "stage/player.h"
#include "stage/run_reset.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"
#include "support/headless.h"
#include "tools/sample_data.h"

// The folder made, the tree written into it (loose or archives), the game
// started in it. Returns StartGame's result, or -2 when the tree could not be
// written.
inline int StartSampleGame(bool archives) {
  PrepareHeadless();
  if (WriteSampleTree(".", archives) != 0) return -2;
  int result = StartPreparedGame();
  // The platform seeds the generator from the clock; a run that checks
  // pixels under the title's drifting petals wants the same petals each time.
  SeedRandom(1);
  return result;
}

// The routes run on a clock of their own from the program's start: it reads
// this value at start-up and moves only by the waits of the frame pacing, so
// the new game's millisecond stamp (the generator's seed) and every hold the
// game times in milliseconds come out the same in every run of a route.
enum : uint32_t { RouteClockStartMs = 100000 };

inline void StartRouteClock() { SetFakeClockForTests(1, RouteClockStartMs); }
inline void StopRouteClock() { SetFakeClockForTests(0, 0); }

// Every line of "Log.txt" that reports a file that failed to load, or a
// named picture drawn before anything loaded it.
inline std::vector<std::string> LoadFailures() {
  const std::string markers[2] = {Utf8Text(u8"の読み込みに失敗しました"), ": drawn but never loaded"};
  std::string log = ReadTestFile("Log.txt");
  std::vector<std::string> failures;
  size_t start = 0;
  while (start < log.size()) {
    size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    std::string line = log.substr(start, end - start);
    for (const std::string &marker : markers) {
      if (line.find(marker) != std::string::npos) {
        failures.push_back(line);
        break;
      }
    }
    start = end + 1;
  }
  return failures;
}

inline std::string JoinLines(const std::vector<std::string> &lines) {
  std::string out;
  for (const std::string &line : lines) out += line + "\n";
  return out;
}

// Stage play of stage `number` with a new game's player, as a scene that
// starts a stage leaves it (the last stage's pictures and sounds released),
// played by `character` (switched to as the title switches it): the stage
// loads on the next pass.
inline void EnterStagePlay(int number, int character = 0) {
  UnloadStageResources();
  SwitchCharacterMode(character, CharacterMode);
  ResetWeaponTable();
  ResetNewGame();
  StageNumber = number;
  ResetStageRun();
  PlayerRecord.PlayState = 2;
  StageRunState = 0;
  SetScene(SceneStagePlay);
}

// Passes enough for a stage's opening: its fade, the "ready" picture
// sliding in and blinking, and the player dropping onto the floor (about 110).
enum : int { ReadyLimit = 160 };

// Runs passes until the stage runs with the player in control (at most
// limit); the passes run, or -1.
inline int RunUntilInControl(int limit) {
  for (int pass = 1; pass <= limit; pass++) {
    RunPasses(1);
    if (StageRunState == 2 && PlayerRecord.PlayState == 0) return pass;
  }
  return -1;
}

// Passes run with these keys held.
inline void RunHeld(const std::vector<int> &keys, int passes = 1) {
  SetHeldKeys(keys);
  RunPasses(passes);
}

// A key pressed for one pass and let go for the next.
inline void Press(int key) {
  RunHeld({key});
  RunHeld({});
}

// Passes with these keys held until the scene is reached (at most limit).
inline void RunUntilScene(int scene, int limit, const std::vector<int> &keys = {}) {
  for (int i = 0; i < limit && CurrentScene != scene; i++) RunHeld(keys);
}

// The live enemy slot of this type, or -1.
inline int FindType(int type) {
  for (int i = 0; i < EnemyTableSize; i++)
    if (EnemyTable[i].FreeFlag == 0 && EnemyTable[i].TypeId == type) return i;
  return -1;
}
