// The stage's small visual effects and their resets: the player's dust, sweat
// drops and bubble, the falling-particle seeding, the particle test across a
// screen scroll and the visual reset.
#include "boss_test_util.h"

#include "frame/pacing.h"
#include "support/walk.h"

namespace {

class VisualEffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(StartTraceStage(FlatStage(), 1), 0);
    ASSERT_TRUE(WalkPlayerTo(100, 1));
    // The drop's landing may have raised dust: it runs out while he stands.
    for (int i = 0; i < 60 && !(PlayerDust.Idle && PlayerPuff.Idle && PlayerBubble.Idle); i++) RunTraceFrame(0);
    ASSERT_EQ(PlayerDust.Idle, 1);
    ASSERT_EQ(PlayerPuff.Idle, 1);
    ASSERT_EQ(PlayerBubble.Idle, 1);
    ASSERT_EQ(PlayerRecord.X, 100);
  }
  void TearDown() override {
    ResetBossGlobals();
    StopTraceStage();
  }
};

TEST_F(VisualEffectsTest, TheDustShowsThreeFramesAndEndsAtTheTwentiethUpdate) {
  PlayerRecord.Facing = 0;
  SpawnPlayerDust();
  EXPECT_EQ(PlayerDust.Idle, 0);
  // Facing left: X = 100 + (1 - 0) * (96 - 32); Y = 289 + 64.
  EXPECT_EQ(PlayerDust.X, 164);
  EXPECT_EQ(PlayerDust.Y, StandingY + 64);
  std::vector<int> frames;
  int updates = 0;
  while (PlayerDust.Idle == 0 && updates < 40) {
    UpdatePlayerSmallEffects();
    updates++;
    frames.push_back(PlayerDust.Frame);
  }
  EXPECT_EQ(updates, 20);
  for (int i = 0; i < 6; i++) EXPECT_EQ(frames[i], 0);
  for (int i = 6; i < 12; i++) EXPECT_EQ(frames[i], 1);
  for (int i = 12; i < 20; i++) EXPECT_EQ(frames[i], 2);
  // A second spawn while one runs does nothing.
  SpawnPlayerDust();
  PlayerRecord.X = 300;  // moved by hand: the spawn is called directly, no frame runs
  SpawnPlayerDust();
  EXPECT_EQ(PlayerDust.X, 164);
}

TEST_F(VisualEffectsTest, TheSweatEndsAfterTwentyTwoUpdatesAndNeverReachesFrameThree) {
  PlayerRecord.Facing = 1;
  SpawnPlayerPuff();
  // X = 100 + 48 - 16 - 8; Y = 289 + 20.
  EXPECT_EQ(PlayerPuff.X, 124);
  EXPECT_EQ(PlayerPuff.Y, StandingY + 20);
  int updates = 0, lastShownFrame = -1;
  while (PlayerPuff.Idle == 0 && updates < 40) {
    UpdatePlayerSmallEffects();
    updates++;
    if (PlayerPuff.Idle == 0) lastShownFrame = PlayerPuff.Frame;
  }
  EXPECT_EQ(updates, 22);
  EXPECT_EQ(lastShownFrame, 2);
}

TEST_F(VisualEffectsTest, ABubbleOutOfWaterEndsAtItsFirstUpdate) {
  SpawnPlayerBubbles();
  EXPECT_EQ(PlayerBubble.X, 100 + 48 - 8);
  EXPECT_EQ(PlayerBubble.Y, StandingY + 56);
  UpdatePlayerSmallEffects();
  EXPECT_EQ(PlayerBubble.Y, StandingY + 54);
  EXPECT_EQ(PlayerBubble.X, 141);
  EXPECT_EQ(PlayerBubble.Idle, 1);
}

TEST_F(VisualEffectsTest, FallingParticlesSeedOnlyWhenOffWithFourDrawsEach) {
  uint32_t before = RandomDrawCount;
  StartFallingParticles();
  EXPECT_EQ(RandomDrawCount - before, 72u * 4u);
  EXPECT_EQ(FallingParticlesOn, 1);
  for (int i = 0; i < 3; i++) {
    int count = i == 0 ? 40 : (i == 1 ? 21 : 11);
    for (int j = 0; j < count; j++) {
      EXPECT_LE(FallingParticles[i][j].Drift, (float)(0.5 * -6));
      EXPECT_GE(FallingParticles[i][j].Fall, (float)((6 * i + 6) * 3));
    }
  }
  before = RandomDrawCount;
  StartFallingParticles();
  EXPECT_EQ(RandomDrawCount - before, 0u);
  EXPECT_EQ(StopFallingParticles(), 0);
  EXPECT_EQ(FallingParticlesOn, 0);
}

TEST_F(VisualEffectsTest, ParticlesAreHiddenByScrollDirectionAndModeTwoInvertsIt) {
  PlayerRecord.PlayState = 0;
  EXPECT_EQ(IsParticleOnOtherScreen(1, 0, 0, 12, 32), 0);
  EXPECT_EQ(IsParticleOnOtherScreen(2, 0, 0, 12, 32), 1);
  // Scrolling left (state 7): right of the player's centre (100 + 0 + 48 = 148).
  PlayerRecord.PlayState = 7;
  EXPECT_EQ(IsParticleOnOtherScreen(1, 140, 0, 12, 32), 1);  // 152 > 148
  EXPECT_EQ(IsParticleOnOtherScreen(1, 130, 0, 12, 32), 0);  // 142
  PlayerRecord.PlayState = 0;
}

// Written by hand: each value stands for what a stage, a fight or a code
// leaves behind (no one stage leaves them all), so that the reset of every
// one of them is seen in one call.
TEST_F(VisualEffectsTest, TheVisualResetClearsTheRainThroughItsCodeAndPutsBackTheDefaults) {
  RainOn = 1;
  ShakeTimer = 9;
  DarknessMode = 2;
  ChipFade = 0.5f;
  FireLight = 0.2f;
  CoverGridOn = 1;
  WaveCurrent.StripHeight = 3;
  WaveCurrent.FirstRow = 7;
  ResetStageVisuals();
  EXPECT_EQ(RainOn, 0);
  EXPECT_EQ(ShakeTimer, 0);
  EXPECT_EQ(DarknessMode, -1);
  EXPECT_EQ(ChipFade, 2.0f);
  EXPECT_EQ(FireLight, 1.0f);
  EXPECT_EQ(CoverGridOn, 0);
  EXPECT_EQ(WaveCurrent.StripHeight, 10);
  EXPECT_EQ(WaveCurrent.FirstRow, -1);
  EXPECT_EQ(ReadyWave.LastRow, -1);
}

}  // namespace
