// The boss asset sets: key order and selection, the loaded flags as the only
// guard, the extra voice folder of set 002 and the second character's voice
// files, the voice array shared by 10200 and 10210, shared pictures freed for
// every key that uses them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "boss/boss_assets.h"
#include "frame/character_mode.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "platform/sound.h"
#include "stage/stage_load.h"
#include "support/trace.h"
#include "tools/bmp_writer.h"
#include "tools/sound_fixtures.h"

namespace {

void MakeParent(const std::string &path) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
}

void WriteTone(const std::string &path) {
  MakeParent(path);
  WriteWavFixture(path, 22050, 1, 16, MakeToneSamples(2205, 22050, 440.0, 0.3f, 1));
}

// Voices 002_01-002_31 in data/voice, 002_01 and 002_13_g also in the extra
// folder, 002_02_g in data/voice; the shared boss picture and two 12100 ones.
void WriteAssetFixtures() {
  char name[64];
  for (int n = 1; n <= 31; n++) {
    std::snprintf(name, sizeof name, "data/voice/002_%02d.wav", n);
    WriteTone(name);
  }
  WriteTone("data/extra/voice/002/002_01.wav");
  WriteTone("data/extra/voice/002/002_13_g.wav");
  WriteTone("data/voice/002_02_g.wav");
  MakeParent("data/graphic/enemy/x");
  WriteBmpFile("data/graphic/enemy/e10200.bmp", MakePicture(96, 96, 0xff0000));
  WriteBmpFile("data/graphic/enemy/e12000.bmp", MakePicture(96, 96, 0x00ff00));
}

// The path a voice variable was last loaded from ("" when not registered).
std::string VoicePathOf(const int *variable) {
  std::string path;
  for (const VoiceEntry &v : VoiceRegistry[0])
    if (v.Variable == variable) path = v.Path;
  return path;
}

// 1 when the picture variable holds a registered (scene) picture.
int PictureRegistered(const char *name) {
  const int *variable = StagePicture(name);
  for (int i = 0; i < RegistrySize; i++)
    if (GraphicRegistry[i][SceneScope].Variable == variable) return 1;
  return 0;
}

int KeyIndex(int key) {
  for (int i = 0; i < BossAssetKeyCount; i++)
    if (BossAssetKey[i] == key) return i;
  return -1;
}

int Loaded(int key) { return BossAssetLoaded[KeyIndex(key)]; }

// Every set freed (12600 exists only in CharacterMode 1, 10600 only outside).
void FreeAll() {
  int mode = CharacterMode;
  for (int m : {0, 1}) {
    SwitchCharacterMode(m, CharacterMode);
    LoadBossAssets(-1, 0);
  }
  SwitchCharacterMode(mode, CharacterMode);
}

class BossAssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetTraceFixtureWriter(WriteAssetFixtures);
    ASSERT_GT(StartTraceStage(FlatStage(), 1), 0);
    SetTraceFixtureWriter(nullptr);
    LoadBossAssets(-1, 0);
  }
  void TearDown() override {
    FreeAll();
    SwitchCharacterMode(0, CharacterMode);
    StopTraceStage();
  }
};

TEST_F(BossAssetsTest, KeysInTheirOrder) {
  const int keys[BossAssetKeyCount] = {10200, 10210, 10300, 10400, 10500, 10600, 10700, 10800, 10900, 11000,
                                       11100, 11200, 11300, 11400, 11500, 12000, 12100, 12500, 12600};
  for (int i = 0; i < BossAssetKeyCount; i++) EXPECT_EQ(BossAssetKey[i], keys[i]);
}

TEST_F(BossAssetsTest, SelectionByTypeAndMode) {
  struct Case {
    int Mode;
    int Type;
    int ExpectLoaded[BossAssetKeyCount];
  };
  const Case cases[] = {
      // -1: every key but 12600 (mode 0) or but 10600 (mode 1).
      {0, -1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
      {1, -1, {1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      // -2: the stage-boss keys and 12600 in mode 1.
      {0, -2, {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {1, -2, {1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
      // Its own type only.
      {0, 11300, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
      {0, 10600, {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {1, 10600, {}},
      {0, 12600, {}},
      {1, 12600, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {0, 4242, {}},
  };
  for (const Case &c : cases) {
    SwitchCharacterMode(c.Mode, CharacterMode);
    FreeAll();
    LoadBossAssets(c.Type, 1);
    for (int i = 0; i < BossAssetKeyCount; i++)
      EXPECT_EQ(BossAssetLoaded[i], c.ExpectLoaded[i]) << "mode " << c.Mode << " type " << c.Type << " key "
                                                       << BossAssetKey[i];
  }
}

TEST_F(BossAssetsTest, MinusTwoFreesTheStageBossSetsOnly) {
  for (int mode : {0, 1}) {
    SwitchCharacterMode(mode, CharacterMode);
    LoadBossAssets(-1, 1);
    LoadBossAssets(-2, 0);
    for (int key : {10200, 10210, 10300, 10400, 10500, 10600, 10700, 10800, 10900, 12600})
      EXPECT_EQ(Loaded(key), 0) << key;
    for (int key : {11000, 11100, 11200, 11300, 11400, 11500, 12000, 12100, 12500}) EXPECT_EQ(Loaded(key), 1) << key;
    FreeAll();
  }
}

TEST_F(BossAssetsTest, OtherModesDoNothingAndTheFlagIsTheOnlyGuard) {
  LoadBossAssets(10300, 2);
  LoadBossAssets(10300, -1);
  EXPECT_EQ(Loaded(10300), 0);
  // Its files are missing: the set still counts as loaded and is not retried.
  LoadBossAssets(10300, 1);
  EXPECT_EQ(Loaded(10300), 1);
  EXPECT_EQ(BossVoices003[0], -1);
  WriteTone("data/voice/003_01.wav");
  LoadBossAssets(10300, 1);
  EXPECT_EQ(BossVoices003[0], -1);
  // Freed and loaded again, the file now loads.
  LoadBossAssets(10300, 0);
  LoadBossAssets(10300, 1);
  EXPECT_GE(BossVoices003[0], 0);
}

TEST_F(BossAssetsTest, Set002VoicesComeFromTheExtraFolderFirst) {
  LoadBossAssets(10200, 1);
  EXPECT_EQ(VoicePathOf(&BossVoices002[0]), "data/extra/voice/002/002_01.wav");
  EXPECT_EQ(VoicePathOf(&BossVoices002[1]), "data/voice/002_02.wav");
  EXPECT_EQ(VoicePathOf(&BossVoices002[9]), "data/voice/002_10.wav");
  EXPECT_EQ(VoicePathOf(&BossVoices002[10]), "");
  EXPECT_GE(BossVoices002[0], 0);
  EXPECT_EQ(PictureRegistered("enemy/e10200.bmp"), 1);
  LoadBossAssets(10200, 0);
  EXPECT_EQ(BossVoices002[0], -1);
  EXPECT_EQ(PictureRegistered("enemy/e10200.bmp"), 0);
  // The second character's files.
  ASSERT_EQ(SwitchCharacterMode(1, CharacterMode), 1);
  LoadBossAssets(10200, 1);
  EXPECT_EQ(VoicePathOf(&BossVoices002[1]), "data/voice/002_02_g.wav");
  LoadBossAssets(10210, 1);
  EXPECT_EQ(VoicePathOf(&BossVoices002[2]), "data/extra/voice/002/002_13_g.wav");
  EXPECT_EQ(VoicePathOf(&BossVoices002[3]), "data/voice/002_14_g.wav");  // missing: logged
  EXPECT_EQ(BossVoices002[3], -1);
  EXPECT_EQ(VoicePathOf(&BossVoices002[5]), "data/voice/002_16.wav");
}

TEST_F(BossAssetsTest, TheRematchSetReplacesTheSharedArrayAndFreeingTheFirstReleasesItsEntries) {
  LoadBossAssets(10200, 1);
  LoadBossAssets(10210, 1);
  EXPECT_EQ(VoicePathOf(&BossVoices002[0]), "data/voice/002_11.wav");
  EXPECT_EQ(VoicePathOf(&BossVoices002[20]), "data/voice/002_31.wav");
  LoadBossAssets(10200, 0);
  EXPECT_EQ(Loaded(10210), 1);
  for (int i = 0; i <= 9; i++) EXPECT_EQ(BossVoices002[i], -1) << i;
  for (int i = 10; i <= 20; i++) EXPECT_GE(BossVoices002[i], 0) << i;
  // The shared picture went with it.
  EXPECT_EQ(PictureRegistered("enemy/e10200.bmp"), 0);
}

TEST_F(BossAssetsTest, FreeingOneKeyFreesSharedPicturesForAll) {
  LoadBossAssets(12100, 1);
  LoadBossAssets(12500, 1);
  EXPECT_EQ(PictureRegistered("enemy/e12000.bmp"), 1);
  LoadBossAssets(12100, 0);
  EXPECT_EQ(Loaded(12500), 1);
  EXPECT_EQ(PictureRegistered("enemy/e12000.bmp"), 0);
}

TEST_F(BossAssetsTest, VoicesAreFoundByTheNumberInTheirFileName) {
  LoadBossAssets(11300, 1);
  LoadBossAssets(12100, 1);
  LoadBossAssets(12500, 1);
  struct Case {
    int key, file;
    const char *path;
  } cases[] = {
      {11300, 1, "data/voice/dezev_01.wav"},  {11300, 20, "data/voice/dezev_20.wav"},
      {12100, 1, "data/voice/ruze_01.wav"},   {12100, 11, "data/voice/ruze_11.wav"},
      {12500, 12, "data/voice/ruze_12.wav"},  {12500, 46, "data/voice/ruze_46.wav"},
      {12500, 9, "data/voice/ruze_09.wav"},   {12100, 30, "data/voice/ruze_30.wav"},
      {12500, 5, "data/voice/ruze_05.wav"},
  };
  for (const Case &c : cases) {
    int *voice = BossVoiceOfFile(c.key, c.file);
    ASSERT_NE(voice, nullptr) << c.key << " " << c.file;
    EXPECT_EQ(VoicePathOf(voice), c.path) << c.key << " " << c.file;
  }
  // dezev_21 goes over dezev_20 when it is reloaded; file 31 of the double
  // is its 30th entry.
  EXPECT_EQ(BossVoiceOfFile(11300, 21), &BossVoicesDezev[19]);
  EXPECT_EQ(BossVoiceOfFile(12600, 31), &BossVoices001[29]);
  EXPECT_EQ(BossVoiceOfFile(12600, 13), &BossVoices001[12]);
  for (Case c : {Case{11300, 0, ""}, Case{11300, 22, ""}, Case{12500, 47, ""}, Case{12600, 30, ""}, Case{4, 1, ""}})
    EXPECT_EQ(BossVoiceOfFile(c.key, c.file), nullptr) << c.key << " " << c.file;
}

// The scene registry slots that hold the variable: effects and voices.
int EffectSlotsOf(const int *variable) {
  int slots = 0;
  for (const SoundEffectEntry &entry : SoundEffectRegistry[SceneScope]) slots += entry.Variable == variable;
  return slots;
}
int VoiceSlotsOf(const int *variable) {
  int slots = 0;
  for (const VoiceEntry &entry : VoiceRegistry[SceneScope]) slots += entry.Variable == variable;
  return slots;
}

// Sets that share a sound file load it into one variable, one after another:
// each load frees the sound that the variable held, so the sweep at the end
// of the stage leaves nothing of them loaded however often a game plays the
// stage again, and the variable has one registry slot.
TEST_F(BossAssetsTest, ASharedSoundLoadedAgainFreesTheSoundItHeld) {
  WriteTone("data/sound/s004.wav");
  char name[64];
  for (const char *set : {"004", "005", "007"})
    for (int n = 1; n <= 26; n++) {
      std::snprintf(name, sizeof name, "data/voice/%s_%02d.wav", set, n);
      WriteTone(name);
    }
  for (int n = 1; n <= 46; n++) {
    std::snprintf(name, sizeof name, "data/voice/ruze_%02d.wav", n);
    WriteTone(name);
  }
  UnloadStageResources();
  int resident = GetLoadedSoundCountForTests();
  for (int cycle = 0; cycle < 10; cycle++) {
    for (int key : {10400, 10500, 10700}) LoadBossAssets(key, 1);
    EXPECT_NE(*StageSound("s004.wav"), -1) << cycle;
    EXPECT_EQ(EffectSlotsOf(StageSound("s004.wav")), 1) << cycle;
    UnloadStageResources();
    EXPECT_EQ(GetLoadedSoundCountForTests(), resident) << cycle;
  }
  // Voice 9 of the 12100 set, loaded again by 12500.
  LoadBossAssets(12100, 1);
  LoadBossAssets(12500, 1);
  EXPECT_NE(BossVoicesRuze[8], -1);
  EXPECT_EQ(VoiceSlotsOf(&BossVoicesRuze[8]), 1);
  UnloadStageResources();
  EXPECT_EQ(GetLoadedSoundCountForTests(), resident);
}

// Every set at once, more than any stage loads, takes one scene slot per
// variable: 39 effects (s004, hurry, sha and lightning shared), and 279
// voices, 287 for the second character (the double's 30 for 10600's 22): the
// tables of 300 take them, and the scene sweep empties them again.
TEST_F(BossAssetsTest, EverySetAtOnceTakesOneSceneSlotPerVariable) {
  struct Case {
    int mode, effects, voices;
  } cases[] = {{0, 39, 279}, {1, 39, 287}};
  for (const Case &c : cases) {
    SwitchCharacterMode(c.mode, CharacterMode);
    UnloadStageResources();
    LoadBossAssets(-1, 1);
    int effects = 0, voices = 0;
    for (const SoundEffectEntry &entry : SoundEffectRegistry[SceneScope]) effects += entry.Variable != nullptr;
    for (const VoiceEntry &entry : VoiceRegistry[SceneScope]) voices += entry.Variable != nullptr;
    EXPECT_EQ(effects, c.effects) << c.mode;
    EXPECT_EQ(voices, c.voices) << c.mode;
    UnloadStageResources();
    effects = voices = 0;
    for (const SoundEffectEntry &entry : SoundEffectRegistry[SceneScope]) effects += entry.Variable != nullptr;
    for (const VoiceEntry &entry : VoiceRegistry[SceneScope]) voices += entry.Variable != nullptr;
    EXPECT_EQ(effects + voices, 0) << c.mode;
  }
}

// A registered scene picture's path ("" when the variable holds none).
static std::string PicturePathOf(const char *name) {
  const int *variable = StagePicture(name);
  for (int i = 0; i < RegistrySize; i++)
    if (GraphicRegistry[i][SceneScope].Variable == variable) return GraphicRegistry[i][SceneScope].Path;
  return "";
}

TEST_F(BossAssetsTest, TheLastBossSparkReplacesTheStageSparkInItsVariable) {
  EXPECT_EQ(StagePicture("effect/ruze_erec_spark.bmp"), StagePicture("effect/erec_spark.bmp"));
  LoadBossAssets(12500, 1);
  EXPECT_EQ(PicturePathOf("effect/erec_spark.bmp"), "data/graphic/effect/ruze_erec_spark.bmp");
}

}  // namespace
