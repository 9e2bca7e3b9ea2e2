// Props whose float fields step by plain decimals: the step is a double,
// the sum is computed in double and kept as a float, so after a step the
// field can sit one float away from a single-precision sum.
#include <gtest/gtest.h>

#include "enemy/background_props.h"
#include "enemy/enemy_dispatch.h"
#include "enemy/enemy_test_util.h"
#include "frame/random.h"
#include "stage/background_layers.h"

namespace {

class FloatStepsTest : public EnemyTest {
 protected:
  void SetUp() override {
    StartFlat();
    Camera.X = 0;
    Camera.Y = -16;
    BackgroundLayer[BackgroundFar].Parallax = 2.0f;
    BackgroundLayer[BackgroundFar].Picture = 1;
    EventCounter = 0;
    WorldStopFlag = 0;
    GamePhase = 0;
  }
  int Spawn(int type, int x, int y) { return SpawnEnemy(-1, type, x, y, 0, 5); }
  int Update(int s) { return UpdateAuxObjects(s, EnemyTable[s].TypeId, 0, 0); }
};

// A star on screen twinkles from its set-up frame: its level starts at 0.5
// and dims by 0.3. In double, 0.5 - 0.3 = 0.20000000000000001, whose nearest
// float is 0.200000003 (0.2f); a single-precision step would give
// 0.5 - 0.300000012 = 0.199999988, one float lower. The blend is the level
// times the star's single-precision brightness 1.0f - d x 0.3f (d the last
// digit): 1.0, 0.699999988, 0.399999976, 0.0999999642, so 0.2f x those is
// 0.2f, 0.14f (0.1400000003 rounded), 0.08f (0.0799999964 rounded to
// 0.0799999982) and 0.0199999940. On the next frame 0.2f - 0.3 is below 0:
// the level is held at 0 and, the timer being odd (1), nothing is drawn.
TEST_F(FloatStepsTest, AStarsFirstTwinkleLeavesItsLevelAtPointTwo) {
  struct Case {
    int Type;
    float Angle, Blend;
  } cases[] = {{6300, 1.0f, 0.2f}, {6301, 0.699999988f, 0.14f}, {6302, 0.399999976f, 0.08f},
               {6303, 0.0999999642f, 0.019999994f}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Type);
    int s = Spawn(c.Type, 300, 200);
    ASSERT_GE(s, 0);
    EnemySlot &e = EnemyTable[s];
    Update(s);
    EXPECT_EQ(e.Angle, c.Angle);
    EXPECT_EQ(e.Multipliers[0], 0.2f);
    EXPECT_EQ(e.BlendParam, c.Blend);
    EXPECT_EQ(e.StateTimer, 1);
    uint32_t draws = RandomDrawCount;
    Update(s);
    EXPECT_EQ(e.Multipliers[0], 0.0f);
    EXPECT_EQ(e.BlendParam, 0.0f);
    EXPECT_EQ(RandomDrawCount, draws);
    FreeEnemy(s);
  }
}

}  // namespace
