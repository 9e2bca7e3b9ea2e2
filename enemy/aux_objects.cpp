// The auxiliary-object family: scene pieces that live in enemy slots. The
// blocks are tested in the family's order, each on its own type ids; a block
// that removes its slot returns -1 at once.
#include "enemy/aux_objects.h"
#include "enemy/background_props.h"
#include "enemy/enemy_dispatch.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"

int SceneCounter = 0;

int UpdateAuxObjects(int slot, int typeId, int, int) {
  switch (typeId) {
    case 2000: return UpdateWingedMount(slot);
    case 2001: return UpdateMountOverlay(slot);
    case 2010: return UpdateMountRider(slot);
    case 2020: return UpdateCollapsingBlock(slot);
    case 2050: case 2060: return UpdateEdgeShooter(slot);
    case 5070: case 5080: return UpdateEventLight(slot);
    case 6000: return UpdateFloatingEye(slot);
    case 6020: return UpdateEyePupil(slot);
    case 6030: return UpdateEyeWhite(slot);
    case 6100: return UpdateCountdown(slot);
    case 6110: return UpdateClosingBlock(slot);
    case 6200: return UpdateEntranceRobot(slot);
    default: break;
  }
  if (typeId >= 4990 && typeId <= 5059) return UpdateBackgroundLight(slot);
  if (typeId >= 5060 && typeId <= 5063) return UpdateCandle(slot);
  if (typeId >= 6300 && typeId <= 6319) return UpdateStarProp(slot);
  return 0;
}
