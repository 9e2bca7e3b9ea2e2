// Stand-ins for the behaviour families that are not written yet: the parts
// boss, and the three blocks of the final bosses' family
// (the final machine, the last boss, the mirror boss). Each owns exactly its
// type ids: a slot of such a
// type that is still waiting for its set-up (State 0) is freed at once, and
// a slot that something else has already set up is left alone. A map-placed
// object of such a type is therefore placed and freed again on every frame
// its cell lies in the placing window. Replace each with its real family.
#include "boss/final_bosses.h"
#include "enemy/boss_fight.h"
#include "enemy/enemy_dispatch.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"

// A beaten boss handed back by its ending (DeathMode 2 in GamePhase 20):
// in the talk state it lands first and then returns to its ending; in any
// other state the fight simply finishes, so the stage still clears.
static void HandBackBeatenBoss(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (!e.BossFlag || e.DeathMode != 2 || GamePhase != 20) return;
  if (e.State == 411) {
    if (e.Airborne != 0) return;
    GamePhase = 99;
    e.DeathMode = 0;
    return;
  }
  FinishBossFight(slot);
  e.DeathMode = 0;
}

static int StandIn(int slot) {
  if (EnemyTable[slot].State != 0) {
    HandBackBeatenBoss(slot);
    return 0;
  }
  FreeEnemy(slot);
  return -1;
}

int UpdatePartsBoss(int slot, int typeId, int, int) { return IsPartsBossType(typeId) ? StandIn(slot) : 0; }
int UpdateFinalMachine(int slot, int, int, int) { return StandIn(slot); }
int UpdateLastBoss(int slot, int, int, int) { return StandIn(slot); }
int UpdateMirrorBoss(int slot, int, int, int) { return StandIn(slot); }
