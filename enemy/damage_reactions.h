// Damage reactions: how much each player-shot kind hurts an enemy. Every slot
// carries a reaction table per hit box (indexed by shot kind) and ten damage
// multipliers (indexed by the kind's last digit); the presets below fill them.
#pragma once

// The multiplier of a shot kind: kind 99 and kinds ending in 0 use entry 0,
// kinds ending in 1 (not 11) entry 1, endings 2..8 entries 2..8, kind 11
// entry 9, anything else 1.0.
float GetShotMultiplier(int slot, int kind);
// The damage a hit deals: (damage - reaction) times the multiplier, worked
// in single precision and truncated toward zero.
int CalcShotDamage(int shotDamage, int reaction, float multiplier);

void FillReactionTableA(int slot, int d0, int d1, int d2, int d3, int d4, int d5, int d6, int d7, int d8, int k11);
void FillReactionTableB(int slot, int d0, int d1, int d2, int d3, int d4, int d5, int d6, int d7, int d8, int k11);
void SetEnemyReactionDigit(int slot, int digit, int value);
void SetShotMultipliers(int slot, float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7,
                        float m8, float m9);
void SetMultiplierPreset(int slot, int preset);
void SetEnemyReactions(int slot, int preset);   // table A presets 0..12
void SetEnemyReactionsB(int slot, int preset);  // table B presets 0..6
