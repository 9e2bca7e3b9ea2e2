// Shared set-up of the stage tests: a fresh temporary folder, a reset run,
// and stage files written from readable descriptions.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "frame/character_mode.h"
#include "frame/random.h"
#include "stage/map.h"
#include "stage/player.h"
#include "stage/run_reset.h"
#include "stage/stage_load.h"
#include "support/headless.h"
#include "tools/stage_writer.h"


// A fresh folder and a run reset before the first stage, camera at the
// origin: as a scene leads into a stage, the last scene's pictures and sounds
// are released first.
inline void EnterFreshStageRun() {
  PrepareHeadless();
  StageNumber = 0;
  UnloadStageResources();
  ResetWeaponTable();
  ResetStageRun();
  Camera.X = 0;
  Camera.Y = 0;
  StageAllWater = 0;
  ChipTransparencyColumns = 0;
  ChipTransparencyRows = 0;
}

// Writes the stage as stage `number` and loads it. Returns LoadStage's result.
inline int WriteAndLoadStage(const StageDescription &stage, int number = 0) {
  EXPECT_EQ(0, WriteStageFile(StageFilePath(number), stage));
  StageNumber = number;
  return LoadStage();
}

// How many times the kit log mentions the text.
inline int CountLogMentions(const std::string &text) {
  std::string log = TestFileExists("Log.txt") ? ReadTestFile("Log.txt") : std::string();
  int count = 0;
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) count++;
  return count;
}
