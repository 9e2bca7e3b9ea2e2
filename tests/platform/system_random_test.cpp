// The kit's MT19937 (1998 seeding) and the runtime's LCG, against known
// outputs and an independent MT19937 core.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>

#include "platform/system.h"
#include "support/reference_random.h"

static int ProductRule(uint32_t output, int max) { return (int)(((uint64_t)output * ((uint64_t)max + 1)) >> 32); }

TEST(SystemRandom, SeedingRuleOf1998GivesKnownOutputs) {
  // Seed 4357 (the 1998 default): first outputs 2867219139, 1585203162, 3113124129.
  SeedRandom(4357);
  EXPECT_EQ(DrawRandomInt(0x7FFFFFFE), ProductRule(2867219139u, 0x7FFFFFFE));
  EXPECT_EQ(DrawRandomInt(0x7FFFFFFE), ProductRule(1585203162u, 0x7FFFFFFE));
  EXPECT_EQ(DrawRandomInt(0x7FFFFFFE), ProductRule(3113124129u, 0x7FFFFFFE));
}

TEST(SystemRandom, MatchesAnIndependentEngineAcrossManyTwists) {
  const uint32_t seeds[] = {4357, 5489, 0, 1, 0xFFFFFFFFu, 123456789};
  const int maxima[] = {0, 1, 2, 99, 639, 65535, 0x7FFFFFFF};
  for (uint32_t seed : seeds) {
    std::mt19937 reference = ReferenceEngine(seed);
    SeedRandom(seed);
    for (int i = 0; i < 3000; i++) {
      int max = maxima[i % 7];
      ASSERT_EQ(DrawRandomInt(max), ProductRule((uint32_t)reference(), max)) << "seed " << seed << " draw " << i;
    }
  }
}

TEST(SystemRandom, ReseedingRepeatsTheSequence) {
  SeedRandom(4357);
  int first[50];
  for (int &value : first) value = DrawRandomInt(99);
  SeedRandom(4357);
  for (int value : first) EXPECT_EQ(DrawRandomInt(99), value);
}

TEST(SystemRandom, HighBitsRuleNotRemainder) {
  // The first output for seed 4357 is 2867219139: the product rule gives
  // 2867219139 * 3 >> 32 = 2, a remainder would give 0.
  SeedRandom(4357);
  EXPECT_EQ(DrawRandomInt(2), 2);
  EXPECT_NE(2867219139u % 3u, 2u);
  // max 0 is always 0 and still uses up one output.
  SeedRandom(4357);
  EXPECT_EQ(DrawRandomInt(0), 0);
  EXPECT_EQ(DrawRandomInt(0x7FFFFFFE), ProductRule(1585203162u, 0x7FFFFFFE));
  // A negative range gives 0 and uses up one output as well.
  SeedRandom(4357);
  EXPECT_EQ(DrawRandomInt(-1), 0);
  EXPECT_EQ(DrawRandomInt(0x7FFFFFFE), ProductRule(1585203162u, 0x7FFFFFFE));
}

TEST(SystemRandom, ResultsStayInRange) {
  SeedRandom(99);
  for (int i = 0; i < 10000; i++) {
    int value = DrawRandomInt(9);
    ASSERT_GE(value, 0);
    ASSERT_LE(value, 9);
  }
}

TEST(SystemRandom, RuntimeRandKnownOutputs) {
  RuntimeSrand(1);
  const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
  for (int value : expected) EXPECT_EQ(RuntimeRand(), value);
  RuntimeSrand(0);
  EXPECT_EQ(RuntimeRand(), 38);
  EXPECT_EQ(RuntimeRand(), 7719);
}

TEST(SystemRandom, RuntimeRandFollowsTheStateRule) {
  uint32_t state = 0xDEADBEEFu;
  RuntimeSrand(state);
  for (int i = 0; i < 1000; i++) {
    state = state * 214013u + 2531011u;
    ASSERT_EQ(RuntimeRand(), (int)((state >> 16) & 0x7FFF));
  }
}
