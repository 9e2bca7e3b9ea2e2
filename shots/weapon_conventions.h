// The small conventions every player-shot behaviour shares: removal, sounds
// at the player, at the shot and centred, the player's voices (silent in
// the weapon demo), the hush, the shot's centre and counting live kinds.
#pragma once
#include "frame/sound.h"
#include "shots/shot_slot.h"
#include "stage/player.h"

inline int RemovePlayerShot(int slot) {
  PlayerShotTable[slot].FreeFlag = 2;
  return -1;
}

inline void PlaySoundAtPlayer(int *sound) { PlaySoundAtEnemy(sound, -1, -1.0f, -1); }
inline void PlaySoundAtShot(int *sound, int slot) { PlaySoundAtPlayerShot(sound, slot, -1.0f, -1); }
inline void PlaySoundCentred(int *sound) { PlaySoundEffect(sound, -1.0f, -1); }

// Player voice n (1-based), not in the weapon demo.
inline void PlayPlayerVoice(int n) {
  if (PlayerRecord.WeaponDemo == 1) return;
  PlayVoice(&PlayerVoices[n - 1], -1.0f, -1);
}

// Stops the player's voices 15 to 17.
inline void HushPlayerVoices() {
  for (int n = 15; n <= 17; n++) StopSound(PlayerVoices[n - 1], -1);
}

inline int PlayerShotCentreX(int slot) { return PlayerShotTable[slot].X + PlayerShotTable[slot].Width / 2; }
inline int PlayerShotCentreY(int slot) { return PlayerShotTable[slot].Y + PlayerShotTable[slot].Height / 2; }

inline int CountLivePlayerShots(int kind) {
  int n = 0;
  for (const ShotSlot &s : PlayerShotTable) {
    if (s.FreeFlag == 0 && s.Kind == kind) n++;
  }
  return n;
}
