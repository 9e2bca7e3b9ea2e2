// The settings file: volume percent rule, the defaults image, short and
// missing files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frame/config.h"
#include "frame/sound.h"
#include "support/headless.h"
#include "whole_file.h"

namespace {

// Writes the value as four little-endian bytes, low byte first; the unsigned cast keeps negative
// values' bits, and 0x800 gives 00 08 00 00.
void AppendInt32(std::vector<unsigned char> *bytes, int32_t value) {
  for (int i = 0; i < 4; i++) bytes->push_back(static_cast<unsigned char>(static_cast<uint32_t>(value) >> (8 * i)));
}

// Every test runs in a fresh folder of its own, with the default settings.
class ConfigFile : public ::testing::Test {
 protected:
  // mkdtemp fills in the XXXXXX in place. Moving into the new folder makes the relative
  // "config.dat" land there, and restoring defaults keeps other tests' settings out.
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    char pattern[] = "/tmp/hvt_config_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    std::filesystem::current_path(folder_);
    RestoreDefaultSettings();
  }
  void TearDown() override {
    // The old working directory comes back before the folder is removed, and the defaults are
    // restored again for tests that come later.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
    RestoreDefaultSettings();
  }
  std::filesystem::path previous_, folder_;
};

TEST(ConfigVolume, PercentFollowsTheRoundingRuleInDoublePrecision) {
  struct Case { float volume; int32_t percent; };
  // 0.994f gives 99 and 0.996f gives 100, so percents round to the nearest whole number rather
  // than truncating.
  const Case cases[] = {
      {0.0f, 0}, {1.0f, 100}, {0.57f, 57}, {0.58f, 58}, {0.29f, 29}, {0.01f, 1}, {0.994f, 99}, {0.996f, 100},
      // The float nearest 0.005 lies just below it, so it rounds down.
      {0.005f, 0}, {0.0051f, 1},
  };
  for (const Case &c : cases) EXPECT_EQ(VolumeToPercent(c.volume), c.percent) << c.volume;
}

TEST(ConfigVolume, EveryPercentSurvivesTheRoundTrip) {
  for (int32_t percent = 0; percent <= 100; percent++) {
    // All 101 whole percents map to a volume and back unchanged.
    EXPECT_EQ(VolumeToPercent(PercentToVolume(percent)), percent);
  }
  EXPECT_FLOAT_EQ(PercentToVolume(57), 0.57f);
}

TEST(ConfigVolume, HotkeyStepsSaveAsWholePercents) {
  float volume = 0.0f;
  // A hundred steps of +0.01f, clamped at 1.0, must save as 1, 2, ... 100 even though the float
  // sum drifts from exact hundredths.
  for (int32_t step = 1; step <= 100; step++) {
    volume += 0.01f;
    if (volume > 1.0f) volume = 1.0f;
    EXPECT_EQ(VolumeToPercent(volume), step);
  }
  for (int32_t step = 99; step >= 0; step--) {
    // The same check going down, clamped at 0.0, from 99 to 0.
    volume -= 0.01f;
    if (volume < 0.0f) volume = 0.0f;
    EXPECT_EQ(VolumeToPercent(volume), step);
  }
}

TEST_F(ConfigFile, MissingFileIsWrittenWithTheDefaultsByteForByte) {
  LoadConfig();
  std::vector<unsigned char> expected;
  // 32 four-byte fields; with eight spaces and a zero for the name, 32 * 4 + 9 = 137 bytes.
  const int32_t head[] = {0, 2, 1, 0, 0, 0, 0, 100, 100, 100, 100, 0,
                          203, 205, 200, 208, 44, 45, 28, 57, 30, 31, 44, 45,
                          0x10, 0x20, 0x800, 0x400, 0x100, 0x200, 0x10, 0x20};
  for (int32_t value : head) AppendInt32(&expected, value);
  for (int i = 0; i < 8; i++) expected.push_back(' ');
  expected.push_back(0);
  ASSERT_EQ(expected.size(), 137u);
  EXPECT_EQ(ReadWholeFile("config.dat"), expected);
}

TEST_F(ConfigFile, SavedSettingsLoadBackUnchanged) {
  FullScreen = 1;
  VsyncMode = 1;
  ShowFps = 1;
  MasterVolumes[0] = 0.57f;
  MasterVolumes[1] = 0.0f;
  MasterVolumes[2] = 0.33f;
  WindowScalePercent = 250;
  DrawFrequency = 2;
  KeyConfig.KeyCodes[11] = 211;
  KeyConfig.PadMasks[7] = 0x4000;
  // Nine bytes copy the eight characters and their terminator.
  std::memcpy(ReplayPlayerName, "HALVERT ", 9);
  SaveConfig();
  std::vector<unsigned char> saved = ReadWholeFile("config.dat");
  ASSERT_EQ(saved.size(), 137u);
  EXPECT_EQ(saved[28], 57);  // BGM volume percent
  // The name takes the last nine bytes, starting at 128 = 32 * 4.
  EXPECT_EQ(std::memcmp(&saved[128], "HALVERT ", 9), 0);

  // Defaults are restored first, so every value checked below can only come from the file.
  RestoreDefaultSettings();
  LoadConfig();
  EXPECT_EQ(FullScreen, 1);
  EXPECT_EQ(VsyncMode, 1);
  EXPECT_EQ(ShowFps, 1);
  EXPECT_FLOAT_EQ(MasterVolumes[0], 0.57f);
  EXPECT_FLOAT_EQ(MasterVolumes[1], 0.0f);
  EXPECT_FLOAT_EQ(MasterVolumes[2], 0.33f);
  EXPECT_EQ(WindowScalePercent, 250);
  EXPECT_EQ(DrawFrequency, 2);
  EXPECT_EQ(KeyConfig.KeyCodes[11], 211);
  EXPECT_EQ(KeyConfig.PadMasks[7], 0x4000);
  EXPECT_STREQ(ReplayPlayerName, "HALVERT ");
  // Loading a file that matches the settings leaves it unchanged, byte for byte.
  EXPECT_EQ(ReadWholeFile("config.dat"), saved);
}

TEST_F(ConfigFile, ShortFileSuppliesOnlyTheFieldsItHoldsWhole) {
  // Seven whole fields and half of the BGM volume.
  std::vector<unsigned char> bytes;
  // Seven fields fill bytes 0 to 27; the two bytes that follow are only half of the field at 28.
  const int32_t fields[] = {1, 1, 0, 1, 1, 1, 1};
  for (int32_t value : fields) AppendInt32(&bytes, value);
  bytes.push_back(20);
  bytes.push_back(0);
  WriteWholeFile("config.dat", bytes);
  // A non-default value here shows that the cut field leaves the volume alone rather than
  // resetting it.
  MasterVolumes[0] = 0.5f;

  LoadConfig();
  EXPECT_EQ(FullScreen, 1);
  EXPECT_EQ(VsyncMode, 1);
  EXPECT_EQ(UseDirectInput, 0);
  EXPECT_EQ(RunInBackground, 1);
  EXPECT_EQ(Use16BitColour, 1);
  EXPECT_EQ(WindowResizable, 1);
  EXPECT_EQ(ShowFps, 1);
  EXPECT_FLOAT_EQ(MasterVolumes[0], 0.5f);  // its field is cut short
  EXPECT_FLOAT_EQ(MasterVolumes[1], 1.0f);
  EXPECT_EQ(WindowScalePercent, 100);
  EXPECT_EQ(KeyConfig.KeyCodes[0], 203);
  EXPECT_STREQ(ReplayPlayerName, "        ");
  EXPECT_EQ(ReadWholeFile("config.dat"), bytes);  // the file is never rewritten on reading
}

TEST_F(ConfigFile, EmptyFileChangesNothingAndStaysEmpty) {
  // An empty file is not treated as missing: the defaults are kept and nothing is written.
  WriteWholeFile("config.dat", {});
  LoadConfig();
  EXPECT_EQ(VsyncMode, 2);
  EXPECT_FLOAT_EQ(MasterVolumes[2], 1.0f);
  EXPECT_TRUE(ReadWholeFile("config.dat").empty());
}

TEST_F(ConfigFile, NameIsTakenOnlyWhenItIsEightCharacters) {
  struct Case { const char name[9]; const char *expected; };
  const Case cases[] = {
      {{'A', 'B', 'C', 0, 0, 0, 0, 0, 0}, "        "},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0}, "        "},
      {{'R', 'U', 'N', 'N', 'E', 'R', '0', '1', 0}, "RUNNER01"},
      // No terminator where it belongs: not a name of eight characters.
      {{'T', 'O', 'O', 'L', 'O', 'N', 'G', '!', '!'}, "        "},
  };
  // Each case starts from a freshly saved file with a blank name, so only the nine name bytes
  // differ.
  for (const Case &c : cases) {
    std::memcpy(ReplayPlayerName, "        ", 9);
    SaveConfig();
    std::vector<unsigned char> bytes = ReadWholeFile("config.dat");
    std::memcpy(&bytes[128], c.name, 9);
    WriteWholeFile("config.dat", bytes);
    LoadConfig();
    EXPECT_STREQ(ReplayPlayerName, c.expected);
  }
}

TEST_F(ConfigFile, ValuesOutOfRangeAreKeptAsTheyAre) {
  // None of these values is clamped on saving or loading.
  DrawFrequency = 5;
  WindowScalePercent = 0;
  MasterVolumes[0] = 1.5f;
  SaveConfig();
  RestoreDefaultSettings();
  LoadConfig();
  EXPECT_EQ(DrawFrequency, 5);
  EXPECT_EQ(WindowScalePercent, 0);
  EXPECT_FLOAT_EQ(MasterVolumes[0], 1.5f);
}

TEST_F(ConfigFile, UnwritableFileIsIgnoredSilently) {
  std::filesystem::create_directory("config.dat");  // a folder where the file should be
  // Neither call fails the test when "config.dat" is a folder, and loading leaves the default
  // VsyncMode of 2.
  SaveConfig();
  LoadConfig();
  EXPECT_TRUE(std::filesystem::is_directory("config.dat"));
  EXPECT_EQ(VsyncMode, 2);
}

}  // namespace
