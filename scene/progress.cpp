/*
 * Packs owned weapons and three story flags into one int and unpacks them. Weapon w uses bit w -
 * 1, so weapon 11 sits at 0x400, just below StoryMode.
 */
#include "scene/progress.h"

#include "scene/talk.h"
#include "stage/player.h"

uint8_t OpeningStageFlag = 0;
uint8_t CastleFlag = 0;

int PackProgressFlags() {
  int progress = 0;
  for (int w = 1; w <= 11; w++) {
    if (WeaponTable[w].Owned) progress |= 1 << (w - 1);
  }
  if (StoryMode) progress |= 0x800;
  if (OpeningStageFlag) progress |= 0x1000;
  if (CastleFlag) progress |= 0x2000;
  return progress;
}

void UnpackProgressFlags(int progress) {
  // Every weapon and flag is overwritten, so any bit that is absent clears it.
  for (int w = 1; w <= 11; w++) WeaponTable[w].Owned = (progress >> (w - 1)) & 1;
  StoryMode = (progress & 0x800) ? 1 : 0;
  OpeningStageFlag = (progress & 0x1000) ? 1 : 0;
  CastleFlag = (progress & 0x2000) ? 1 : 0;
}
