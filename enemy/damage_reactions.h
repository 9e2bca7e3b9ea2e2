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

// The values of a reaction fill by the player-shot kind's last digit: D0 for
// kinds ending in 0 and kind 99, D1 for kinds ending in 1 (not 11), D2..D8 for
// the endings 2..8, K11 for kind 11; kinds ending in 9 keep their value. Every
// value not named is 0 (full damage).
struct ReactionFill {
  int D0 = 0, D1 = 0, D2 = 0, D3 = 0, D4 = 0, D5 = 0, D6 = 0, D7 = 0, D8 = 0;
  int K11 = 0;
};
void FillReactionTableA(int slot, const ReactionFill &fill);
void FillReactionTableB(int slot, const ReactionFill &fill);
void SetEnemyReactionDigit(int slot, int digit, int value);
// The ten multipliers: M0..M8 for the kinds ending in 0..8 (99 with 0), M9
// for kind 11. Every multiplier not named is 1.
struct ShotMultiplierSet {
  float M0 = 1, M1 = 1, M2 = 1, M3 = 1, M4 = 1, M5 = 1, M6 = 1, M7 = 1, M8 = 1;
  float M9 = 1;
};
void SetShotMultipliers(int slot, const ShotMultiplierSet &set);
void SetMultiplierPreset(int slot, int preset);
void SetEnemyReactions(int slot, int preset);   // table A presets 0..12
void SetEnemyReactionsB(int slot, int preset);  // table B presets 0..6
