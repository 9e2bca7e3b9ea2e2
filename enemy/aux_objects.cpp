// The auxiliary-object family: scene pieces that live in enemy slots. The
// blocks are tested in the family's order, each on its own type ids; a block
// that removes its slot returns -1 at once.
#include "enemy/background_props.h"
#include "enemy/enemy_dispatch.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"

// The winged mount and its rider, overlay, collapsing blocks and edge
// shooters, the countdown and its closing blocks and the entrance robot are
// not written yet: a slot of theirs waiting for its set-up is freed.
static int LaterAuxObject(int slot) {
  if (EnemyTable[slot].State != 0) return 0;
  FreeEnemy(slot);
  return -1;
}

int UpdateAuxObjects(int slot, int typeId, int, int) {
  switch (typeId) {
    case 2000: case 2001: case 2010: case 2020: case 2050: case 2060: return LaterAuxObject(slot);
    case 5070: case 5080: return UpdateEventLight(slot);
    case 6000: return UpdateFloatingEye(slot);
    case 6020: return UpdateEyePupil(slot);
    case 6030: return UpdateEyeWhite(slot);
    case 6100: case 6110: case 6200: return LaterAuxObject(slot);
    default: break;
  }
  if (typeId >= 4990 && typeId <= 5059) return UpdateBackgroundLight(slot);
  if (typeId >= 5060 && typeId <= 5063) return UpdateCandle(slot);
  if (typeId >= 6300 && typeId <= 6319) return UpdateStarProp(slot);
  return 0;
}
