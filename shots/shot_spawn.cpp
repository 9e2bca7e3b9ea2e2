// Enemy-shot slot allocation.
#include "shots/shot_spawn.h"

#include "shots/shot_slot.h"

int SpawnShot(int owner, int kind, int x, int y, int direction, int group) {
  for (int i = 0; i < EnemyShotTableSize; i++) {
    ShotSlot &s = EnemyShotTable[i];
    if (s.FreeFlag != 1) continue;
    s.Kind = kind;
    s.X = x;
    s.Y = y;
    s.Direction = direction;
    // Timer and Phase start at 0, so the shot's next update runs its set-up frame.
    s.Timer = 0;
    s.FreeFlag = 0;
    s.Owner = owner;
    s.Phase = 0;
    // UpdateGroup is written after ResetShot(i), so whatever that call leaves there is replaced by
    // group.
    ResetShot(i);
    s.UpdateGroup = group;
    return i;
  }
  return -1;
}
