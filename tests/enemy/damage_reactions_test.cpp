// Damage reactions: the multiplier lookup, the fills and the presets, and the
// single-precision damage product met through a real hit.
#include "enemy/damage_reactions.h"

#include <vector>

#include "enemy_test_util.h"
#include "frame/character_mode.h"

namespace {

// Fixture giving each test one slot of PlainType in a flat stage, reached through E().
class ReactionTest : public EnemyTest {
 protected:
  void SetUp() override {
    StartFlat();
    slot = MakeSlot(PlainType, 300, 200, 64, 64, 0, 64, 0, 64, 10, 0, 1);
    // The tests index EnemyTable with slot, so a negative slot must end SetUp before any test body
    // runs.
    ASSERT_GE(slot, 0);
  }
  // Returns a reference into the table, so writes through E() change the live slot that the
  // functions under test read.
  EnemySlot &E() { return EnemyTable[slot]; }
  int slot = -1;
};

TEST_F(ReactionTest, MultiplierLookupByLastDigit) {
  SetShotMultipliers(slot, {.M0 = 0.5f, .M1 = 1.5f, .M2 = 2, .M3 = 3, .M4 = 4, .M5 = 5, .M6 = 6, .M7 = 7, .M8 = 8,
                            .M9 = 9});
  struct Case {
    int Kind;
    float Expected;
  };
  // Each pair is a kind and its expected multiplier. Most kinds use the entry of their last digit:
  // 108 gives M8 = 8 and 137 gives M7 = 7. Kind 11 takes M9 (9), and 99 and 100 take M0 (0.5).
  // Other kinds ending in 9, such as 9 and 19, get 1.0 whatever M9 holds.
  const Case cases[] = {{11, 9}, {21, 1.5f}, {1, 1.5f}, {99, 0.5f}, {0, 0.5f}, {100, 0.5f}, {19, 1.0f},
                        {9, 1.0f}, {2, 2}, {108, 8}, {137, 7}};
  for (const Case &c : cases) EXPECT_EQ(GetShotMultiplier(slot, c.Kind), c.Expected) << c.Kind;
}

TEST_F(ReactionTest, FillsLeaveKindsEndingInNineButNotNinetyNine) {
  // Marks every entry with 777 so that entries the fill skips still show that value.
  for (int k = 0; k < 200; k++) E().ReactionsA[k] = 777;
  FillReactionTableA(slot, {.D0 = 10, .D1 = 11, .D2 = 12, .D3 = 13, .D4 = 14, .D5 = 15, .D6 = 16, .D7 = 17, .D8 = 18,
                            .K11 = 111});
  for (int k = 0; k < 200; k++) {
    int expected;
    // Kind 11 takes K11. Kind 99 takes D0, not the skipped nine group. Every other kind ending in
    // 9 keeps the mark. The rest take D of their last digit, e.g. kind 135 gets D5 = 15.
    if (k == 11) expected = 111;
    else if (k == 99) expected = 10;
    else if (k % 10 == 9) expected = 777;
    else expected = 10 + k % 10;
    ASSERT_EQ(E().ReactionsA[k], expected) << k;
  }
  // Sets digit group 1, so kind 21 changes; kind 11 is left alone.
  SetEnemyReactionDigit(slot, 1, -5);
  EXPECT_EQ(E().ReactionsA[21], -5);
  EXPECT_EQ(E().ReactionsA[11], 111);  // kind 11 is its own group
  // Digit group 0 reaches kind 99, the one kind ending in 9 that the fill writes.
  SetEnemyReactionDigit(slot, 0, 4);
  EXPECT_EQ(E().ReactionsA[99], 4);
}

// Each preset: entries of table A at kinds 0, 1, 3, 5, 9, 11, 99 and the multipliers.
TEST_F(ReactionTest, TableAPresets) {
  struct Case {
    int Preset;
    int A0, A1, A3, A5, A11;
    float M1, M4, M9;
  };
  const Case cases[] = {
      {0, 1000, 1000, 1000, 1000, 1000, 1, 1, 0},
      {1, -1000, -1000, -1000, -1000, -1000, 1, 1, 0},
      {2, 0, 0, 0, 0, 0, 1, 1, 0},
      {4, 0, 0, 0, 0, 0, 0.1f, 0.2f, 0.5f},
      {5, 1000, 1000, 0, 0, 0, 0.1f, 0.1f, 0.5f},
      {6, 1000, 1000, -1000, -1000, 0, 1, 1, 0},
      {7, 0, 0, 0, 0, 0, 0.1f, 1, 1},
      {8, -1, -1, -1, -1, 0, 0.1f, 0.2f, 0.5f},
      {9, -2, -2, -2, -2, 0, 0.1f, 0.2f, 0.5f},
      {10, 2000, 2000, 2000, 2000, 2000, 1, 1, 0},
      {11, 0, 0, 0, 0, 0, 0.1f, 0.2f, 0.5f},
      {12, 1000, 1000, 0, 0, 0, 0.1f, 0.1f, 0.5f},
  };
  for (const Case &c : cases) {
    // Starts each preset from a reset slot so entries from the previous preset cannot pass for
    // this one's.
    ResetEnemy(slot);
    // Reset keeps entry 9, so it is zeroed here; an M9 of 0 in a row then means the preset left it
    // unwritten.
    E().Multipliers[9] = 0;
    SetEnemyReactions(slot, c.Preset);
    const int32_t *a = E().ReactionsA;
    EXPECT_EQ(a[0], c.A0) << c.Preset;
    EXPECT_EQ(a[1], c.A1) << c.Preset;
    EXPECT_EQ(a[3], c.A3) << c.Preset;
    EXPECT_EQ(a[5], c.A5) << c.Preset;
    EXPECT_EQ(a[11], c.A11) << c.Preset;
    EXPECT_EQ(E().Multipliers[1], c.M1) << c.Preset;
    EXPECT_EQ(E().Multipliers[4], c.M4) << c.Preset;
    EXPECT_EQ(E().Multipliers[9], c.M9) << c.Preset;
  }
  // -1 and numbers outside the list change nothing.
  for (int preset : {-1, 13}) {
    SetEnemyReactions(slot, 2);
    SetEnemyReactions(slot, preset);
    EXPECT_EQ(E().ReactionsA[0], 0);
  }
}

TEST_F(ReactionTest, Type550InSecondCharacterModeEndsWithTheRefill) {
  E().TypeId = 550;
  SetEnemyReactions(slot, 12);
  EXPECT_EQ(E().ReactionsA[2], 0);
  EXPECT_EQ(E().ReactionsA[3], 1000);
  EXPECT_EQ(E().ReactionsA[7], 1000);
  // Mode 1 changes preset 12 for type 550. A[0] becomes 3 and A[2] is opened to 1000, while A[3]
  // and A[7] drop to 0.
  ASSERT_EQ(SwitchCharacterMode(1, CharacterMode), 1);
  SetEnemyReactions(slot, 12);
  EXPECT_EQ(E().ReactionsA[0], 3);
  EXPECT_EQ(E().ReactionsA[2], 1000);
  EXPECT_EQ(E().ReactionsA[3], 0);
  EXPECT_EQ(E().ReactionsA[7], 0);
  // Still in mode 1, type 540 with preset 11 gives A[7] 1000.
  E().TypeId = 540;
  SetEnemyReactions(slot, 11);
  EXPECT_EQ(E().ReactionsA[7], 1000);
  EXPECT_EQ(E().ReactionsA[5], 0);
}

TEST_F(ReactionTest, SetupAppliesTableAFirstAndTableBLast) {
  E().TypeId = 11000;
  // Both presets are 3. Table B is applied after table A, so B's multiplier changes overwrite A's,
  // while table A's kind-100 entry of 1 remains.
  SetupEnemy(slot, {.Width = 64, .Height = 64, .Box = {0, 64, 0, 64}, .HitPoints = 10, .ReactionPresetA = 3,
                    .Box2 = {0, 64, 0, 32}, .ReactionPresetB = 3});
  EXPECT_EQ(E().Multipliers[6], 2.0f);   // table B's type change
  EXPECT_EQ(E().Multipliers[3], 1.5f);
  EXPECT_EQ(E().ReactionsA[100], 1);     // table A's boss set stays
  EXPECT_EQ(E().ReactionsB[100], 0);
  // B presets can be set alone: preset 5 opens kind 4 in table B and halves M5.
  SetEnemyReactionsB(slot, 5);
  EXPECT_EQ(E().ReactionsB[4], 1000);
  EXPECT_EQ(E().ReactionsB[5], 0);
  EXPECT_EQ(E().Multipliers[5], 0.5f);
  SetEnemyReactionsB(slot, 6);
  EXPECT_EQ(E().Multipliers[8], 0.5f);
  EXPECT_EQ(E().Multipliers[9], 0.4f);
}

TEST_F(ReactionTest, BossPresetsByType) {
  E().TypeId = 10700;
  SetEnemyReactions(slot, 3);
  EXPECT_EQ(E().ReactionsA[105], -2);
  EXPECT_EQ(E().ReactionsA[104], 1000);
  EXPECT_EQ(E().ReactionsA[100], 1);
  EXPECT_EQ(E().Multipliers[6], 3.0f);
  E().TypeId = 11200;
  // For type 11200 the pinch flag selects the set: -400 at kind 105 with kind 8 at 0 when set, and
  // -405 with -1000 when clear.
  E().PinchReached = 1;
  SetEnemyReactions(slot, 3);
  EXPECT_EQ(E().ReactionsA[105], -400);
  EXPECT_EQ(E().ReactionsA[8], 0);
  E().PinchReached = 0;
  SetEnemyReactions(slot, 3);
  EXPECT_EQ(E().ReactionsA[105], -405);
  // Kind 15 shares kind 105's last digit, so it gets the same -405.
  EXPECT_EQ(E().ReactionsA[15], -405);
  EXPECT_EQ(E().ReactionsA[8], -1000);
  EXPECT_EQ(E().ReactionsA[98], -1000);
  EXPECT_EQ(E().Multipliers[5], 0.01f);
}

// The boss set (preset 3) of every listed type: the base fill of 0 with
// kind 100 at 1 and the base multipliers 1, 0.1, 0.2, 0.3, 0.2, 0.2, 1, 0.2,
// 0.2, 0.2, then the type's changes; a type not listed keeps the base set.
TEST_F(ReactionTest, TheBossSetOfEachListedType) {
  struct Entry {
    int Kind, Value;
  };
  struct Row {
    int Type, Pinch, Mode;
    float M[10];
    int A100;
    std::vector<Entry> Entries;
  } rows[] = {
      {10200, 0, 0, {1, 0.1f, 0.4f, 0.3f, 0.2f, 0.2f, 1, 0.2f, 0.2f, 0.2f}, 0, {{4, 0}}},
      {10210, 0, 0, {1, 0.1f, 0.4f, 0.3f, 0.2f, 0.2f, 1, 0.2f, 0.2f, 0.2f}, 0, {{4, 1000}, {15, 1000}, {6, 0}}},
      {10300, 0, 0, {1, 0.1f, 0.4f, 0.4f, 0.6f, 0.2f, 1, 0.1f, 0.2f, 0.2f}, 1, {}},
      {10400, 0, 0, {1, 0.1f, 0.1f, 0.8f, 0.1f, 0.2f, 1, 0.2f, 1.2f, 0.2f}, 1, {}},
      {10500, 0, 0, {1, 0.1f, 0.2f, 0.3f, 1.5f, 0.2f, 1, 0.6f, 0.2f, 0.2f}, 1, {}},
      {10600, 0, 0, {1, 0.1f, 0.1f, 1.2f, 0.2f, 0.4f, 1, 0.1f, 0.2f, 0.2f}, 1, {}},
      {10800, 0, 0, {1, 0.3f, 0.1f, 0.3f, 0.2f, 0.2f, 1, 0.4f, 0.2f, 0.2f}, 0, {}},
      {10900, 0, 0, {1, 0.1f, 0.75f, 0.3f, 0.1f, 0.2f, 1, 0.2f, 0.8f, 0.2f}, 1, {}},
      {11300, 1, 0, {1, 0.1f, 0.1f, 0.4f, 0.2f, 0.2f, 1, 0.1f, 0.4f, 0.2f}, 1, {{103, -2}}},
      {11300, 0, 0, {1, 0.1f, 0.1f, 0.8f, 0.2f, 0.2f, 1, 0.1f, 0.4f, 0.2f}, 1, {{103, -2}}},
      {11415, 0, 0, {1, 0, 0, 0, 0.1f, 0, 1, 0.2f, 1.0f, 0.2f}, 0, {}},
      {11500, 0, 0, {1, 0.15f, 0.2f, 0.3f, 0.2f, 0.2f, 1, 0.6f, 0.2f, 0.2f}, 0, {{4, 1000}, {104, 1000}, {5, 0}}},
      {12500, 0, 0, {1, 0.1f, 0.1f, 0.3f, 0.1f, 0.1f, 1, 0.1f, 0.2f, 0.3f}, 1, {{104, -30}, {134, -5}, {4, 0}}},
      {12500, 1, 1, {0.6f, 0.1f, 0.1f, 0.3f, 0.1f, 0.1f, 1, 0.1f, 0.2f, 0.3f}, 1, {{104, -30}, {134, -5}}},
      {12500, 0, 1, {0.8f, 0.1f, 0.1f, 0.3f, 0.1f, 0.1f, 1, 0.1f, 0.2f, 0.3f}, 1, {{104, -30}, {134, -5}}},
      {12600, 0, 0, {1.7f, 0.1f, 0.2f, 0.3f, 0.2f, 0.2f, 1, 0.2f, 0.2f, 0.2f}, 1, {}},
      {11100, 0, 0, {1, 0.1f, 0.2f, 0.3f, 0.2f, 0.2f, 1, 0.2f, 0.2f, 0.2f}, 1, {{4, 0}, {11, 0}}},
  };
  for (const Row &r : rows) {
    // Packs type, pinch and mode into one number for failure output, e.g. 12500, 1, 1 gives
    // 1250011.
    SCOPED_TRACE(r.Type * 100 + r.Pinch * 10 + r.Mode);
    if (r.Mode == 1) {
      ASSERT_EQ(SwitchCharacterMode(1, CharacterMode), 1);
    }
    E().TypeId = r.Type;
    E().PinchReached = r.Pinch;
    // Preset 3 is applied after TypeId and PinchReached are set because it reads both.
    SetEnemyReactions(slot, 3);
    for (int i = 0; i < 10; i++) EXPECT_EQ(E().Multipliers[i], r.M[i]) << i;
    EXPECT_EQ(E().ReactionsA[100], r.A100);
    for (const Entry &e : r.Entries) EXPECT_EQ(E().ReactionsA[e.Kind], e.Value) << e.Kind;
    if (r.Mode == 1) SwitchCharacterMode(0, CharacterMode);
  }
  E().PinchReached = 0;
}

// 11200 without its pinch takes (95 + 405) x 0.01f from a kind-105 shot: the
// single-precision product is 5.0 (a double product would be 4.99999... and
// truncate to 4).
TEST_F(ReactionTest, TheDamageProductIsSinglePrecision) {
  // 95 minus -405 is 500. In float, 500 x 0.01f rounds to exactly 5.0, while the double product
  // below truncates to 4.
  EXPECT_EQ(CalcShotDamage(95, -405, 0.01f), 5);
  EXPECT_EQ((int)((95 + 405) * (double)0.01f), 4);
  EnemySlot &e = E();
  e.TypeId = 11200;
  // Preset 3 for type 11200 without pinch gives kind 105 an entry of -405 and M5 = 0.01, the
  // inputs of the product above.
  SetupEnemy(slot, {.Width = 64, .Height = 64, .Box = {0, 64, 0, 64}, .HitPoints = 100, .ReactionPresetA = 3});
  // A kind-105 shot of power 95 placed inside the box.
  MakePlayerShot(0, 105, e.X + 20, e.Y + 20, 95, 0, 0);
  UpdateEnemySlot(slot, e.TypeId, 0, 0);
  // 100 hit points less the 5 from the product leaves 95.
  EXPECT_EQ(e.HitPoints, 95);
}

TEST_F(ReactionTest, ResetKeepsTheKindElevenMultiplier) {
  // A slot that never had a preset deflects kind 11: entry 9 is 0.0 from the
  // zero-filled table (earlier tests in this program may have left a value).
  E().Multipliers[9] = 0.0f;
  // Reset does not touch multiplier entry 9, so the 0.0 set just before survives it.
  ResetEnemy(slot);
  EXPECT_EQ(E().Multipliers[9], 0.0f);
  // A kind-11 shot reads M9 = 0. The hit points stay at 10 and the shot's Variant becomes 1, the
  // deflected form.
  MakePlayerShot(0, 11, E().X + 20, E().Y + 20, 4, 0, 0);
  UpdateEnemySlot(slot, PlainType, 0, 0);
  EXPECT_EQ(E().HitPoints, 10);
  EXPECT_EQ(PlayerShotTable[0].Variant, 1);
  // Preset 4 writes M1 = 0.1 and M9 = 0.5. The reset then restores M1 to 1.0 but leaves M9 at 0.5.
  SetEnemyReactions(slot, 4);
  ResetEnemy(slot);
  EXPECT_EQ(E().Multipliers[9], 0.5f);
  EXPECT_EQ(E().Multipliers[1], 1.0f);
}

}  // namespace
