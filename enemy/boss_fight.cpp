// Boss fight control.
#include "enemy/boss_fight.h"

#include "enemy/enemy_slot.h"

// One unsigned comparison: -1 and every other negative value wrap above 199.
int IsBossPresent() { return (unsigned)BossSlotIndex < (unsigned)EnemyTableSize ? 1 : 0; }
