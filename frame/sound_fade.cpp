// Sound fades: up to twenty sounds (or the music, handle -1) moving their
// volume factor toward a target by a rate per frame.
#include "frame/music.h"
#include "frame/sound.h"

// Moves the volume factor of up to twenty playing effects, or of the music under handle -1, a
// fixed step per frame toward a target. StartSoundFade and its wrappers claim a slot.
// StepSoundFades, called once per frame, advances each claimed slot through the music calls or the
// guarded effect-volume calls. A slot is freed once its sound is no longer playing or
// CancelSoundFade frees it. Every slot starts free, so nothing fades until a start.
SoundFadeRecord SoundFadeSlot[SOUND_FADE_SLOTS] = {
    {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0},
    {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0},
    {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0},
    {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0},
};

int StartSoundFade(float target, float rate, int handle) {
  if (target < 0) target = 0;
  if (target > 1.0f) target = 1.0f;
  // A zero rate would never move the factor, so it is refused with -1.
  if (rate == 0) return -1;
  // The first slot that is free or already carries this handle is taken; -1 when all twenty are
  // busy with other handles.
  for (SoundFadeRecord &slot : SoundFadeSlot) {
    if (slot.Finished == 0 && slot.Handle != handle) continue;
    slot.Rate = rate;
    slot.Handle = handle;
    slot.Target = target;
    slot.Finished = 0;
    return 0;
  }
  return -1;
}

int FadeInSound(int handle, float rate) { return StartSoundFade(1.0f, rate, handle); }

int FadeOutSound(int handle, float rate) { return StartSoundFade(0.0f, rate, handle); }

int StartEffectFade(float target, float rate, const int *variable) {
  if (variable == nullptr) return -1;
  NoteEffectVariableUse(variable);
  if (*variable == -1) return -1;
  return StartSoundFade(target, rate, *variable);
}

int FadeOutEffect(const int *variable, float rate) { return StartEffectFade(0.0f, rate, variable); }

int CancelSoundFade(int handle) {
  for (SoundFadeRecord &slot : SoundFadeSlot) {
    // Only the first slot carrying the handle is freed; -1 when none does.
    if (slot.Handle != handle) continue;
    slot.Finished = 1;
    return 0;
  }
  return -1;
}

static void StepMusicFade(SoundFadeRecord &slot) {
  if (!IsBgmPlaying()) {
    slot.Finished = 1;
    return;
  }
  float current = BgmVolumeFactor;
  float target = slot.Target;
  // Reaching the target does not free the slot. On later frames the target is not above the
  // factor, so the down branch subtracts the rate and sets the target back. This holds the volume
  // there until the sound stops or the fade is cancelled.
  if (target > current) {
    float factor = AddBgmVolume(slot.Rate);
    if (target <= factor) SetBgmVolume(target);
    return;
  }
  float factor = AddBgmVolume(-slot.Rate);
  if (target >= factor) SetBgmVolume(target);
  if (factor <= 0) StopBgm();
}

static void StepEffectFade(SoundFadeRecord &slot) {
  int handle = slot.Handle;
  if (!IsSoundPlayingNow(handle)) {
    slot.Finished = 1;
    return;
  }
  float current = GetSoundEffectVolume(handle);
  float target = slot.Target;
  if (target > current) {
    float factor = AddSoundEffectVolumeGuarded(handle, slot.Rate);
    if (target <= factor) SetSoundEffectVolumeGuarded(handle, target);
    return;
  }
  float factor = AddSoundEffectVolumeGuarded(handle, -slot.Rate);
  if (target >= factor) SetSoundEffectVolumeGuarded(handle, target);
  // Only a fall to zero stops the sound. From factor 1 at rate 0.05 that takes about twenty
  // frames; the step after it finds the sound silent and frees the slot.
  if (factor <= 0) StopSound(handle);
}

void StepSoundFades() {
  for (SoundFadeRecord &slot : SoundFadeSlot) {
    if (slot.Finished != 0) continue;
    if (slot.Handle == -1) StepMusicFade(slot);
    else StepEffectFade(slot);
  }
}
