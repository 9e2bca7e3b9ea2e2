// Shared by the music and sound tests: puts every piece of sound state back
// to its start-up value and switches the mixer to manual mixing, so that a
// test decides exactly how much audio is played.
#pragma once
#include "frame/music.h"
#include "frame/pacing.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "platform/sound.h"
#include "stage/player.h"

inline void ResetSoundStateForTests() {
  SetSoundManualMixForTests(1);
  for (auto &table : SoundEffectRegistry)
    for (SoundEffectEntry &entry : table) entry = SoundEffectEntry{nullptr, 1.0f, 0, {}};
  for (auto &table : VoiceRegistry)
    for (VoiceEntry &entry : table) entry = VoiceEntry{nullptr, 0, {}};
  for (SoundFadeRecord &slot : SoundFadeSlot) slot = SoundFadeRecord{1, 0, 0, 0};
  DeleteAllSounds();
  MixSoundForTests(0, nullptr);
  SetSoundLoadMode(0);
  for (int group : {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 20, 30, 40}) {
    int count;
    int *variables = GetVoiceGroupVariables(group, &count);
    for (int i = 0; i < count; ++i) variables[i] = -1;
  }
  BgmHandle = -1;
  BgmVolumeFactor = 1.0f;
  BgmPlayType = SOUND_PLAY_LOOP;
  BgmPaused = 0;
  BgmLoopStartMs = 0;
  for (float &master : MasterVolumes) master = 1.0f;
  FastForwardFlag = 0;
  RegistryScope = SceneScope;
  PlayerRecord.PlayingVoiceSlot = -1;
  PlayerRecord.BossVoiceHold = 0;
}
