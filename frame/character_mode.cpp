// The character switch: pictures and sounds of the chosen character are
// loaded into the same resident handle variables that the normal character
// uses, the player's voice set is reloaded in place, and the movement and
// drop constants are set.
#include "frame/character_mode.h"

#include <cstdio>

#include "frame/registry.h"
#include "frame/sound.h"
#include "stage/player.h"

// Set to 1 or 2 by the enter functions and back to 0 by SwitchCharacterMode before any leave step
// runs.
int CharacterMode = 0;

// These start values equal what SetCharacterConstants(0) writes, so modes 0 and 2 need no change
// at start-up.
int BaseMoveSpeed = 6;
int SlideLength = 21;
int SlideTimerCutA = 3;
int SlideTimerCutB = 2;
int SlideTimerCutC = 5;
int PoseDropOffset = 4;
int EnemyDropPercent = 25;
int DropThresholds[4] = {32, 10, 32, 20};

// -1 marks a handle as not loaded; UnloadResident writes -1 back after freeing.
int GfxDudiri = -1, GfxGslash = -1, GfxChargeSlash = -1, GfxGdirt = -1;
int GfxGw[6] = {-1, -1, -1, -1, -1, -1};
int SoundSwing = -1, SoundSwingCharge = -1, SoundSwingChargeS = -1, SoundDash = -1, SoundGjump = -1;
int GfxPlayerRedided = -1, GfxExtraWeaponGauge = -1;

// The voice files of PlayerVoices by index for the second (row 0) and the
// extra character (row 1); 0 keeps the normal character's file.
static const int ModeVoiceFiles[2][30] = {
    {622, 623, 624, 0,   611, 612, 625, 626, 627, 615, 614, 616, 628, 629, 630,
     631, 632, 633, 634, 619, 620, 621, 635, 636, 637, 638, 639, 640, 641, 0},
    {231, 231, 231, 231, 231, 218, 225, 226, 227, 206, 207, 208, 205, 228, 206,
     207, 208, 229, 220, 221, 222, 223, 224, 229, 230, 211, 212, 217, 202, 201},
};

// Paired by index with the path table in EnterSecondCharacter: pictures[i] is loaded into
// SecondCharacterPictures[i], so both lists must keep the same order.
static int *const SecondCharacterPictures[10] = {&GfxDudiri, &GfxGslash, &GfxChargeSlash, &GfxGdirt, &GfxGw[0],
                                                 &GfxGw[1],  &GfxGw[2],  &GfxGw[3],        &GfxGw[4], &GfxGw[5]};
static int *const SecondCharacterSounds[5] = {&SoundSwing, &SoundSwingCharge, &SoundSwingChargeS, &SoundDash,
                                              &SoundGjump};

// The code is split into two zero-padded parts: 623 gives "data/voice/006_23.wav" and 101 gives
// "data/voice/001_01.wav".
static void ReloadVoiceFile(int index, int code) {
  char path[64];
  std::snprintf(path, sizeof path, "data/voice/%03d_%02d.wav", code / 100, code % 100);
  ReloadSound(path, &PlayerVoices[index]);
}

// Voice index i of the normal character is code 101 + i, so index 0 reloads 001_01 and index 29
// reloads 001_30.
static void ReloadNormalVoice(int index) { ReloadVoiceFile(index, 100 + index + 1); }

// Only mode 1 gets the second character's values; every other mode, including 2, gets the normal
// ones. The player's speeds and gravities are reset in each case.
void SetCharacterConstants(int mode) {
  bool second = mode == 1;
  BaseMoveSpeed = second ? 7 : 6;
  SlideLength = second ? 31 : 21;
  SlideTimerCutA = 3;
  SlideTimerCutB = 2;
  SlideTimerCutC = second ? 3 : 5;
  PoseDropOffset = second ? 8 : 4;
  EnemyDropPercent = second ? 15 : 25;
  static const int normal[4] = {32, 10, 32, 20};
  static const int secondDrops[4] = {70, 30, 0, 0};
  for (int i = 0; i < 4; i++) DropThresholds[i] = second ? secondDrops[i] : normal[i];
  // Copied after BaseMoveSpeed is set, so the player's speed follows the new mode at once.
  PlayerRecord.MoveSpeed = BaseMoveSpeed;
  PlayerRecord.JumpSpeed = 12;
  PlayerRecord.Gravity = 0.65;
  PlayerRecord.WaterGravity = 0.23;
}

// A freed variable keeps no number: it reads as never loaded.
static void UnloadResident(int *variable) {
  UnloadGraphic(variable);
  *variable = -1;
}

// The second character's own handles are released under ResidentScope, where they were loaded, and
// the shared bar, gauge, 1up and sounds are reloaded under SceneScope.
static void LeaveSecondCharacter() {
  RegistryScope = ResidentScope;
  for (int *picture : SecondCharacterPictures) UnloadResident(picture);
  for (int *sound : SecondCharacterSounds) ReleaseSoundEffect(sound);
  RegistryScope = SceneScope;
  LoadGraphic("data/graphic/system/bar.bmp", &GfxBar);
  LoadGraphic("data/graphic/system/gauge.bmp", &GfxGauge);
  LoadGraphic("data/graphic/system/item_1up.bmp", &GfxItem1up);
  ReloadSound("data/sound/jumpend.wav", &SoundJumpEnd);
  ReloadSound("data/sound/break.wav", &SoundBreak);
  // Indices 3 and 29 are skipped because row 0 of ModeVoiceFiles holds 0 there, so those voices
  // were never replaced.
  for (int i = 0; i <= 28; i++) {
    if (i != 3) ReloadNormalVoice(i);
  }
}

static void LeaveExtraCharacter() {
  RegistryScope = ResidentScope;
  UnloadResident(&GfxPlayerRedided);
  UnloadResident(&GfxExtraWeaponGauge);
  RegistryScope = SceneScope;
  LoadGraphic("data/graphic/system/bar.bmp", &GfxBar);
  LoadGraphic("data/graphic/system/item_1up.bmp", &GfxItem1up);
  LoadGraphic("data/graphic/system/gauge.bmp", &GfxGauge);
  // Row 1 of ModeVoiceFiles has no 0 entry, so all 30 voices were replaced and all are reloaded.
  for (int i = 0; i < 30; i++) ReloadNormalVoice(i);
}

static void LoadModeVoices(int mode) {
  for (int i = 0; i < 30; i++) {
    // Mode 1 reads row 0 and mode 2 reads row 1, so only 1 or 2 may be passed.
    int code = ModeVoiceFiles[mode - 1][i];
    if (code != 0) ReloadVoiceFile(i, code);
  }
}

static void EnterSecondCharacter() {
  static const char *const pictures[10] = {
      "data/graphic/player/dudiri.bmp", "data/graphic/effect/gslash.bmp", "data/graphic/effect/charge_slash.bmp",
      "data/graphic/effect/gdirt.bmp",  "data/graphic/shot/gw00.bmp",     "data/graphic/shot/gw01.bmp",
      "data/graphic/shot/gw02.bmp",     "data/graphic/shot/gw03.bmp",     "data/graphic/shot/gw04.bmp",
      "data/graphic/shot/gw05.bmp"};
  CharacterMode = 1;
  RegistryScope = ResidentScope;
  for (int i = 0; i < 10; i++) LoadGraphic(pictures[i], SecondCharacterPictures[i]);
  for (int *sound : SecondCharacterSounds) LoadPlainSound(sound);
  RegistryScope = SceneScope;
  LoadGraphic("data/graphic/system/bar_g.bmp", &GfxBar);
  LoadGraphic("data/graphic/system/gauge_g.bmp", &GfxGauge);
  LoadGraphic("data/graphic/system/item_1up_g.bmp", &GfxItem1up);
  ReloadSound("data/sound/gend.wav", &SoundJumpEnd);
  ReloadSound("data/sound/slash_hit.wav", &SoundBreak);
  LoadModeVoices(1);
  SetCharacterConstants(1);
}

static void EnterExtraCharacter() {
  CharacterMode = 2;
  RegistryScope = ResidentScope;
  LoadGraphic("data/extra/ex_redided/f_graphic/player/player_redided.bmp", &GfxPlayerRedided);
  LoadGraphic("data/extra/ex_redided/f_graphic/system/weapon_gauge.bmp", &GfxExtraWeaponGauge);
  RegistryScope = SceneScope;
  LoadGraphic("data/extra/ex_redided/f_graphic/system/bar.bmp", &GfxBar);
  LoadGraphic("data/extra/ex_redided/f_graphic/system/item_1up.bmp", &GfxItem1up);
  LoadGraphic("data/extra/ex_redided/f_graphic/system/gauge.bmp", &GfxGauge);
  LoadModeVoices(2);
  // The extra character changes pictures and voices only; its constants stay the normal ones.
  SetCharacterConstants(0);
}

// Leaving runs first: 0 constants, then that mode's unload. For example, 1 to 2 restores the
// normal voices except 3 and 29, then row 1 overwrites all 30 and 2 is returned. Switching to 0
// leaves only and returns 0.
int SwitchCharacterMode(int newMode, int currentMode) {
  if (newMode == currentMode) return -1;
  if (currentMode != 0) {
    CharacterMode = 0;
    SetCharacterConstants(0);
    if (currentMode == 1) LeaveSecondCharacter();
    if (currentMode == 2) LeaveExtraCharacter();
  }
  if (newMode == 1) EnterSecondCharacter();
  else if (newMode == 2) EnterExtraCharacter();
  return CharacterMode;
}
