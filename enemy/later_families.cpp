// Stand-ins for the behaviour families (and the later stage enemies) that are
// not written yet. Each owns exactly its family's type ids: a slot of such a
// type that is still waiting for its set-up (State 0) is freed at once, and
// a slot that something else has already set up is left alone. A map-placed
// object of such a type is therefore placed and freed again on every frame
// its cell lies in the placing window. Replace each with its real family.
#include "enemy/enemy_dispatch.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"

static int StandIn(int slot) {
  if (EnemyTable[slot].State != 0) return 0;
  FreeEnemy(slot);
  return -1;
}

// Stage enemies, types 300 to 550 (500 too), 3100, 3600, 5100 and 5110.
int UpdateLaterStageEnemies(int slot, int, int, int) { return StandIn(slot); }


int UpdateMidBosses(int slot, int typeId, int, int) { return IsMidBossType(typeId) ? StandIn(slot) : 0; }
int UpdateStageBosses(int slot, int typeId, int, int) { return IsStageBossType(typeId) ? StandIn(slot) : 0; }
int UpdateFortressBosses(int slot, int typeId, int, int) { return IsFortressBossType(typeId) ? StandIn(slot) : 0; }
int UpdateIceBoss(int slot, int typeId, int, int) { return IsIceBossType(typeId) ? StandIn(slot) : 0; }
int UpdatePartsBoss(int slot, int typeId, int, int) { return IsPartsBossType(typeId) ? StandIn(slot) : 0; }
int UpdateFinalBosses(int slot, int typeId, int, int) { return IsFinalBossType(typeId) ? StandIn(slot) : 0; }
int UpdateStageGimmicks(int slot, int typeId, int, int) { return IsStageGimmickType(typeId) ? StandIn(slot) : 0; }
int UpdateAuxObjects(int slot, int typeId, int, int) { return IsAuxObjectType(typeId) ? StandIn(slot) : 0; }
