// Shared pieces of the boss-encounter and ambience tests: a boss set up by
// hand in a running flat stage, and a way to see which sounds started on a
// frame.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "enemy/boss_fight.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/random.h"
#include "frame/sound.h"
#include "platform/sound.h"
#include "scene/talk.h"
#include "stage/ambience.h"
#include "stage/background_layers.h"
#include "stage/boss_event.h"
#include "stage/stage_globals.h"
#include "stage/overlays.h"
#include "stage/player.h"
#include "stage/player_sprite.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"
#include "stage/visual_effects.h"
#include "support/headless.h"
#include "support/trace.h"
#include "tools/sound_fixtures.h"

// The floor of FlatStage starts at world y 384 (row 12).
enum : int { BossFloorY = 384 };

// A 64 x 64 boss of the type standing on the floor at x, set up by hand
// (State 1, past its own set-up) with 20 hit points.
inline int MakeBoss(int type, int x) {
  int s = SpawnEnemy(-1, type, x, BossFloorY - 64 - 1, 0, 5);
  if (s < 0) return s;
  SetupEnemy(s, {.Width = 64, .Height = 64, .Box = {16, 48, 0, 64}, .HitPoints = 20, .Carried = 1, .Flying = 0,
                 .ReactionPresetA = 2});
  return s;
}

// Loads a short, silent-ish sound into the variable so that its plays can be
// seen: a play sets the rule volume again, so a marker volume of 3 set before
// a frame is gone after it when the sound started on that frame.
inline void LoadMarkedSound(const std::string &name, int *variable) {
  std::filesystem::create_directories("data/sound");
  std::string path = "data/sound/" + name;
  ASSERT_TRUE(WriteWavFixture(path, 22050, 1, 16, MakeLevelSamples(2205, 0.01f)));
  LoadSoundEffect(path.c_str(), variable);
  ASSERT_GE(*variable, 0);
}
// The same short sound written where the game loads one of its own from.
inline void WriteMarkedSoundFile(const std::string &path) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  WriteWavFixture(path, 22050, 1, 16, MakeLevelSamples(2205, 0.01f));
}
inline void MarkSound(int handle) { SetSoundVolume255(3, handle); }
inline bool SoundStarted(int handle) { return GetSoundVolume255(handle) != 3; }

// Puts back the globals these tests touch.
inline void ResetBossGlobals() {
  GamePhase = 0;
  BossSlotIndex = -1;
  BossFightFlag = 0;
  OffscreenMargin = 0;
  BossRushRoom = 0;
  for (uint8_t &f : BossDefeatedFlag) f = 0;
  StoryMode = 0;
  WorldStopFlag = 0;
  EventCounter = 0;
  ScoreActive = 0;
  CountdownValue = 0;
  CountdownMusicState = 0;
  CoverGridOn = 0;
  CoverGridTimer = 0;
  RainOn = 0;
  AmbientLoopPlaying = 0;
  FallingParticlesOn = 0;
  BossParticlesOn = 0;
  HeavyRainFlag = 0;
  ThunderOn = 0;
  FinalBackdropFlag = 0;
  FinalBackdropState = 0;
  FinalBackdropZoom = 0;
  WhiteFlashA = WhiteFlashB = WhiteFlashC = 0;
  Darkness = 0;
  ScrollFogLevel = 0;
  PlayerRecord.BossEventActive = 0;
  PlayerRecord.BossKeepControl = 0;
  PlayerRecord.BossEventVariant = 0;
}
