// The character switch: which files fill the player's voices, which
// pictures and sounds enter and leave the resident tables, the constants of
// each character, and a switch between two other characters passing through
// the normal one.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "frame/character_mode.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "platform/sound.h"
#include "stage/player.h"
#include "support/headless.h"
#include "tools/bmp_writer.h"
#include "tools/sound_fixtures.h"

namespace {

// Every voice file is written with a frame count that names it: 001_05 has
// 105 frames, 006_22 has 622, 002_31 has 231.
void WriteVoice(int folder, int number) {
  // The path is "data/voice/", a three-digit folder and a two-digit number, so folder 6 and number
  // 22 give "data/voice/006_22.wav", well inside the 64 bytes.
  char path[64];
  std::snprintf(path, sizeof path, "data/voice/%03d_%02d.wav", folder, number);
  // The sample count folder * 100 + number is what GetSoundFrameCountForTests reads back from a
  // loaded handle, so each slot can be traced to the file it was filled from.
  WriteWavFixture(path, 22050, 1, 16, MakeLevelSamples(folder * 100 + number, 0.1f));
}

int VoiceCode(int index) {
  int frames = GetSoundFrameCountForTests(PlayerVoices[index]);
  // An empty slot (-1) gives -1 so the expectations can tell it from any file; otherwise the frame
  // count is returned, for example 622 for 006_22.
  return PlayerVoices[index] == -1 ? -1 : frames;
}

bool InResidentPictures(int *variable) {
  // Rows are compared by the address of the handle variable in the resident column, so a match
  // means the variable is registered, whatever handle it holds.
  for (int i = 0; i < RegistrySize; i++)
    if (GraphicRegistry[i][ResidentScope].Variable == variable) return true;
  return false;
}

bool InResidentSounds(int *variable) {
  // Only table 1 of SoundEffectRegistry is searched, the one these tests treat as resident;
  // entries match by variable address.
  for (const SoundEffectEntry &entry : SoundEffectRegistry[1])
    if (entry.Variable == variable) return true;
  return false;
}

class CharacterModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The files must be written before StartPreparedGame, because the game loads from them at
    // start: right after start, slot 0 already holds 001_01 (101).
    PrepareHeadless();
    std::filesystem::create_directories("data/voice");
    std::filesystem::create_directories("data/sound");
    // Folder 1 gives the normal character's thirty voices, while folder 6 (11 to 41) and folder 2
    // (1 to 31) cover every file the other two characters' tables name.
    for (int n = 1; n <= 30; n++) WriteVoice(1, n);
    for (int n = 11; n <= 41; n++) WriteVoice(6, n);
    for (int n = 1; n <= 31; n++) WriteVoice(2, n);
    WriteBmpFile("data/graphic/player/dudiri.bmp", MakePicture(96, 96, 0xFF0000));
    // Only shot picture gw03 is written, so GfxGw[0] has no file and stays -1 after the switch.
    WriteBmpFile("data/graphic/shot/gw03.bmp", MakePicture(8, 8, 0x00FF00));
    WriteBmpFile("data/graphic/system/bar.bmp", MakePicture(16, 8, 0x0000FF));
    WriteBmpFile("data/graphic/system/bar_g.bmp", MakePicture(24, 8, 0x0000FF));
    WriteWavFixture("data/sound/dash.wav", 22050, 1, 16, MakeLevelSamples(50, 0.1f));
    // Asserting here stops the test before any switch if the game cannot start.
    ASSERT_EQ(StartPreparedGame(), 0);
  }
  void TearDown() override {
    // Each test ends on the normal character, so the next SetUp starts from mode 0; if the mode is
    // already 0 the call returns -1 and changes nothing.
    SwitchCharacterMode(0, CharacterMode);
    StopHeadlessGame();
  }
};

TEST_F(CharacterModeTest, EqualModesDoNothingAndReturnMinusOne) {
  ASSERT_EQ(CharacterMode, 0);
  EXPECT_EQ(VoiceCode(0), 101);
  EXPECT_EQ(SwitchCharacterMode(0, 0), -1);
  ASSERT_EQ(SwitchCharacterMode(1, 0), 1);
  int voice0 = PlayerVoices[0];
  int dudiri = GfxDudiri;
  // Comparing handles by value shows that a switch to the current mode reloads nothing.
  EXPECT_EQ(SwitchCharacterMode(1, 1), -1);
  EXPECT_EQ(CharacterMode, 1);
  EXPECT_EQ(PlayerVoices[0], voice0);
  EXPECT_EQ(GfxDudiri, dudiri);
}

TEST_F(CharacterModeTest, TheSecondCharacterComesWithItsVoicesAssetsAndConstantsAndLeavesNothingBehind) {
  // Slots 3 and 29 hold 001_04 and 001_30 in both characters' tables, and their handles are
  // expected to survive both switches unchanged.
  int kept3 = PlayerVoices[3], kept29 = PlayerVoices[29];
  ASSERT_EQ(SwitchCharacterMode(1, CharacterMode), 1);
  // Each entry is the frame count of the file expected in that slot: 622 is 006_22, 104 is 001_04.
  const int second[30] = {622, 623, 624, 104, 611, 612, 625, 626, 627, 615, 614, 616, 628, 629, 630,
                          631, 632, 633, 634, 619, 620, 621, 635, 636, 637, 638, 639, 640, 641, 130};
  for (int i = 0; i < 30; i++) EXPECT_EQ(VoiceCode(i), second[i]) << i;
  EXPECT_EQ(PlayerVoices[3], kept3);
  EXPECT_EQ(PlayerVoices[29], kept29);
  EXPECT_NE(GfxDudiri, -1);
  EXPECT_NE(GfxGw[3], -1);
  EXPECT_EQ(GfxGw[0], -1);  // a missing file leaves -1 and the switch goes on
  EXPECT_NE(SoundDash, -1);
  // Registration is by address, so GfxGw[0] is listed even though its file was missing.
  for (int *p : {&GfxDudiri, &GfxGslash, &GfxChargeSlash, &GfxGdirt, &GfxGw[0], &GfxGw[5]})
    EXPECT_TRUE(InResidentPictures(p));
  for (int *s : {&SoundSwing, &SoundSwingCharge, &SoundSwingChargeS, &SoundDash, &SoundGjump})
    EXPECT_TRUE(InResidentSounds(s));
  EXPECT_EQ(PlayerRecord.MoveSpeed, 7);
  EXPECT_EQ(BaseMoveSpeed, 7);
  EXPECT_EQ(SlideLength, 31);
  EXPECT_EQ(SlideTimerCutC, 3);
  EXPECT_EQ(PoseDropOffset, 8);
  EXPECT_EQ(EnemyDropPercent, 15);
  EXPECT_EQ(DropThresholds[0], 70);
  EXPECT_EQ(DropThresholds[1], 30);
  EXPECT_EQ(DropThresholds[2], 0);
  EXPECT_EQ(DropThresholds[3], 0);

  // Returning to the normal character releases the second one's handles to -1 and takes every one
  // of its pictures and sounds off the resident tables.
  ASSERT_EQ(SwitchCharacterMode(0, CharacterMode), 0);
  for (int i = 0; i < 30; i++) EXPECT_EQ(VoiceCode(i), 101 + i) << i;
  EXPECT_EQ(PlayerVoices[3], kept3);
  EXPECT_EQ(PlayerVoices[29], kept29);
  EXPECT_EQ(GfxDudiri, -1);
  EXPECT_EQ(SoundDash, -1);
  for (int *p : {&GfxDudiri, &GfxGslash, &GfxChargeSlash, &GfxGdirt, &GfxGw[0], &GfxGw[5]})
    EXPECT_FALSE(InResidentPictures(p));
  for (int *s : {&SoundSwing, &SoundSwingCharge, &SoundSwingChargeS, &SoundDash, &SoundGjump})
    EXPECT_FALSE(InResidentSounds(s));
  // The normal constants are checked more widely here, including jump speed and both gravities.
  EXPECT_EQ(PlayerRecord.MoveSpeed, 6);
  EXPECT_EQ(SlideLength, 21);
  EXPECT_EQ(SlideTimerCutA, 3);
  EXPECT_EQ(SlideTimerCutB, 2);
  EXPECT_EQ(SlideTimerCutC, 5);
  EXPECT_EQ(PoseDropOffset, 4);
  EXPECT_EQ(EnemyDropPercent, 25);
  EXPECT_EQ(DropThresholds[0], 32);
  EXPECT_EQ(DropThresholds[3], 20);
  EXPECT_EQ(PlayerRecord.JumpSpeed, 12);
  EXPECT_EQ(PlayerRecord.Gravity, 0.65);
  EXPECT_EQ(PlayerRecord.WaterGravity, 0.23);
}

TEST_F(CharacterModeTest, FromTheSecondToTheExtraCharacterPassesThroughTheNormalOne) {
  ASSERT_EQ(SwitchCharacterMode(1, CharacterMode), 1);
  // The second character's dash sound and picture are gone, so the switch from 1 to 2 went through
  // the normal character.
  ASSERT_EQ(SwitchCharacterMode(2, CharacterMode), 2);
  EXPECT_EQ(CharacterMode, 2);
  EXPECT_EQ(GfxDudiri, -1);
  EXPECT_FALSE(InResidentSounds(&SoundDash));
  // Several slots share a file: 231 fills slots 0 to 4, and 206, 207 and 208 each appear twice.
  const int extra[30] = {231, 231, 231, 231, 231, 218, 225, 226, 227, 206, 207, 208, 205, 228, 206,
                         207, 208, 229, 220, 221, 222, 223, 224, 229, 230, 211, 212, 217, 202, 201};
  for (int i = 0; i < 30; i++) EXPECT_EQ(VoiceCode(i), extra[i]) << i;
  // five handles of the same file
  for (int i = 1; i < 5; i++) EXPECT_NE(PlayerVoices[i], PlayerVoices[0]);
  EXPECT_TRUE(InResidentPictures(&GfxPlayerRedided));
  EXPECT_TRUE(InResidentPictures(&GfxExtraWeaponGauge));
  // The extra character keeps the normal character's movement constants.
  EXPECT_EQ(PlayerRecord.MoveSpeed, 6);
  EXPECT_EQ(SlideLength, 21);
  EXPECT_EQ(PoseDropOffset, 4);

  ASSERT_EQ(SwitchCharacterMode(0, CharacterMode), 0);
  for (int i = 0; i < 30; i++) EXPECT_EQ(VoiceCode(i), 101 + i) << i;
  EXPECT_FALSE(InResidentPictures(&GfxPlayerRedided));
  EXPECT_EQ(GfxPlayerRedided, -1);
  // CharacterMode is already 0 here, yet the call returns 0 rather than -1.
  EXPECT_EQ(SwitchCharacterMode(5, 0), 0);  // an unknown mode gives the normal character
}

}  // namespace
