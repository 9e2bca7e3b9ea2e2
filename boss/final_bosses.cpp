// The final bosses' family function: the slot's type picks the block, in the
// order final machine, last boss, mirror boss.
#include "boss/final_bosses.h"
#include "enemy/enemy_dispatch.h"
#include "enemy/enemy_slot.h"

int UpdateFinalBosses(int slot, int, int shakeX, int shakeY) {
  int type = EnemyTable[slot].TypeId;
  if (type == 12100 || type == 12200 || (type >= 12110 && type <= 12170))
    return UpdateFinalMachine(slot, type, shakeX, shakeY);
  if (type >= 12500 && type <= 12520) return UpdateLastBoss(slot, type, shakeX, shakeY);
  if (type >= 12600 && type <= 12620) return UpdateMirrorBoss(slot, type, shakeX, shakeY);
  return 0;
}
