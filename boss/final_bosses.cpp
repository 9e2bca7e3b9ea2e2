// The final bosses' family function: the slot's type picks the block, in the
// order figure, curtain, first stage, emitter, second stage, arm, the four
// attached pieces, then the last boss's three types and the mirror boss's
// three. Only the mirror boss's blocks ever remove their slot (-1).
#include "boss/final_bosses.h"
#include "enemy/enemy_dispatch.h"
#include "enemy/enemy_slot.h"

static const int FinalMachineTypes[] = {12100, 12200, 12110, 12111, 12120, 12130, 12140, 12150, 12160, 12170};

int UpdateFinalBosses(int slot, int, int shakeX, int shakeY) {
  int type = EnemyTable[slot].TypeId;
  for (int machineType : FinalMachineTypes)
    if (type == machineType) return UpdateFinalMachine(slot, type, shakeX, shakeY);
  if (type == 12500 || type == 12510 || type == 12520) return UpdateLastBoss(slot, type, shakeX, shakeY);
  if (type == 12600 || type == 12610 || type == 12620) return UpdateMirrorBoss(slot, type, shakeX, shakeY);
  return 0;
}
