// What the next stage start keeps of a run and what it gives back: a run is
// played in one stage, then the scene that leads into the next stage (the
// stage select for stage 4, the castle map for stage 12) starts it, and the
// player in control reads the run's lives, tanks, owned weapons and the
// character's own constants, the energies refilled below stage 10 only, and
// the weapons' limits as a fresh program has them.
#include <gtest/gtest.h>

#include "frame/character_mode.h"
#include "frame/main_loop.h"
#include "stage/player.h"
#include "stage/run_reset.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"
#include "support/headless.h"
#include "support/trace.h"
#include "tools/stage_writer.h"
#include "support/play_tables.h"

namespace {

class StageStartKeepsTest : public ::testing::Test {
 protected:
  void TearDown() override { StopTraceStage(); }
};

struct Row {
  const char *Name;
  int Mode;        // the character, chosen at the title
  int NextStage;   // 4: through the stage select; 12: through the castle map
  // What the run holds after the first stage.
  int Lives, Tanks;
  // Expected in the next stage.
  double Weapon3Energy;
  int Weapon0Limit, Weapon0Owned;
  int MoveSpeed;
};

// The first stage: a run of the chosen character started as the title
// starts one, played in stage 3.
void PlayFirstStage(const Row &r) {
  // The character switched before the new game, as the title switches it;
  // the time stop (and for the normal character the familiar) owned through
  // the progress flags, as a password restores them.
  SetTraceCharacterMode(r.Mode);
  SetTraceProgress((1 << 5) | (r.Mode == 0 ? 1 << 10 : 0));
  ASSERT_EQ(PrepareTraceStage(FlatStage(40), 3), 0);
  SetTraceCharacterMode(0);
  SetTraceProgress(-1);
  ASSERT_EQ(CharacterMode, r.Mode);
  for (int stage : {4, 12}) ASSERT_EQ(WriteStageFile(StageFilePath(stage), FlatStage(40)), 0);
  SetScene(SceneStagePlay);
  for (int i = 0; i < 400 && !InControl(); i++) RunTraceFrame(0);
  ASSERT_TRUE(InControl());
  // What the run has gathered by now, set by hand (gathering it is a run of
  // its own): lives and tanks picked up, the freezer spent down to 5, the
  // familiar spent to 1.
  PlayerRecord.Lives = r.Lives;
  PlayerRecord.Tanks = r.Tanks;
  WeaponTable[3].Energy = 5.0;
  if (r.Mode == 0) {
    WeaponTable[11].Energy = 1.0;
    // The familiar chosen with too little energy for it: its limit follows
    // weapon 0's.
    RunTraceFrame(KeyWeaponLeftBit);
    RunTraceFrame(0);
    ASSERT_EQ(PlayerRecord.WeaponIndex, 11);
    ASSERT_EQ(WeaponTable[11].ShotLimit, 3);
  }
}

void StartNextStage(int stage) {
  if (stage == 4) {
    // The stage select's cursor starts on the castle: up, right is stage 4.
    SetScene(SceneStageSelect);
    for (int i = 0; i < 10; i++) RunTraceFrame(0);
    RunTraceFrame(KeyUpBit);
    RunTraceFrame(0);
    RunTraceFrame(KeyRightBit);
    RunTraceFrame(0);
    RunTraceFrame(KeyStartBit);
    RunTraceFrame(0);
  } else {
    // Stage 11 cleared: the castle map leads into stage 12.
    StageNumber = stage;
    SetScene(SceneCastleMap);
  }
  for (int i = 0; i < 3000 && !InControl(); i++) RunTraceFrame(0);
}

TEST_F(StageStartKeepsTest, TheRunCarriesOverAndTheWeaponsStartAfresh) {
  const Row rows[] = {
      {"normal, stage 4", 0, 4, 5, 3, 28.0, 3, 1, 6},
      {"normal, stage 12", 0, 12, 5, 3, 5.0, 3, 1, 6},
      {"second character, stage 4", 1, 4, 5, 3, 28.0, 3, 1, 7},
      {"extra character, stage 4", 2, 4, 5, 3, 28.0, 2, 0, 6},
  };
  for (const Row &r : rows) {
    PlayFirstStage(r);
    if (HasFatalFailure()) return;
    StartNextStage(r.NextStage);
    ASSERT_TRUE(InControl()) << r.Name;
    EXPECT_EQ(StageNumber, r.NextStage) << r.Name;
    EXPECT_EQ(CharacterMode, r.Mode) << r.Name;
    EXPECT_EQ(PlayerRecord.Lives, 5) << r.Name;
    EXPECT_EQ(PlayerRecord.Tanks, 3) << r.Name;
    EXPECT_EQ(WeaponTable[6].Owned, 1) << r.Name;
    EXPECT_EQ(WeaponTable[3].Energy, r.Weapon3Energy) << r.Name;
    EXPECT_EQ(WeaponTable[0].ShotLimit, r.Weapon0Limit) << r.Name;
    EXPECT_EQ(WeaponTable[0].Owned, r.Weapon0Owned) << r.Name;
    EXPECT_EQ(PlayerRecord.MoveSpeed, r.MoveSpeed) << r.Name;
    EXPECT_EQ(PlayerRecord.WeaponIndex, 0) << r.Name;
    if (r.Mode == 0) {
      // The familiar's limit is its own again; it is still owned.
      EXPECT_EQ(WeaponTable[11].ShotLimit, 4) << r.Name;
      EXPECT_EQ(WeaponTable[11].Owned, 1) << r.Name;
      EXPECT_EQ(WeaponTable[11].Energy, r.NextStage < 10 ? 28.0 : 1.0) << r.Name;
    }
    if (r.Mode == 1) {
      // The dash (the weapon-left button) moves the kept speed a frame.
      std::vector<double> xs;
      for (int i = 0; i < 8; i++) {
        double x = PlayerRecord.X;
        RunTraceFrame(i < 2 ? KeyWeaponLeftBit : 0u);
        xs.push_back(PlayerRecord.X - x);
      }
      EXPECT_EQ(xs[0], 7.0);
      EXPECT_EQ(xs[1], 7.0);
    }
    // Back to the normal character, as the title's choice does.
    SwitchCharacterMode(0, CharacterMode);
    StopTraceStage();
  }
}

}  // namespace
