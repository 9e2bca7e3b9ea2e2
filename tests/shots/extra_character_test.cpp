// The extra character's flame stream: a nozzle (kind 0) on weapon 0's
// energy firing kind-10 flames every sixth frame, one nozzle at a time.
#include <gtest/gtest.h>

#include "frame/character_mode.h"
#include "frame/random.h"
#include "frame/registry.h"
#include "shots/player_shot.h"
#include "shots/shot_slot.h"
#include "shots/shot_test_util.h"
#include "stage/player.h"
#include "support/trace.h"
#include "support/play_tables.h"

namespace {

class ExtraCharacterTest : public ::testing::Test {
 protected:
  // The extra character switched to before the new game, as the title does.
  void SetUp() override {
    SetTraceCharacterMode(2);
    ASSERT_GT(StartTraceStage(FlatStage()), 0);
    SetTraceCharacterMode(0);
    ASSERT_EQ(CharacterMode, 2);
    FreeAllPlayerShots();
    PlaceStandingPlayer();  // by hand, for the reason the helper gives
    ASSERT_EQ(P.WeaponIndex, 0);
    ASSERT_EQ(WeaponTable[0].Energy, 28);
  }
  void TearDown() override {
    SetTraceCharacterMode(0);
    SwitchCharacterMode(0, CharacterMode);
    for (int i = 0; i < ButtonCount; i++) FrameButtons[i] = 0;
    StopTraceStage();
  }
};

TEST_F(ExtraCharacterTest, TheNozzleFiresFlamesEverySixthFrameOnWeaponZerosEnergy) {
  FillNewShot(0, 0);
  UpdatePlayerShot(0, 0, 0, 0);
  EXPECT_EQ(T[0].Phase, 1);
  EXPECT_EQ(T[0].Hidden, 1);
  EXPECT_EQ(T[0].SpriteTable, &GfxS200);
  // A second nozzle is refused.
  FillNewShot(1, 0);
  UpdatePlayerShot(1, 0, 0, 0);
  EXPECT_EQ(T[1].FreeFlag, 2);
  T[1].FreeFlag = 1;
  FrameButtons[ButtonShot] = ButtonStateHeld;
  int flames = 0;
  for (int t = 1; t <= 24; t++) {
    UpdatePlayerShot(0, 0, 0, 0);
    for (int i = 1; i < PlayerShotTableSize; i++) {
      if (T[i].FreeFlag == 0 && T[i].Kind == 10 && T[i].Phase == 0) {
        UpdatePlayerShot(i, 10, 0, 0);
        flames++;
        EXPECT_EQ(T[i].Damage, 19);
      }
    }
  }
  EXPECT_EQ(flames, 4);  // nozzle timers 1, 7, 13, 19
  EXPECT_DOUBLE_EQ(WeaponTable[0].Energy, 28 - 0.333333);
  // With weapon 0 empty the nozzle goes.
  WeaponTable[0].Energy = 0;  // left by earlier use, set by hand: this tests the step, not the drain
  UpdatePlayerShot(0, 0, 0, 0);
  EXPECT_EQ(T[0].FreeFlag, 2);
}

}  // namespace
