// Reaction tables, multipliers and their presets.
#include "enemy/damage_reactions.h"

#include "enemy/enemy_slot.h"
#include "frame/character_mode.h"

static bool IsValidSlot(int slot) { return slot >= 0 && slot < EnemyTableSize; }

float GetShotMultiplier(int slot, int kind) {
  const EnemySlot &e = EnemyTable[slot];
  int digit = kind % 10;
  if (kind == 99 || digit == 0) return e.Multipliers[0];
  if (kind == 11) return e.Multipliers[9];
  if (digit >= 1 && digit <= 8) return e.Multipliers[digit];
  return 1.0f;
}

int CalcShotDamage(int shotDamage, int reaction, float multiplier) {
  // An int times a float is a single-precision product; some boss fights
  // depend on this rounding, so it is kept here and nowhere else.
  float product = (float)(shotDamage - reaction) * multiplier;
  return (int)product;
}

static void FillTable(int32_t *table, const int d[9], int k11) {
  for (int kind = 0; kind < 200; kind++) {
    int digit = kind % 10;
    if (kind == 11) table[kind] = k11;
    else if (kind == 99) table[kind] = d[0];
    else if (digit <= 8) table[kind] = d[digit];
  }
}

void FillReactionTableA(int slot, int d0, int d1, int d2, int d3, int d4, int d5, int d6, int d7, int d8, int k11) {
  if (!IsValidSlot(slot)) return;
  const int d[9] = {d0, d1, d2, d3, d4, d5, d6, d7, d8};
  FillTable(EnemyTable[slot].ReactionsA, d, k11);
}

void FillReactionTableB(int slot, int d0, int d1, int d2, int d3, int d4, int d5, int d6, int d7, int d8, int k11) {
  if (!IsValidSlot(slot)) return;
  const int d[9] = {d0, d1, d2, d3, d4, d5, d6, d7, d8};
  FillTable(EnemyTable[slot].ReactionsB, d, k11);
}

void SetEnemyReactionDigit(int slot, int digit, int value) {
  if (!IsValidSlot(slot)) return;
  EnemySlot &e = EnemyTable[slot];
  for (int kind = 0; kind < 200; kind++) {
    if (kind == 11) continue;
    if (kind % 10 == digit || (digit == 0 && kind == 99)) e.ReactionsA[kind] = value;
  }
}

void SetShotMultipliers(int slot, float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7,
                        float m8, float m9) {
  if (!IsValidSlot(slot)) return;
  float *m = EnemyTable[slot].Multipliers;
  m[0] = m0; m[1] = m1; m[2] = m2; m[3] = m3; m[4] = m4;
  m[5] = m5; m[6] = m6; m[7] = m7; m[8] = m8; m[9] = m9;
}

void SetMultiplierPreset(int slot, int preset) {
  switch (preset) {
    case 0: SetShotMultipliers(slot, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1); break;
    case 1:
    case 2: SetShotMultipliers(slot, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1); break;
    case 4: SetShotMultipliers(slot, 1, 0.1f, 0.2f, 0.5f, 0.2f, 1, 1, 1, 1, 0.5f); break;
    case 5: SetShotMultipliers(slot, 1, 0.1f, 0.2f, 0.5f, 0.1f, 0.5f, 1, 0.2f, 1, 0.5f); break;
    case 6: SetShotMultipliers(slot, 1, 0.1f, 0.2f, 0.5f, 0.1f, 0.2f, 1, 0.2f, 0.5f, 0.4f); break;
    case 7: SetShotMultipliers(slot, 1, 0.1f, 0.2f, 0.5f, 1, 1, 1, 1, 1, 1); break;
    default: break;
  }
}

static void SetAll(int32_t *table, int value) {
  for (int kind = 0; kind < 200; kind++) table[kind] = value;
}

static void SetBossMultiplierBase(int slot) {
  SetShotMultipliers(slot, 1, 0.1f, 0.2f, 0.3f, 0.2f, 0.2f, 1, 0.2f, 0.2f, 0.2f);
}

// Table A preset 3: the boss set, then the changes of the slot's type.
static void SetBossReactions(int slot) {
  EnemySlot &e = EnemyTable[slot];
  float *m = e.Multipliers;
  int32_t *a = e.ReactionsA;
  FillReactionTableA(slot, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  a[100] = 1;
  SetBossMultiplierBase(slot);
  int type = e.TypeId;
  if (type == 10200) {
    m[2] = 0.4f; a[100] = 0;
  } else if (type == 10210) {
    FillReactionTableA(slot, 0, 0, 0, 0, 1000, 1000, 0, 0, 0, 0);
    m[2] = 0.4f; a[100] = 0;
  } else if (type == 10300) {
    m[2] = 0.4f; m[3] = 0.4f; m[4] = 0.6f; m[7] = 0.1f;
  } else if (type == 10400) {
    m[3] = 0.8f; m[8] = 1.2f; m[4] = 0.1f; m[2] = 0.1f;
  } else if (type == 10500) {
    m[4] = 1.5f; m[7] = 0.6f;
  } else if (type == 10600) {
    m[5] = 0.4f; m[3] = 1.2f; m[2] = 0.1f; m[7] = 0.1f;
  } else if (type == 10700) {
    m[6] = 3.0f; m[5] = 1.5f; a[105] = -2; m[7] = 0.1f;
    SetEnemyReactionDigit(slot, 4, 1000);
  } else if (type == 10800) {
    a[100] = 0; m[7] = 0.4f; m[1] = 0.3f; m[2] = 0.1f;
  } else if (type == 10900) {
    m[8] = 0.8f; m[2] = 0.75f; m[4] = 0.1f;
  } else if (type == 11200) {
    m[3] = 0.4f; m[4] = 0.1f; m[7] = 0.1f; m[5] = 0.01f;
    if (e.PinchReached) {
      a[105] = -400;
    } else {
      SetEnemyReactionDigit(slot, 5, -405);
      for (int kind = 8; kind <= 98; kind += 10) a[kind] = -1000;
    }
  } else if (type == 11300) {
    m[2] = 0.1f; a[103] = -2; m[7] = 0.1f; m[8] = 0.4f;
    m[3] = e.PinchReached ? 0.4f : 0.8f;
  } else if (type >= 11410 && type <= 11419) {
    a[100] = 0; m[1] = 0; m[2] = 0; m[3] = 0; m[5] = 0; m[4] = 0.1f; m[7] = 0.2f; m[8] = 1.0f; m[9] = 0.2f;
  } else if (type == 11500) {
    m[7] = 0.6f; a[100] = 0;
    SetEnemyReactionDigit(slot, 4, 1000);
    m[1] = 0.15f;
  } else if (type == 12500) {
    a[104] = -30; m[1] = 0.1f; a[134] = -5; m[2] = 0.1f; m[4] = 0.1f; m[5] = 0.1f; m[7] = 0.1f; m[3] = 0.3f;
    m[9] = 0.3f; m[8] = 0.2f;
    if (CharacterMode == 1) m[0] = e.PinchReached ? 0.6f : 0.8f;
  } else if (type == 12600) {
    m[0] = 1.7f;
  }
}

void SetEnemyReactions(int slot, int preset) {
  if (!IsValidSlot(slot)) return;
  EnemySlot &e = EnemyTable[slot];
  switch (preset) {
    case 0: SetAll(e.ReactionsA, 1000); break;
    case 1: SetAll(e.ReactionsA, -1000); break;
    case 2: SetAll(e.ReactionsA, 0); break;
    case 3: SetBossReactions(slot); break;
    case 4:
      FillReactionTableA(slot, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
      SetMultiplierPreset(slot, 4);
      break;
    case 5: {
      int v = CharacterMode == 1 ? 3 : 1000;
      FillReactionTableA(slot, v, 1000, 1000, 0, 1000, 0, 0, 0, 1000, 0);
      SetMultiplierPreset(slot, 5);
      break;
    }
    case 6: FillReactionTableA(slot, 1000, 1000, 1000, -1000, 1000, -1000, 1000, -1000, -1000, 0); break;
    case 7:
      FillReactionTableA(slot, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
      SetMultiplierPreset(slot, 7);
      break;
    case 8:
      FillReactionTableA(slot, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0);
      SetMultiplierPreset(slot, 4);
      break;
    case 9:
      FillReactionTableA(slot, -2, -2, -2, -2, -2, -2, -2, -2, -2, 0);
      SetMultiplierPreset(slot, 4);
      break;
    case 10: SetAll(e.ReactionsA, 2000); break;
    case 11:
      FillReactionTableA(slot, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
      if (e.TypeId == 540 || e.TypeId == 550) SetEnemyReactionDigit(slot, 7, 1000);
      SetMultiplierPreset(slot, 4);
      break;
    case 12:
      FillReactionTableA(slot, 1000, 1000, 1000, 0, 1000, 0, 0, 0, 1000, 0);
      if (e.TypeId == 550) {
        SetEnemyReactionDigit(slot, 2, 0);
        SetEnemyReactionDigit(slot, 3, 1000);
        SetEnemyReactionDigit(slot, 5, 1000);
        SetEnemyReactionDigit(slot, 7, 1000);
        if (CharacterMode == 1) FillReactionTableA(slot, 3, 1000, 1000, 0, 1000, 0, 0, 0, 1000, 0);
      }
      SetMultiplierPreset(slot, 5);
      break;
    default: break;
  }
}

// Table B preset 3: all 0 and the boss multipliers, then by type.
static void SetBossReactionsB(int slot) {
  EnemySlot &e = EnemyTable[slot];
  float *m = e.Multipliers;
  FillReactionTableB(slot, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  SetBossMultiplierBase(slot);
  switch (e.TypeId) {
    case 11000: m[6] = 2; m[3] = 1.5f; m[7] = 0.1f; break;
    case 11100: m[1] = 0.3f; m[4] = 0.1f; break;
    case 12110: e.ReactionsB[100] = 0; m[4] = 0.3f; m[1] = 0.15f; m[7] = 0.1f; break;
    case 12120:
      m[2] = 0.8f; e.ReactionsB[100] = 0; m[3] = 0; m[5] = 0; m[4] = 0.1f; m[6] = 3; m[7] = 0; m[8] = 0;
      break;
    default: break;
  }
}

void SetEnemyReactionsB(int slot, int preset) {
  if (!IsValidSlot(slot)) return;
  EnemySlot &e = EnemyTable[slot];
  switch (preset) {
    case 0: SetAll(e.ReactionsB, 1000); break;
    case 1: SetAll(e.ReactionsB, -1000); break;
    case 2: SetAll(e.ReactionsB, 0); break;
    case 3: SetBossReactionsB(slot); break;
    case 4:
      FillReactionTableB(slot, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
      SetMultiplierPreset(slot, 4);
      break;
    case 5:
      FillReactionTableB(slot, 1000, 1000, 1000, 1000, 1000, 0, 0, 0, 1000, 0);
      SetMultiplierPreset(slot, 5);
      break;
    case 6:
      FillReactionTableB(slot, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
      SetMultiplierPreset(slot, 6);
      break;
    default: break;
  }
}
