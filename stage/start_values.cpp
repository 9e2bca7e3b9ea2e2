// The values a stage start gives back: the slot tables as the program starts
// with them, the player record and the weapons but for what the run carries,
// and the module globals that no reset of a stage sets.
#include "stage/start_values.h"

#include <cstring>

#include "enemy/enemy_slot.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "stage/item.h"
#include "stage/player.h"
#include "stage/run_reset.h"

// Every slot of a table becomes the slot the program starts with. The start
// slot has static storage, so every byte of it is zero (padding included),
// as every byte of the tables is when the program starts.
template <class Slot, int Count> static void RestoreTable(Slot (&table)[Count]) {
  static const Slot start{};
  for (Slot &slot : table) std::memcpy(&slot, &start, sizeof slot);
}

static void RestoreSlotTables() {
  RestoreTable(EnemyTable);
  RestoreTable(PlayerShotTable);
  RestoreTable(EnemyShotTable);
  RestoreTable(HazardTable);
  RestoreTable(EffectTable);
  RestoreTable(ItemTable);
}

// The run carries the lives and tanks from stage to stage (a replay block
// stores them), and the character's constants stay until the character
// changes; everything else of the player starts afresh.
static void RestorePlayerRecord() {
  const PlayerRecordData kept = PlayerRecord;
  PlayerRecord = PlayerRecordAtStart;
  PlayerRecordData &p = PlayerRecord;
  p.Lives = kept.Lives;
  p.Tanks = kept.Tanks;
  p.WalkSpeed = kept.WalkSpeed;
  p.ClimbSpeed = kept.ClimbSpeed;
  p.JumpSpeed = kept.JumpSpeed;
  p.Gravity = kept.Gravity;
  p.WaterGravity = kept.WaterGravity;
  p.MoveSpeed = kept.MoveSpeed;
}

// Energies and ownership are the run's (a replay block stores them); the
// limits, costs and charge frames go back to the weapons' own (play changes
// the familiar weapon's shot limit).
static void RestoreWeaponValues() {
  double energy[WeaponCount];
  uint8_t owned[WeaponCount];
  for (int w = 0; w < WeaponCount; w++) {
    energy[w] = WeaponTable[w].Energy;
    owned[w] = WeaponTable[w].Owned;
  }
  ResetWeaponTable();
  for (int w = 0; w < WeaponCount; w++) {
    WeaponTable[w].Energy = energy[w];
    WeaponTable[w].Owned = owned[w];
  }
}

void RestoreStartValues() {
  RestoreSlotTables();
  RestorePlayerRecord();
  RestoreWeaponValues();
}
