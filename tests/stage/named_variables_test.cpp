// The pictures and sounds named by their files: however many names a long
// game meets in one process (every boss picture set, every object group of
// the stage loader, the extras of the sheets that have them), each name keeps
// a variable of its own at one address, and the draw and play checks still
// name it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "boss/boss_assets.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "platform/graphics.h"
#include "platform/sound.h"
#include "stage/stage_load.h"
#include "stage_test_util.h"
#include "tools/bmp_writer.h"
#include "tools/sound_fixtures.h"

namespace {

struct NamedVariablesTest : ::testing::Test {
  void SetUp() override { EnterFreshStageRun(); }
  void TearDown() override { UnloadStageResources(); }
};

// One object code of every group that the stage loader loads assets for,
// the floor (60000) and block (900000) sets included; the boss groups are
// loaded with the boss sets.
const int EveryObjectGroup[] = {
    200,  210,  220,  230,  240,  250,  260,  270,  280,  290,  300,   310,  320,  350,    370,   380, 420,
    450,  490,  500,  520,  530,  700,  890,  990,  3100, 330,  360,   390,  410,  430,    440,   460, 470,
    480,  510,  540,  550,  710,  850,  1000, 1010, 1060, 2000, 6000,  90000, 1900, 340,  8000,  60000, 900000};

// A stage of every object group on each chip sheet that loads extras of its
// own, each left again as the game leaves a stage; after a plain stage and
// every boss set loaded and freed as the fights do.
void MeetEveryStageName() {
  StageDescription plain;
  plain.Rows = {"....", "####"};
  ASSERT_EQ(0, WriteAndLoadStage(plain, 1));
  UnloadStageResources();
  for (int key : BossAssetKey) {
    LoadBossAssets(key, 1);
    LoadBossAssets(key, 0);
  }
  for (int sheet : {1, 5, 7, 8, 9, 13}) {
    StageDescription stage;
    stage.Rows = std::vector<std::string>(4, std::string(16, '.'));
    stage.ChipSheet = sheet;
    int at = 0;
    for (int code : EveryObjectGroup) {
      stage.ObjectCells.push_back({at / 16, at % 16, code});
      at++;
    }
    ASSERT_EQ(0, WriteAndLoadStage(stage, 1));
    UnloadStageResources();
  }
}

void WritePicture(const std::string &path, int width, int height) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  ASSERT_EQ(0, WriteBmpFile(path, MakePicture(width, height, 0x808080)));
}

TEST_F(NamedVariablesTest, TwoPictureNamesMetLateInALongGameGetTwoVariables) {
  int *early = StagePicture("enemy/e200.bmp");
  MeetEveryStageName();
  int *staff = StagePicture("ed/staff.bmp");
  int *presented = StagePicture("ed/presented.bmp");
  EXPECT_NE(staff, presented);
  WritePicture("data/graphic/ed/staff.bmp", 64, 32);
  WritePicture("data/graphic/ed/presented.bmp", 48, 16);
  LoadGraphic("data/graphic/ed/staff.bmp", staff);
  LoadGraphic("data/graphic/ed/presented.bmp", presented);
  int width = 0, height = 0;
  ASSERT_NE(*staff, -1);
  GetImageSize(*staff, &width, &height);
  EXPECT_EQ(width, 64);
  EXPECT_EQ(height, 32);
  ASSERT_NE(*presented, -1);
  GetImageSize(*presented, &width, &height);
  EXPECT_EQ(width, 48);
  EXPECT_EQ(height, 16);
  // The first names keep their variables, and a late name drawn unloaded is
  // reported by its own name, once.
  EXPECT_EQ(StagePicture("enemy/e200.bmp"), early);
  EXPECT_EQ(DrawnPicture(StagePicture("ed/unloaded_late.bmp")), -1);
  EXPECT_EQ(DrawnPicture(StagePicture("ed/unloaded_late.bmp")), -1);
  EXPECT_EQ(1, CountLogMentions("data/graphic/ed/unloaded_late.bmp: drawn but never loaded"));
}

TEST_F(NamedVariablesTest, ThreeHundredSoundNamesGetThreeHundredVariables) {
  MeetEveryStageName();
  std::vector<int *> variables;
  std::set<int *> distinct;
  char name[40];
  for (int i = 0; i < 300; i++) {
    std::snprintf(name, sizeof name, "named/late_%03d.wav", i);
    variables.push_back(StageSound(name));
    distinct.insert(variables.back());
  }
  EXPECT_EQ(distinct.size(), 300u);
  std::filesystem::create_directories("data/sound/named");
  ASSERT_TRUE(WriteWavFixture("data/sound/named/late_298.wav", 44100, 1, 16, MakeLevelSamples(500, 0.25f)));
  ASSERT_TRUE(WriteWavFixture("data/sound/named/late_299.wav", 44100, 1, 16, MakeLevelSamples(800, 0.25f)));
  LoadSoundEffect("data/sound/named/late_298.wav", variables[298]);
  LoadSoundEffect("data/sound/named/late_299.wav", variables[299]);
  EXPECT_EQ(GetSoundFrameCountForTests(*variables[298]), 500);
  EXPECT_EQ(GetSoundFrameCountForTests(*variables[299]), 800);
  EXPECT_STREQ(StageSoundName(variables[299]), "named/late_299.wav");
  PlaySoundEffect(variables[297], -1.0f, -1);
  EXPECT_EQ(1, CountLogMentions("data/sound/named/late_297.wav: played but never loaded"));
}

}  // namespace
