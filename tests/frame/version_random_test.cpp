// Version codes and the game's random draws.
#include <gtest/gtest.h>

#include "frame/random.h"
#include "frame/version.h"
#include "platform/system.h"

namespace {

TEST(VersionTest, CodesAndTheProgramsOwn) {
  // The code is major*10000 + minor*100 + the letter's place after 'a', here 10000 + 500 + 0.
  EXPECT_EQ(MakeVersionCode(1, 5, 'a'), 10500);
  EXPECT_EQ(MakeVersionCode(1, 5, 'c'), 10502);
  // 20000 + 1000 + 25: a minor of 10 still stays below the major's digits.
  EXPECT_EQ(MakeVersionCode(2, 10, 'z'), 21025);
  // A letter outside 'a'..'z' counts 0.
  EXPECT_EQ(MakeVersionCode(1, 5, 'A'), 10500);
  EXPECT_EQ(MakeVersionCode(1, 5, '{'), 10500);
  EXPECT_EQ(VersionCode, 10502);
}

TEST(RandomTest, GetRandomDrawsBelowNFromTheKitsGeneratorAndCountsDraws) {
  SeedRandom(12345);
  int expected[50];
  for (int &v : expected) v = DrawRandomInt(99);
  // Reseeding replays the same sequence, so GetRandom(100) must match DrawRandomInt(99) call for
  // call.
  SeedRandom(12345);
  // Taken after the reference draws, so only the 50 GetRandom calls count.
  uint32_t before = RandomDrawCount;
  for (int i = 0; i < 50; i++) {
    int v = GetRandom(100);
    EXPECT_EQ(v, expected[i]);
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 100);
  }
  EXPECT_EQ(RandomDrawCount - before, 50u);
}

}  // namespace
