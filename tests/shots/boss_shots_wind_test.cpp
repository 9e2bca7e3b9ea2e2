// The wind boss's shots: the storm covers the view, hurts through Timer 60
// and ends at 140; the delayed shot is invisible and harmless for 31 frames,
// then shows itself centred on its former top-left and flies at 6.
#include "enemy/enemy_slot.h"
#include "frame/random.h"
#include "shots/shot_slot.h"
#include "shots/shot_spawn.h"
#include "shots/shot_update.h"
#include "stage/stage_frame.h"
#include "stage/visual_effects.h"
#include "shots_test_util.h"

namespace {

class WindShotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnterShotsStage();
    boss = MakeOwner(3, 400, 100, 96, 96);
    Camera.X = -100;
  }
  void TearDown() override {
    StopFallingParticles();
    BossParticlesOn = 0;
    Camera.X = 0;
  }
  int boss = 3;
};

TEST_F(WindShotsTest, TheStormCoversTheViewHurtsThroughTimer60AndEndsAt140) {
  int s = SpawnShot(boss, 800, 450, 200, 0, 5);
  Update(s);
  const ShotSlot &w = EnemyShotTable[s];
  EXPECT_EQ(w.X, 100);
  EXPECT_EQ(w.FullScreen, 1);
  EXPECT_EQ(w.BoxRight, 640);
  EXPECT_EQ(w.BoxBottom, 480);
  EXPECT_EQ(BossParticlesOn, 1);
  EXPECT_EQ(FallingParticlesOn, 1);
  int t = 1;
  for (; t <= 200 && w.FreeFlag == 0; t++) {
    Update(s);
    if (w.FreeFlag != 0) break;
    EXPECT_EQ(w.Damage, t <= 60 ? 6 : 0) << t;
    EXPECT_EQ(w.X, 100);
    if (t >= 20 && t <= 120) { EXPECT_FLOAT_EQ(w.Alpha, 0.5f) << t; }
  }
  EXPECT_EQ(t, 140);
  EXPECT_EQ(FallingParticlesOn, 0);
}

TEST_F(WindShotsTest, TheDelayedShotWaits31FramesThenFliesCentredOnWhereItWas) {
  int s = SpawnShot(boss, 801, 300, 200, 0, 5);
  Update(s);
  const ShotSlot &d = EnemyShotTable[s];
  EXPECT_EQ(d.SpriteTable, nullptr);
  EXPECT_EQ(d.X, 300);
  for (int t = 1; t <= 30; t++) {
    Update(s);
    EXPECT_EQ(d.Phase, 1);
    EXPECT_EQ(d.Damage, 0);
  }
  Update(s);  // Timer 31
  EXPECT_EQ(d.Phase, 2);
  EXPECT_EQ(d.Damage, 3);
  EXPECT_EQ(d.SpeedX, -6);
  EXPECT_EQ(d.X, 300 - 16 - 6);  // centred on 300, then one step
  for (int i = 0; i < 3; i++) {
    uint32_t before = RandomDrawCount;
    Update(s);
    EXPECT_EQ(RandomDrawCount - before, 1u);
  }
}

}  // namespace
