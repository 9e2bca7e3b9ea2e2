#include "enemy/enemy_library.h"

#include "enemy/enemy_slot.h"
#include "stage/geometry.h"

void AnimateEnemyLoop(int slot, int frames, int ticks, int base) {
  EnemySlot &e = EnemyTable[slot];
  e.Frame = base + CalcLoopFrame(frames, ticks, e.StateTimer);
}

void SetEnemyPose(int slot, int pose, int frame) {
  EnemySlot &e = EnemyTable[slot];
  e.Pose = pose;
  e.Frame = frame;
}
