// Reaction tables, multipliers and their presets.
#include "enemy/damage_reactions.h"

#include "enemy/enemy_slot.h"
#include "frame/character_mode.h"

static bool IsValidSlot(int slot) { return slot >= 0 && slot < EnemyTableSize; }

float GetShotMultiplier(int slot, int kind) {
  const EnemySlot &e = EnemyTable[slot];
  int digit = kind % 10;
  // Kind 99 ends in 9, so it is matched before the digit test, and kind 11 is matched before digit
  // 1: kind 23 reads entry 3, kind 11 entry 9, kind 19 gets 1.0.
  if (kind == 99 || digit == 0) return e.Multipliers[0];
  if (kind == 11) return e.Multipliers[9];
  if (digit >= 1 && digit <= 8) return e.Multipliers[digit];
  return 1.0f;
}

int CalcShotDamage(int shotDamage, int reaction, float multiplier) {
  // An int times a float is a single-precision product; some boss fights
  // depend on this rounding, so it is kept here and nowhere else.
  float product = (float)(shotDamage - reaction) * multiplier;
  // The cast truncates toward zero: damage 7, reaction 0 and multiplier 0.5 give 3.5 and return 3,
  // while -3.5 would return -3.
  return (int)product;
}

static void FillTable(int32_t *table, const int d[9], int k11) {
  // Covers kinds 0 to 199; kinds ending in 9 other than 99 keep their old value, and kind 11 takes
  // k11 instead of the digit-1 value, so kind 45 gets d[5] and kind 11 gets k11.
  for (int kind = 0; kind < 200; kind++) {
    int digit = kind % 10;
    if (kind == 11) table[kind] = k11;
    else if (kind == 99) table[kind] = d[0];
    else if (digit <= 8) table[kind] = d[digit];
  }
}

void FillReactionTableA(int slot, const ReactionFill &fill) {
  if (!IsValidSlot(slot)) return;
  const int d[9] = {fill.D0, fill.D1, fill.D2, fill.D3, fill.D4, fill.D5, fill.D6, fill.D7, fill.D8};
  FillTable(EnemyTable[slot].ReactionsA, d, fill.K11);
}

void FillReactionTableB(int slot, const ReactionFill &fill) {
  if (!IsValidSlot(slot)) return;
  const int d[9] = {fill.D0, fill.D1, fill.D2, fill.D3, fill.D4, fill.D5, fill.D6, fill.D7, fill.D8};
  FillTable(EnemyTable[slot].ReactionsB, d, fill.K11);
}

void SetEnemyReactionDigit(int slot, int digit, int value) {
  if (!IsValidSlot(slot)) return;
  EnemySlot &e = EnemyTable[slot];
  // Kind 11 always keeps its value, and digit 0 also covers kind 99; digit 4 sets kinds 4, 14 and
  // so on up to 194, twenty entries.
  for (int kind = 0; kind < 200; kind++) {
    if (kind == 11) continue;
    if (kind % 10 == digit || (digit == 0 && kind == 99)) e.ReactionsA[kind] = value;
  }
}

void SetShotMultipliers(int slot, const ShotMultiplierSet &set) {
  if (!IsValidSlot(slot)) return;
  float *m = EnemyTable[slot].Multipliers;
  m[0] = set.M0; m[1] = set.M1; m[2] = set.M2; m[3] = set.M3; m[4] = set.M4;
  m[5] = set.M5; m[6] = set.M6; m[7] = set.M7; m[8] = set.M8; m[9] = set.M9;
}

void SetMultiplierPreset(int slot, int preset) {
  switch (preset) {
    case 0:
      // Preset 0 zeroes M0 to M8 but leaves M9 at 1, so kind 11 keeps full weight.
      SetShotMultipliers(slot, {.M0 = 0, .M1 = 0, .M2 = 0, .M3 = 0, .M4 = 0, .M5 = 0, .M6 = 0, .M7 = 0, .M8 = 0});
      break;
    case 1:
    case 2: SetShotMultipliers(slot, {}); break;  // every multiplier 1
    case 4: SetShotMultipliers(slot, {.M1 = 0.1f, .M2 = 0.2f, .M3 = 0.5f, .M4 = 0.2f, .M9 = 0.5f}); break;
    case 5:
      SetShotMultipliers(slot, {.M1 = 0.1f, .M2 = 0.2f, .M3 = 0.5f, .M4 = 0.1f, .M5 = 0.5f, .M7 = 0.2f, .M9 = 0.5f});
      break;
    case 6:
      SetShotMultipliers(slot, {.M1 = 0.1f, .M2 = 0.2f, .M3 = 0.5f, .M4 = 0.1f, .M5 = 0.2f, .M7 = 0.2f, .M8 = 0.5f,
                                .M9 = 0.4f});
      break;
    case 7: SetShotMultipliers(slot, {.M1 = 0.1f, .M2 = 0.2f, .M3 = 0.5f}); break;
    // Preset 3 and any unlisted preset leave the multipliers as they are.
    default: break;
  }
}

static void SetAll(int32_t *table, int value) {
  // Unlike the fills, this sets every kind, the ones ending in 9 included.
  for (int kind = 0; kind < 200; kind++) table[kind] = value;
}

static void SetBossMultiplierBase(int slot) {
  // The kinds ending in 0 and 6 keep multiplier 1 in this base.
  SetShotMultipliers(slot, {.M1 = 0.1f, .M2 = 0.2f, .M3 = 0.3f, .M4 = 0.2f, .M5 = 0.2f, .M7 = 0.2f, .M8 = 0.2f,
                            .M9 = 0.2f});
}

// Table A preset 3: the boss set, then the changes of the slot's type.
static void SetBossReactions(int slot) {
  EnemySlot &e = EnemyTable[slot];
  float *m = e.Multipliers;
  int32_t *a = e.ReactionsA;
  // Order matters: the table is zeroed, kind 100 set to 1 and the base multipliers laid down
  // before any type overrides them.
  FillReactionTableA(slot, {});
  a[100] = 1;
  SetBossMultiplierBase(slot);
  int type = e.TypeId;
  if (type == 10200) {
    m[2] = 0.4f; a[100] = 0;
  } else if (type == 10210) {
    // This refill zeroes kind 100 again.
    FillReactionTableA(slot, {.D4 = 1000, .D5 = 1000});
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
    // Digit 4 does not touch kind 105, so it keeps the -2 set just above.
    SetEnemyReactionDigit(slot, 4, 1000);
  } else if (type == 10800) {
    a[100] = 0; m[7] = 0.4f; m[1] = 0.3f; m[2] = 0.1f;
  } else if (type == 10900) {
    m[8] = 0.8f; m[2] = 0.75f; m[4] = 0.1f;
  } else if (type == 11200) {
    m[3] = 0.4f; m[4] = 0.1f; m[7] = 0.1f; m[5] = 0.01f;
    // PinchReached is read when the preset is applied, so the switch shows only when preset 3 is
    // applied again; before the pinch the digit-5 kinds get -405 and kinds 8, 18 up to 98 get
    // -1000, while 108 to 198 keep 0; after it only kind 105 differs from the zeroed table.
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
    // In CharacterMode 1 the kind-0 weight also follows the pinch: 0.8 before, 0.6 after.
    if (CharacterMode == 1) m[0] = e.PinchReached ? 0.6f : 0.8f;
  } else if (type == 12600) {
    m[0] = 1.7f;
  }
}

void SetEnemyReactions(int slot, int preset) {
  if (!IsValidSlot(slot)) return;
  EnemySlot &e = EnemyTable[slot];
  switch (preset) {
    // Presets 0, 1, 2 and 10 set all 200 kinds.
    case 0: SetAll(e.ReactionsA, 1000); break;
    case 1: SetAll(e.ReactionsA, -1000); break;
    case 2: SetAll(e.ReactionsA, 0); break;
    case 3: SetBossReactions(slot); break;
    case 4:
      FillReactionTableA(slot, {});
      SetMultiplierPreset(slot, 4);
      break;
    case 5: {
      int v = CharacterMode == 1 ? 3 : 1000;
      // Kinds ending in 0 get 3 in CharacterMode 1 and 1000 otherwise.
      FillReactionTableA(slot, {.D0 = v, .D1 = 1000, .D2 = 1000, .D4 = 1000, .D8 = 1000});
      SetMultiplierPreset(slot, 5);
      break;
    }
    case 6:
      FillReactionTableA(slot, {.D0 = 1000, .D1 = 1000, .D2 = 1000, .D3 = -1000, .D4 = 1000, .D5 = -1000, .D6 = 1000,
                                .D7 = -1000, .D8 = -1000});
      break;
    case 7:
      FillReactionTableA(slot, {});
      SetMultiplierPreset(slot, 7);
      break;
    case 8:
      FillReactionTableA(slot, {.D0 = -1, .D1 = -1, .D2 = -1, .D3 = -1, .D4 = -1, .D5 = -1, .D6 = -1, .D7 = -1,
                                .D8 = -1});
      // Presets 8 and 9 differ only in the value, -1 or -2, and both leave kind 11 at 0.
      SetMultiplierPreset(slot, 4);
      break;
    case 9:
      FillReactionTableA(slot, {.D0 = -2, .D1 = -2, .D2 = -2, .D3 = -2, .D4 = -2, .D5 = -2, .D6 = -2, .D7 = -2,
                                .D8 = -2});
      SetMultiplierPreset(slot, 4);
      break;
    case 10: SetAll(e.ReactionsA, 2000); break;
    case 11:
      FillReactionTableA(slot, {});
      // Types 540 and 550 also get 1000 on every digit-7 kind except 11.
      if (e.TypeId == 540 || e.TypeId == 550) SetEnemyReactionDigit(slot, 7, 1000);
      SetMultiplierPreset(slot, 4);
      break;
    case 12:
      FillReactionTableA(slot, {.D0 = 1000, .D1 = 1000, .D2 = 1000, .D4 = 1000, .D8 = 1000});
      if (e.TypeId == 550) {
        SetEnemyReactionDigit(slot, 2, 0);
        SetEnemyReactionDigit(slot, 3, 1000);
        SetEnemyReactionDigit(slot, 5, 1000);
        SetEnemyReactionDigit(slot, 7, 1000);
        // This refill rewrites digits 0 to 8, so in CharacterMode 1 the four digit changes above
        // give way to the fill's values.
        if (CharacterMode == 1) FillReactionTableA(slot, {.D0 = 3, .D1 = 1000, .D2 = 1000, .D4 = 1000, .D8 = 1000});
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
  // Table B starts with every filled kind at 0; unlike table A, kind 100 is not raised to 1.
  FillReactionTableB(slot, {});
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
      FillReactionTableB(slot, {});
      SetMultiplierPreset(slot, 4);
      break;
    case 5:
      // Table B preset 5 also sets the digit-3 kinds to 1000, unlike table A preset 5.
      FillReactionTableB(slot, {.D0 = 1000, .D1 = 1000, .D2 = 1000, .D3 = 1000, .D4 = 1000, .D8 = 1000});
      SetMultiplierPreset(slot, 5);
      break;
    case 6:
      FillReactionTableB(slot, {});
      SetMultiplierPreset(slot, 6);
      break;
    default: break;
  }
}
