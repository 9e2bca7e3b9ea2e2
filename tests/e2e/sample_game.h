// Helpers of the end-to-end tests: the headless game started in a fresh
// folder that holds the sample data tree, the load failures of "Log.txt"
// (and the pictures drawn that nothing loaded), and entering stage play the
// way a scene that starts a stage does.
#pragma once
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "boss/boss_assets.h"
#include "enemy/enemy_slot.h"
#include "frame/character_mode.h"
#include "frame/main_loop.h"
#include "frame/pacing.h"
#include "frame/random.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "stage/map.h"
#include "stage/player.h"
#include "stage/run_reset.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"
#include "support/headless.h"
#include "support/play_tables.h"
#include "tools/sample_data.h"

// The folder made, the tree written into it (loose or archives), the game
// started in it. Returns StartGame's result, or -2 when the tree could not be
// written.
inline int StartSampleGame(bool archives) {
  PrepareHeadless();
  if (WriteSampleTree(".", archives) != 0) return -2;
  // StartPreparedGame seeds both generators with a constant: a run that
  // checks pixels under the title's drifting petals sees the same petals.
  return StartPreparedGame();
}

// The routes run on a clock of their own from the program's start: it reads
// this value at start-up and moves only by the waits of the frame pacing, so
// the new game's millisecond stamp (the generator's seed) and every hold the
// game times in milliseconds come out the same in every run of a route.
enum : uint32_t { RouteClockStartMs = 100000 };

inline void StartRouteClock() { SetFakeClockForTests(1, RouteClockStartMs); }
inline void StopRouteClock() { SetFakeClockForTests(0, 0); }

// The sounds the game plays where nothing loaded them, by design: each is
// loaded only by the chip sheets, stages or boss sets below, and played as
// well by code that may run anywhere; there its variable is empty and the
// play is silent. A "played but never loaded" line of one of them is excused
// while none of its loaders holds on the stage being checked.
inline bool BossSetLoaded(int key) {
  for (int i = 0; i < BossAssetKeyCount; i++)
    if (BossAssetKey[i] == key) return BossAssetLoaded[i] != 0;
  return false;
}
inline bool StageHasGroup(int group) {
  for (int g : ObjectGroupList)
    if (g == group) return true;
  return false;
}
inline bool OnSheet(std::initializer_list<int> sheets) {
  for (int sheet : sheets)
    if (StageMap.ChipSheetNumber == sheet) return true;
  return false;
}
// A boss set is loaded with the stage when its boss stands in the object
// layer, and otherwise when the fight starts.
inline bool BossSetOnStage(int key) { return BossSetLoaded(key) || StageHasGroup(key); }

struct SilentSound {
  const char *File;   // under "data/sound/"
  bool (*Silent)();   // none of its loaders holds on the stage being checked
};
inline const SilentSound SilentSounds[] = {
    // The splash of the player, a shot, an item, an enemy or a drop in
    // water: loaded only by chip sheets 4, 11 and 14 and by stage 0.
    {"water.wav", [] { return !OnSheet({4, 11, 14}) && StageNumber != 0; }},
    // Gimmick cell code 200 and the retracting ladder (890) when the player
    // touches them: loaded only by chip sheet 9 (the password and replay
    // screens load it too, as a sound of their own scene).
    {"error.wav", [] { return !OnSheet({9}); }},
    // Gimmick cell code 201: loaded only by the wind boss's set (10800).
    {"wind.wav", [] { return !BossSetOnStage(10800); }},
    // The ambient loop, which background event 700 and the time-stop boss's
    // pinch (10700) start, events 701 to 705 fade and that boss's time stop
    // pauses: loaded only by chip sheet 7.
    {"rain_loop.wav", [] { return !OnSheet({7}); }},
    // The thunder storm, which the time-stop boss's pinch and background
    // events 394, 395, 700 and 702 switch on, and which its time stop
    // pauses: loaded only by chip sheets 7 and 13.
    {"thunder.wav", [] { return !OnSheet({7, 13}); }},
    // The candles (5060, 5061) as the view or the player reaches them:
    // loaded only by the ice boss's set (11300).
    {"candle.wav", [] { return !BossSetOnStage(11300); }},
    // The countdown that background event 901 starts, played at 99 and
    // stopped when the score panel goes: loaded only by chip sheet 9.
    {"time_up.wav", [] { return !OnSheet({9}); }},
};

// Each line is ruled once, by the first check that meets it, on the stage
// then loaded (a sound reports only its first unloaded use of a run), and
// keeps that ruling through the later checks of the same run.
inline bool ExcusedSilentSound(const std::string &line, const std::string &log) {
  static std::string ruledFolder, ruledLog;
  static std::vector<std::pair<std::string, bool>> rulings;
  std::string folder = std::filesystem::current_path().string();
  if (folder != ruledFolder || log.compare(0, ruledLog.size(), ruledLog) != 0) rulings.clear();  // another run
  ruledFolder = folder;
  ruledLog = log;
  for (const auto &[ruled, excused] : rulings)
    if (ruled == line) return excused;
  bool excused = false;
  for (const SilentSound &sound : SilentSounds)
    if (line == std::string("data/sound/") + sound.File + ": played but never loaded") excused = sound.Silent();
  rulings.emplace_back(line, excused);
  return excused;
}

// Every line of "Log.txt" that reports a file that failed to load, a named
// picture drawn before anything loaded it, or an effect sound played, looped,
// faded, stopped or toggled that no load filled (but the silent sounds above).
inline std::vector<std::string> LoadFailures() {
  const std::string markers[3] = {Utf8Text(u8"の読み込みに失敗しました"), ": drawn but never loaded",
                                  ": played but never loaded"};
  std::string log = ReadTestFile("Log.txt");
  std::vector<std::string> failures;
  size_t start = 0;
  while (start < log.size()) {
    size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    std::string line = log.substr(start, end - start);
    for (const std::string &marker : markers) {
      if (line.find(marker) != std::string::npos) {
        if (marker != markers[2] || !ExcusedSilentSound(line, log)) failures.push_back(line);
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

// The pictures and sounds that did not load, and a talk label that is missing.
inline std::string LogProblems() {
  std::string problems = JoinLines(LoadFailures());
  if (ReadTestFile("Log.txt").find("TalkLoadError") != std::string::npos) problems += "a talk label is missing\n";
  return problems;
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

// A stage's opening on the sample tree, from the stage's first pass to the
// player in control. The first pass loads the stage, runs its fade-out and
// fade-in inside itself (nested frames) and is the ready state's first frame:
// the ready timer counts 1 on pass 1 and 80 on pass 80, and pass 81, which
// takes it past 80, makes the first drop step. The player is placed at
// y -96 (96 above the start view, whose y 32 in the stage file loads as 0),
// which the map clamp of pass 1 moves to 0, and at x 320 - 48 = 272, over
// columns (272 + 34) / 32 = 9 to (272 + 61) / 32 = 10, where nothing stands
// between him and the floor of row 12 (y 384): his box (rows y + 50 to
// y + 94) is clear of it up to y 384 - 95 = 289. The drop moves him by the
// largest free step of at most 16: 18 steps of 16 from 0 to 288 on passes 81
// to 98, one of 1 to 289 on pass 99. Pass 100 finds no free step: he has
// landed, and the warp beam goes to step 4 (the flash on its step 1); passes
// 101 to 108 take it through 5 .. 12, and step 12 ends the drop with the
// player in control.
enum : int { StageOpeningPasses = 108 };

// Passes enough for a stage's opening (it takes StageOpeningPasses).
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

// The frames a pass shows, the frames of a transition inside it included:
// one pass run with these keys held, the platform's present counted.
inline int PresentedFrames = 0;
inline int CountedPresent() {
  PresentedFrames++;
  return PresentBackBuffer();
}
inline int FramesShownBy(const std::vector<int> &keys) {
  PacingServices saved = Pacing;
  Pacing.Present = CountedPresent;
  PresentedFrames = 0;
  RunHeld(keys);
  Pacing = saved;
  return PresentedFrames;
}

// START on the title's mode menu starts the new game with the opening in the
// same pass: the title fades out with its music (a fade of speed 5: its level
// 0, 0.05, ... drawn 20 times before the float sum passes 1, then one black
// frame), hands over, and shows its own frame; the opening's entry is the
// next pass.
enum : int { TitleStartFrames = 20 + 1 + 1 };

// A key pressed for one pass and let go for the next.
inline void Press(int key) {
  RunHeld({key});
  RunHeld({});
}

// Passes with these keys held until the scene is reached (at most limit).
inline void RunUntilScene(int scene, int limit, const std::vector<int> &keys = {}) {
  for (int i = 0; i < limit && CurrentScene != scene; i++) RunHeld(keys);
}

