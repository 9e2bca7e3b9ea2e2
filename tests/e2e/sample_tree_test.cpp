// The sample data tree holds every asset the game loads: pictures decode
// through the game's own loader at the size of their row, every stage the
// game can enter loads, and so does a stage that names every object group
// and chip family the stage loader knows, all without a load failure.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>

#include "frame/music.h"
#include "platform/graphics.h"
#include "platform/sound.h"
#include "scene/talk.h"
#include "sample_game.h"
#include "stage/map.h"
#include "tools/bmp_writer.h"

namespace {

class SampleTreeTest : public ::testing::TestWithParam<bool> {
 protected:
  void TearDown() override { StopHeadlessGame(); }
};

TEST(SampleTreeTable, PathsAreUniqueAndUnderData) {
  std::set<std::string> seen;
  for (const SampleFile &file : BuildSampleFiles()) {
    EXPECT_EQ(file.Path.rfind("data/", 0), 0u) << file.Path;
    EXPECT_TRUE(seen.insert(file.Path).second) << "written twice: " << file.Path;
    EXPECT_FALSE(file.Bytes.empty()) << file.Path;
  }
  // 20 stage files and their capsule files, 16 sheets' transparency files.
  for (int n = SampleFirstStage; n <= SampleLastStage; n++) {
    EXPECT_TRUE(seen.count(StageFilePath(n))) << n;
    EXPECT_TRUE(seen.count(CapselFilePath(n))) << n;
    EXPECT_TRUE(seen.count(TransparencyFilePath(SampleStageSheet(n)))) << n;
  }
}

TEST(SampleTreeTable, WritesOnlyTheDataFolder) {
  for (bool archives : {false, true}) {
    std::string folder = PrepareHeadless();
    ASSERT_EQ(WriteSampleTree(folder + "/out", archives), 0);
    std::vector<std::string> top;
    for (const auto &entry : std::filesystem::directory_iterator(folder + "/out"))
      top.push_back(entry.path().filename().string());
    EXPECT_EQ(top, std::vector<std::string>{"data"});
    if (archives) {
      // One archive per top folder, and no loose file beside them.
      for (const auto &entry : std::filesystem::directory_iterator(folder + "/out/data"))
        EXPECT_EQ(entry.path().extension(), ".dat") << entry.path();
      EXPECT_TRUE(std::filesystem::exists(folder + "/out/data/graphic.dat"));
      EXPECT_TRUE(std::filesystem::exists(folder + "/out/data/stage.dat"));
    }
  }
}

// A plain picture is its path's colour with the grid and name; a sheet's
// cells keep their cell colours, with black corners for the transparency.
TEST(SampleTreeTable, PicturesCarryTheirColourGridAndName) {
  SampleAsset plain = {"test", "data/graphic/x.bmp", SamplePicture, 96, 64};
  BmpPicture p = MakeSamplePicture(plain, plain.Path);
  uint32_t colour = SamplePictureColour(plain.Path);
  EXPECT_EQ(PicturePixel(p, 50, 50), colour);
  EXPECT_EQ(PicturePixel(p, 64, 50), (colour >> 1) & 0x7F7F7Fu) << "grid line";
  EXPECT_EQ(PicturePixel(p, 3, 3), 0xFFFFFFu) << "the name's first letter";
  EXPECT_NE(colour & 0xFFFFFF, 0u);

  SampleAsset sheet = {"test", "data/graphic/y.bmp", SampleSheet, 128, 64, 32, 32};
  BmpPicture s = MakeSamplePicture(sheet, sheet.Path);
  EXPECT_EQ(PicturePixel(s, 32 + 16, 32 + 16), CellColour(1, 1));
  EXPECT_EQ(PicturePixel(s, 32, 40), 0xFFFFFFu) << "mirror marker column";
  EXPECT_EQ(PicturePixel(s, 32 + 31, 32), 0u) << "top-right corner shows through";
  EXPECT_EQ(PicturePixel(s, 32 + 31, 32 + 31), 0u) << "bottom-right corner";
}

TEST_P(SampleTreeTest, EveryPictureLoadsAtItsSize) {
  ASSERT_EQ(StartSampleGame(GetParam()), 0);
  int count = 0;
  const SampleAsset *rows = SampleAssets(&count);
  int checked = 0;
  for (int i = 0; i < count; i++) {
    const SampleAsset &row = rows[i];
    if (row.Kind != SamplePicture && row.Kind != SampleSheet) continue;
    bool numbered = row.Last >= row.First;
    for (int n = numbered ? row.First : 0; n <= (numbered ? row.Last : 0); n++) {
      char path[256];
      std::snprintf(path, sizeof path, row.Path, n);
      int image = LoadImageFile(numbered ? path : row.Path, 0);
      ASSERT_NE(image, -1) << path;
      int w = 0, h = 0;
      GetImageSize(image, &w, &h);
      EXPECT_EQ(w, row.Width) << path;
      EXPECT_EQ(h, row.Height) << path;
      DeleteImage(image, 0);
      checked++;
    }
  }
  EXPECT_GT(checked, 200);
  EXPECT_EQ(JoinLines(LoadFailures()), "");
}

TEST_P(SampleTreeTest, EveryStageTheGameCanEnterLoads) {
  ASSERT_EQ(StartSampleGame(GetParam()), 0);
  for (int n = SampleFirstStage; n <= SampleLastStage; n++) {
    EnterStagePlay(n);
    ASSERT_EQ(RunUntilInControl(ReadyLimit), StageOpeningPasses) << "stage " << n;
    EXPECT_EQ(StageMap.Width, 100) << n;
    EXPECT_EQ(StageMap.ChipSheetNumber, SampleStageSheet(n)) << n;
    // The map ends in a wall under its camera stop: nobody walks off its end.
    EXPECT_EQ(GetAttributeCell(0, 99), 100) << n;
    for (int row = 1; row < 16; row++) EXPECT_EQ(GetAttributeCell(row, 99), 1) << n << " row " << row;
    EXPECT_GT(ChipTransparencyColumns, 0) << n;
    CapselRecord capsel;
    GetCapselRecord(0, &capsel);
    EXPECT_EQ(capsel.TargetCellX, 4 + n % 8) << n;
    EXPECT_EQ(capsel.CapselKind, n % 3) << n;
  }
  EXPECT_EQ(JoinLines(LoadFailures()), "");
}

// One object cell of every object group and one chip of every animated chip
// family: the stage loader loads all their pictures and sounds. Stages 2, 11,
// 12 and 14 and sheet 14 pick the variants that depend on them. (Loose
// files: an archive's stage file would be read before the one written here.)
TEST(SampleTreeTable, EveryObjectGroupAndChipFamilyLoads) {
  static const int groups[] = {200,  210,  220,  230,  240,  250,  260,   270,    280, 290, 300, 310, 320,
                               330,  340,  350,  360,  370,  380,  390,   410,    420, 430, 440, 450, 460,
                               470,  480,  490,  500,  510,  520,  530,   540,    550, 700, 710, 850, 890,
                               990,  1000, 1010, 1060, 1900, 2000, 3100,  6000,   8000, 90000, 60000, 900000};
  static const int families[] = {-10000, -90000, -110000, -190000, -270000, -310000, -390000, -430000};
  ASSERT_EQ(StartSampleGame(false), 0);
  for (int stage : {2, 11, 12, 14}) {
    StageDescription s = SampleStage(stage);
    s.ChipSheet = stage == 14 ? 14 : 1;
    int column = 0;
    for (int v : groups) s.ObjectCells.push_back({2, column++, v});
    column = 0;
    for (int f : families) s.ChipsFront.push_back({1, column++, f});
    ASSERT_EQ(WriteStageFile(StageFilePath(stage), s), 0);
    EnterStagePlay(stage);
    ASSERT_GT(RunUntilInControl(ReadyLimit), 0) << "stage " << stage;
    int groupsMet = 0;
    while (groupsMet < 100 && ObjectGroupList[groupsMet] != 0) groupsMet++;
    EXPECT_GE(groupsMet, 45) << "stage " << stage;
  }
  EXPECT_EQ(JoinLines(LoadFailures()), "");
  StopHeadlessGame();
}

// Talk mode works on the sample tree: the speaker table names the sample
// speaker, and every label the opening and the bosses ask for is in the
// script, ending in "@end"; the speaker's portrait loads.
TEST_P(SampleTreeTest, TheTalkScriptHoldsTheLabelsTheGameAsksFor) {
  ASSERT_EQ(StartSampleGame(GetParam()), 0);
  LoadTalkSpeakers();
  ASSERT_EQ(TalkSpeakerCount, 1);
  EXPECT_STREQ(TalkLines[0].SpeakerName, "sample");
  EXPECT_STREQ(TalkLines[0].Portrait, "sample");
  ASSERT_EQ(CharacterMode, 0);  // the normal character, as the program starts
  for (int id : {1, 2, 17, 23, 101, 102, 1020, 1170, 1130, 2030, 3010, 3120, 3121, 4030, 10011, 10012, 10013, 10014, 10100, 20000}) {
    ASSERT_TRUE(LoadTalk(id)) << id;
    EXPECT_STREQ(TalkLines[0].Token, "sample") << id;
    EXPECT_STREQ(TalkLines[2].Token, "@p") << id;
    EXPECT_STREQ(TalkLines[3].Token, "@end") << id;
  }
  int portrait = LoadImageFile("data/graphic/talk/sample.bmp", 0);
  EXPECT_NE(portrait, -1);
  DeleteImage(portrait, 0);
  EXPECT_EQ(JoinLines(LoadFailures()), "");
}

// The check itself: a tree with one picture missing shows exactly that file.
TEST(SampleTreeTable, AMissingFileIsALoadFailure) {
  PrepareHeadless();
  ASSERT_EQ(WriteSampleTree(".", false), 0);
  std::filesystem::remove("data/graphic/system/number.bmp");
  ASSERT_EQ(StartPreparedGame(), 0);
  std::vector<std::string> failures = LoadFailures();
  StopHeadlessGame();
  ASSERT_EQ(failures.size(), 1u) << JoinLines(failures);
  EXPECT_NE(failures[0].find("data/graphic/system/number.bmp"), std::string::npos);
}

// Every track of the music table plays, looping from the 500 ms of its loop
// file; the sound effects are short tones of 22,050 Hz.
TEST_P(SampleTreeTest, EveryMusicTrackPlaysWithItsLoopPoint) {
  ASSERT_EQ(StartSampleGame(GetParam()), 0);
  int tracks = 0;
  for (int id = 0; id < BGM_TRACK_COUNT; id++) {
    if (GetBgmName(id) == nullptr) continue;
    ASSERT_EQ(PlayBgm(id, -1, 1.0f), 0) << GetBgmName(id);
    EXPECT_NE(BgmHandle, -1) << GetBgmName(id);
    EXPECT_EQ(BgmLoopStartMs, 500.0) << GetBgmName(id);
    EXPECT_GE(GetSoundLengthMs(BgmHandle), 2900) << GetBgmName(id);
    tracks++;
  }
  StopBgm();
  EXPECT_EQ(tracks, 51);  // 59 ids, 8 of which name no track
  int handle = LoadSoundFile("data/sound/jump.wav", 1);
  ASSERT_NE(handle, -1);
  EXPECT_EQ(GetSoundFrequency(handle), 22050);
  EXPECT_EQ(GetSoundLengthMs(handle), 120);
  DeleteSound(handle, 0);
  EXPECT_EQ(JoinLines(LoadFailures()), "");
}

INSTANTIATE_TEST_SUITE_P(SampleTree, SampleTreeTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                           return std::string(info.param ? "Archives" : "LooseFiles");
                         });

}  // namespace
