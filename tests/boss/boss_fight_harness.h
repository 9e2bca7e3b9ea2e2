// The fight harness the stage-boss tests share: the walled room with the
// boss in it, the scripted keys of a fight, the fight from the drop to the
// weapon get (scene 14), and a recorded fight compared with its replay.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "boss/boss_assets.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "enemy/enemy_test_util.h"
#include "frame/character_mode.h"
#include "frame/main_loop.h"
#include "platform/system.h"
#include "scene/talk.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"
#include "support/headless.h"
#include "support/play_tables.h"
#include "support/trace.h"

namespace boss_harness {

inline bool Contains(const std::vector<int> &v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

using ::CountType;
using ::FindType;

template <class F> bool RunUntil(F done, int limit, unsigned keys = 0) {
  for (int i = 0; i < limit; i++) {
    if (done()) return true;
    RunTraceFrame(keys);
  }
  return done();
}

// The same, and the player lives through it: the run fails the test on the
// frame the player's life runs out (the fights these runs serve are played
// by their keys, and nothing tops the life up).
template <class F> bool RunUntilAlive(F done, int limit, unsigned keys = 0) {
  for (int i = 0; i < limit; i++) {
    if (done()) return true;
    RunTraceFrame(keys);
    if (PlayerRecord.Life <= 0) {
      ADD_FAILURE() << "the player's life ran out on frame " << i;
      return false;
    }
  }
  return done();
}

// A boss room's end: story mode and the character back to their defaults,
// the stage's resources freed as leaving the stage frees them (the boss
// assets with their flags, and the registry entries of their voices, which
// would otherwise pile up over the tests of one process), no fixture writer,
// the stage stopped.
inline void EndBossRoom() {
  StoryMode = 0;
  SwitchCharacterMode(0, CharacterMode);
  UnloadStageResources();
  for (int &loaded : BossAssetLoaded) loaded = 0;
  SetTraceFixtureWriter(nullptr);
  StopTraceStage();
}

// Fires three frames in six and jumps for 12 frames in every 97.
inline unsigned FightKeys(int frame) {
  unsigned keys = frame % 6 < 3 ? (unsigned)KeyShotBit : 0u;
  if (frame % 97 < 12) keys |= KeyJumpBit;
  return keys;
}

// The fight keys turned toward the boss in `slot`: a frame that finds the
// player facing away from the boss's centre presses the way to it.
inline unsigned FightKeysTowards(int slot, int frame) {
  const EnemySlot &e = EnemyTable[slot];
  double boss = e.X + e.Width / 2;
  double player = PlayerRecord.X + PlayerRecord.Width / 2;
  unsigned keys = FightKeys(frame);
  if (boss > player + 8 && PlayerRecord.Facing == 0) keys |= KeyRightBit;
  if (boss < player - 8 && PlayerRecord.Facing == 1) keys |= KeyLeftBit;
  return keys;
}

// Whether the player's life has run out after a frame of a fight; fails the
// test when it has (nothing tops the life up in these runs).
inline bool PlayerFellInFight(int slot, int frame) {
  if (PlayerRecord.Life > 0) return false;
  ADD_FAILURE() << "the player's life ran out on frame " << frame << " with the boss at "
                << EnemyTable[slot].HitPoints << " hit points";
  return true;
}

// Wears the boss in `slot` down with the player's own shots, the keys of
// each frame from `keysOf(frame)`, until its hit points are at or below
// `hitPoints` (at most `limit` frames); the player lives through it, or the
// test fails on the frame the life runs out. Returns whether the boss got
// there.
template <class K> bool WearDownWith(int slot, int hitPoints, int limit, K keysOf) {
  for (int frame = 0; frame < limit; frame++) {
    if (EnemyTable[slot].HitPoints <= hitPoints) return true;
    RunTraceFrame(keysOf(frame));
    if (PlayerFellInFight(slot, frame)) return false;
  }
  return EnemyTable[slot].HitPoints <= hitPoints;
}

// The fight keys turned toward the boss.
inline bool WearDownTo(int slot, int hitPoints, int limit) {
  return WearDownWith(slot, hitPoints, limit, [slot](int frame) { return FightKeysTowards(slot, frame); });
}

// The fight keys with the jump held for `jumpFor` frames in every
// `jumpEvery` instead, turned toward the boss in `slot` as FightKeysTowards
// turns them: for a boss whose box sits above a standing player's shots.
inline unsigned JumpingFightKeysTowards(int slot, int frame, int jumpEvery, int jumpFor) {
  unsigned keys = FightKeysTowards(slot, frame) & ~(unsigned)KeyJumpBit;
  if (frame % jumpEvery < jumpFor) keys |= KeyJumpBit;
  return keys;
}

inline bool WearDownJumpingTo(int slot, int hitPoints, int limit, int jumpEvery, int jumpFor) {
  return WearDownWith(slot, hitPoints, limit, [=](int frame) {
    return JumpingFightKeysTowards(slot, frame, jumpEvery, jumpFor);
  });
}

// Firing three frames in six where the player stands, without jumping or
// turning: against a boss that sweeps over the whole room the player keeps
// more of its life by holding its place than by chasing it.
inline unsigned StandingFightKeys(int, int frame) { return frame % 6 < 3 ? (unsigned)KeyShotBit : 0u; }

inline bool WearDownStandingTo(int slot, int hitPoints, int limit) {
  return WearDownWith(slot, hitPoints, limit, [slot](int frame) { return StandingFightKeys(slot, frame); });
}

// The fight keys turned toward the boss in `slot` as FightKeysTowards turns
// them, with the shot pressed afresh every other frame and a jump of 12
// frames in every 150: the keys that beat the quicker bosses.
inline unsigned RapidFightKeysTowards(int slot, int frame) {
  unsigned keys = FightKeysTowards(slot, frame) & ~(unsigned)(KeyShotBit | KeyJumpBit);
  if (frame % 2 == 0) keys |= KeyShotBit;
  if (frame % 150 < 12) keys |= KeyJumpBit;
  return keys;
}

// A jump pressed on the first frame of every 30 and held for 12, the shot
// pressed 3, 9 and 15 frames into it, not turned. The second character
// swings in the air (kind 50) at a press in the jump: the keys that strike
// the mirror boss's last blow of its first phase while it is in the air.
inline unsigned AirSwingKeys(int, int frame) {
  int t = frame % 30;
  unsigned keys = t < 12 ? (unsigned)KeyJumpBit : 0u;
  if (t == 3 || t == 9 || t == 15) keys |= KeyShotBit;
  return keys;
}

// A 20-cell room walled at both ends (a `column` past 19 makes a 60-cell
// room open on the right), with the camera stops of a game's boss room in
// row 0 at both ends: the view cannot scroll past the room's edges, however
// the player is knocked about in it.
inline StageDescription BossRoomStage(int column) {
  int width = column > 19 ? 60 : 20;
  StageDescription stage = FlatStage(width);
  for (int r = 1; r < 12; r++) {
    SetCell(stage, r, 0, '#');
    if (column <= 19) SetCell(stage, r, 19, '#');
  }
  SetCell(stage, 0, 0, '+');
  SetCell(stage, 0, width - 1, '+');
  return stage;
}

// The room of BossRoomStage with the boss at row 9 of `column`; in story
// mode `talks` writes the talk fixtures (outside it, a writer set before is
// used).
inline void StartBossRoom(int bossType, int stageNumber, bool story, void (*talks)(), int column = 12) {
  StageDescription stage = BossRoomStage(column);
  stage.ObjectCells = {{9, column, bossType}};
  if (story) SetTraceFixtureWriter(talks);
  StoryMode = story ? 1 : 0;
  ASSERT_GT(StartTraceStage(stage, stageNumber), 0);
  SetTraceFixtureWriter(nullptr);
  StoryMode = story ? 1 : 0;
}

// The same room with `fixtures` (sounds, pictures, talks) written in
// either mode.
inline void StartBossRoomWithFixtures(int bossType, int stageNumber, bool story, void (*fixtures)(),
                                      int column = 12) {
  SetTraceFixtureWriter(fixtures);
  StartBossRoom(bossType, stageNumber, story, fixtures, column);
}

// The room of StartBossRoom played by the second character (CharacterMode
// 1, switched to before the new-game reset as the title switches it), the
// boss at map row `row`; `fixtures` (talks and pictures) is written in both
// modes; `edit`, when given, changes the room before it is written.
inline void StartSecondCharacterBossRoom(int bossType, int stageNumber, bool story, void (*fixtures)(),
                                         int column = 12, int row = 9,
                                         void (*edit)(StageDescription &) = nullptr) {
  StageDescription stage = BossRoomStage(column);
  stage.ObjectCells = {{row, column, bossType}};
  if (edit != nullptr) edit(stage);
  SetTraceFixtureWriter(fixtures);
  StoryMode = story ? 1 : 0;
  SetTraceCharacterMode(1);
  ASSERT_EQ(PrepareTraceStage(stage, stageNumber), 0);
  SetTraceCharacterMode(0);
  SetTraceFixtureWriter(nullptr);
  StoryMode = story ? 1 : 0;
  SetScene(SceneStagePlay);
  SeedRandom(1);
  RuntimeSrand(1);
  bool control = false;
  for (int frames = 1; frames <= 400 && !control; frames++) {
    RunPasses(1);
    control = StageRunState == 2 && PlayerRecord.PlayState == 0;
  }
  ASSERT_TRUE(control);
}

// Jumps through the drop and the intro until the fight starts (phase 50);
// returns the boss's slot (-1 if it never appeared).
inline int WaitForBossFight(int bossType) {
  int s = -1;
  for (int frame = 0; frame < 4000 && GamePhase != 50; frame++) {
    RunTraceFrame(frame % 8 == 0 ? (unsigned)KeyJumpBit : 0u);
    if (s < 0) s = FindType(bossType);
  }
  return s;
}

// The keys of a fight as the shared runs take them: `script(slot, frame)`
// for the boss in `slot`.
using FightScript = unsigned (*)(int slot, int frame);

// A script with the name a measuring run prints for it.
struct NamedScript {
  const char *Name;
  FightScript Keys;
};

inline unsigned NoKeys(int, int) { return 0u; }

// The six scripts of the shared runs, turned toward the boss where they turn.
inline const NamedScript HarnessScripts[] = {
    {"fight keys", [](int, int frame) { return FightKeys(frame); }},
    {"fight keys turned", FightKeysTowards},
    {"rapid keys", RapidFightKeysTowards},
    {"firing where the player stands", StandingFightKeys},
    {"jumping 20 in 44", [](int s, int frame) { return JumpingFightKeysTowards(s, frame, 44, 20); }},
    {"jumping 6 in 16", [](int s, int frame) { return JumpingFightKeysTowards(s, frame, 16, 6); }},
};

// The six scripts and one more.
inline std::vector<NamedScript> HarnessScriptsAnd(NamedScript extra) {
  std::vector<NamedScript> scripts(std::begin(HarnessScripts), std::end(HarnessScripts));
  scripts.push_back(extra);
  return scripts;
}

// Fights the boss in slot `slot` with the keys of `script` until the scene
// changes to `scene` (at most `limit` frames) on the player's own life: the
// test fails on the frame the life runs out. Returns the states the boss
// went through.
inline std::vector<int> FightToScene(int slot, int scene, int limit, FightScript script) {
  std::vector<int> states{EnemyTable[slot].State};
  for (int frame = 0; frame < limit && CurrentScene != scene; frame++) {
    RunTraceFrame(script(slot, frame));
    if (EnemyTable[slot].State != states.back()) states.push_back(EnemyTable[slot].State);
    if (PlayerFellInFight(slot, frame)) break;
  }
  return states;
}

// Fights the boss in slot `s` with the keys of `script` to the weapon get
// (scene 14) on the player's own life, only jumping once the boss is beaten
// (411 on); the test fails on the frame the life runs out. Returns the
// states it went through. `eachFrame` runs after every frame.
template <class F> std::vector<int> FightToWeaponGet(int s, FightScript script, F eachFrame) {
  std::vector<int> states{EnemyTable[s].State};
  for (int frame = 0; frame < 20000 && CurrentScene != 14; frame++) {
    RunTraceFrame(EnemyTable[s].State >= 411 ? (frame % 8 == 0 ? (unsigned)KeyJumpBit : 0u) : script(s, frame));
    if (EnemyTable[s].State != states.back()) states.push_back(EnemyTable[s].State);
    eachFrame();
    if (PlayerFellInFight(s, frame)) break;
  }
  return states;
}
inline std::vector<int> FightToWeaponGet(int s, FightScript script) {
  return FightToWeaponGet(s, script, [] {});
}

// Counts a trace's random draws from its first frame's.
inline void RebaseDrawCounts(std::vector<TraceFrame> &trace) {
  uint32_t random = trace[0].RandomDraws, rand = trace[0].RandDraws;
  for (TraceFrame &f : trace) {
    f.RandomDraws -= random;
    f.RandDraws -= rand;
  }
}

// Starts the room with `start` and records the frames of `keys`, its draw
// counts taken from the first frame's.
template <class S> std::vector<TraceFrame> RecordRun(S start, const std::vector<unsigned> &keys) {
  start();
  std::vector<TraceFrame> trace = RunTrace(keys);
  RebaseDrawCounts(trace);
  return trace;
}

// The keys of `frames` frames of the scripted fight, walking right 30 frames in 150.
inline std::vector<unsigned> FightKeysWalkingRight(int frames) {
  std::vector<unsigned> keys;
  for (int i = 0; i < frames; i++) keys.push_back(FightKeys(i) | (i % 150 < 30 ? (unsigned)KeyRightBit : 0u));
  return keys;
}

template <class S> std::vector<TraceFrame> RecordFight(S start, int frames) {
  return RecordRun(start, FightKeysWalkingRight(frames));
}

// Use through ASSERT_NO_FATAL_FAILURE.
inline void ExpectSameTrace(const std::vector<TraceFrame> &first, const std::vector<TraceFrame> &second) {
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); i++)
    ASSERT_TRUE(first[i] == second[i]) << "frame " << i << "\n"
                                       << FormatTraceFrame(first[i]) << "\n"
                                       << FormatTraceFrame(second[i]);
}

// Records the run of `keys` twice from the same start, stopping the stage
// after each, and expects the same trace; the first goes to `first`. Use
// through ASSERT_NO_FATAL_FAILURE.
template <class S> void ExpectRunReplays(S start, const std::vector<unsigned> &keys, std::vector<TraceFrame> *first) {
  *first = RecordRun(start, keys);
  StopTraceStage();
  std::vector<TraceFrame> second = RecordRun(start, keys);
  StopTraceStage();
  ExpectSameTrace(*first, second);
}

}  // namespace boss_harness
