// The stage ambience: rain and falling particles leaving the screen, the
// world stop, thunder, the cover grid's timing, the countdown and the
// collapse of the final backdrop. Values are worked out from the rules with
// the generator re-seeded to see the draws in advance.
#include "boss_test_util.h"

#include "frame/music.h"
#include "platform/system.h"
#include "shots/effect.h"

namespace {

class AmbienceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(StartTraceStage(FlatStage(), 1), 0);
    PlacePlayer(100, StandingY, MoveModeGround);
    ParticleCameraX = Camera.X;
    ParticleCameraY = Camera.Y;
  }
  void TearDown() override {
    ResetBossGlobals();
    CloudLayerOn = 0;
    FogOverlayOn = 0;
    LightningLevel = 0;
    AnimClock = 0;
    StopTraceStage();
  }
  // Every drop of both sets at rest in the middle of the screen.
  static void StillParticles() {
    for (int i = 0; i < 3; i++) {
      for (int j = 0; j < ParticleLayerSize; j++) {
        RainDrops[i][j] = {200, 200, 0, 0};
        FallingParticles[i][j] = {200, 200, 0, 0};
      }
    }
  }
};

TEST_F(AmbienceTest, RainLeavingSidewaysDrawsYFirstAndLeavingDownwardsDrawsXFirst) {
  StillParticles();
  RainOn = 1;
  RainDrops[0][0] = {-10, 100, 3, 0};    // x - 3 = -13: out at the left
  RainDrops[0][1] = {100, 479, 0, 2};    // y + 2 = 481: out at the bottom
  RainDrops[1][0] = {640, 100, 0, 0};    // exactly 640 is not out
  RainDrops[2][0] = {640.5f, 100, 0, 0}; // beyond 640: out, x - 640
  SeedRandom(77);
  int y0 = GetRandom(480), d0 = GetRandom(5), f0 = GetRandom(30);
  int x1 = GetRandom(640), d1 = GetRandom(5), f1 = GetRandom(30);
  int y2 = GetRandom(480), d2 = GetRandom(5), f2 = GetRandom(30);
  SeedRandom(77);
  uint32_t before = RandomDrawCount;
  UpdateStageAmbience();
  EXPECT_EQ(RandomDrawCount - before, 9u);
  EXPECT_EQ(RainDrops[0][0].X, 627.0f);
  EXPECT_EQ(RainDrops[0][0].Y, (float)y0);
  EXPECT_EQ(RainDrops[0][0].Drift, (float)(d0 * 0.05 + 0.5));
  EXPECT_EQ(RainDrops[0][0].Fall, (float)(f0 * 0.1 + 6));
  EXPECT_EQ(RainDrops[0][1].X, (float)x1);
  EXPECT_EQ(RainDrops[0][1].Y, -32.0f);
  EXPECT_EQ(RainDrops[0][1].Drift, (float)(d1 * 0.05 + 0.5));
  EXPECT_EQ(RainDrops[0][1].Fall, (float)(f1 * 0.1 + 6));
  EXPECT_EQ(RainDrops[1][0].X, 640.0f);
  EXPECT_EQ(RainDrops[2][0].X, 0.5f);
  EXPECT_EQ(RainDrops[2][0].Y, (float)y2);
  EXPECT_EQ(RainDrops[2][0].Drift, (float)(d2 * 0.05 + 0.5));
  EXPECT_EQ(RainDrops[2][0].Fall, (float)(f2 * 0.1 + 18));
}

TEST_F(AmbienceTest, HeavyRainUsesTallerDropsAndDoubledFall) {
  StillParticles();
  RainOn = 1;
  HeavyRainFlag = 1;
  RainDrops[1][0] = {100, -127, 0, 0};  // h = 2 * 2 * 32 = 128: -127 + 128 = 1, still in
  RainDrops[1][1] = {100, -129, 0, 0};  // -129 + 128 < 0: out above, y += 480
  SeedRandom(5);
  int x = GetRandom(640), d = GetRandom(5), f = GetRandom(30);
  SeedRandom(5);
  UpdateStageAmbience();
  EXPECT_EQ(RainDrops[1][0].Y, -127.0f);
  EXPECT_EQ(RainDrops[1][1].X, (float)x);
  EXPECT_EQ(RainDrops[1][1].Y, 351.0f);
  EXPECT_EQ(RainDrops[1][1].Drift, (float)(d * 0.05 + 0.5));
  EXPECT_EQ(RainDrops[1][1].Fall, (float)((f * 0.1 + 12) * 2));
}

TEST_F(AmbienceTest, AWorldStopHoldsCountersAndFadesButRainKeepsItsWorldPlaceAndParticlesFall) {
  StillParticles();
  RainOn = 1;
  FallingParticlesOn = 1;
  CloudLayerOn = 1;
  FogOverlayOn = 1;
  LowerWave[0] = 1;
  BackdropScroll[0] = 1;
  CloudScroll = 5;
  FogScroll = 7;
  RiverScroll = 3;
  BackdropScrollCounter = 9;
  LightningLevel = 0.5f;
  WhiteFlashB = 0.5f;
  RainDrops[0][0] = {100, 100, 2, 4};
  FallingParticles[2][0] = {100, 100, -1, 5};
  WorldStopFlag = 1;
  GamePhase = 0;
  Camera.X -= 10;  // the view moves 10 to the right in the world
  UpdateStageAmbience();
  EXPECT_EQ(CloudScroll, 5);
  EXPECT_EQ(FogScroll, 7);
  EXPECT_EQ(RiverScroll, 3.0f);
  EXPECT_EQ(BackdropScrollCounter, 9);
  EXPECT_EQ(LightningLevel, 0.5f);
  EXPECT_EQ(WhiteFlashB, 0.5f);
  // The drop keeps its world place: screen x 100 - 10.
  EXPECT_EQ(RainDrops[0][0].X, 90.0f);
  EXPECT_EQ(RainDrops[0][0].Y, 100.0f);
  // The particles fall on, without the camera move (the rain step took it).
  EXPECT_EQ(FallingParticles[2][0].X, 101.0f);
  EXPECT_EQ(FallingParticles[2][0].Y, 105.0f);
  // With a boss phase running the counters move again.
  GamePhase = 50;
  UpdateStageAmbience();
  EXPECT_EQ(CloudScroll, 6);
  EXPECT_EQ(FogScroll, 8);
  EXPECT_EQ(RiverScroll, 4.0f);
  EXPECT_EQ(BackdropScrollCounter, 10);
  EXPECT_EQ(LightningLevel, 0.5f);  // the lightning needs the world flag itself
}

TEST_F(AmbienceTest, FallingParticlesAloneFollowTheCameraByLayer) {
  StillParticles();
  FallingParticlesOn = 1;
  FallingParticles[0][0] = {100, 100, 1, 2};
  FallingParticles[1][0] = {100, 100, 1, 2};
  FallingParticles[2][0] = {100, 100, 1, 2};
  Camera.X -= 30;
  UpdateStageAmbience();
  EXPECT_EQ(FallingParticles[0][0].X, 99.0f);        // 100 - (1 - 0)
  EXPECT_EQ(FallingParticles[1][0].X, 89.0f);        // 100 - (1 - -10)
  EXPECT_EQ(FallingParticles[2][0].X, 69.0f);        // 100 - (1 - -30)
  BossParticlesOn = 1;                               // a boss's particles drift the other way
  UpdateStageAmbience();
  EXPECT_EQ(FallingParticles[0][0].X, 100.0f);
}

TEST_F(AmbienceTest, AThunderStrikeThroughRealFramesDrawsFrameWidthHeightXAndY) {
  ThunderOn = 1;
  ThunderTimer = 198;  // the stage frame raises it before the ambience
  RunTraceFrame(0);
  EXPECT_EQ(LightningLevel, 0.0f);
  SeedRandom(11);
  int frame = GetRandom(2), w = GetRandom(16) + 32, h = GetRandom(96) + 96, x = GetRandom(640 - w),
      y = GetRandom(64);
  SeedRandom(11);
  uint32_t before = RandomDrawCount;
  RunTraceFrame(0);
  EXPECT_EQ(ThunderTimer, 200);
  EXPECT_EQ(RandomDrawCount - before, 5u);
  EXPECT_EQ(LightningBolt[0], x);
  EXPECT_EQ(LightningBolt[1], y);
  EXPECT_EQ(LightningBolt[2], w);
  EXPECT_EQ(LightningBolt[3], h);
  EXPECT_EQ(LightningBolt[4], frame);
  // Struck and lowered at once by 0.05 (no darkness mode).
  EXPECT_EQ(LightningLevel, (float)(1.0f - 0.05));
  for (int i = 0; i < 20; i++) RunTraceFrame(0);
  EXPECT_LT(LightningLevel, 0.0f);  // no lower clamp
  EXPECT_GT(LightningLevel, -0.06f);
}

TEST_F(AmbienceTest, TheCoverGridWarnsThreeTimesThenCoversInTwoRunsAndEndsTheFight) {
  int boss = MakeBoss(10300, 400);
  BossSlotIndex = boss;
  LoadMarkedSound("t_time.wav", StageSound("time.wav"));
  CoverGridOn = 1;
  CoverGridTimer = 0;
  for (CoverGridCell &c : CoverGrid) c = {1, 0, 0};
  std::vector<int> timeFrames;
  for (int t = 0; t < 300; t++) {
    MarkSound(*StageSound("time.wav"));
    UpdateStageAmbience();
    if (SoundStarted(*StageSound("time.wav"))) timeFrames.push_back(t);
  }
  EXPECT_EQ(timeFrames, (std::vector<int>{0, 70, 140}));
  EXPECT_EQ(CoverGridTimer, 300);
  int livesBefore = PlayerRecord.Lives;
  std::vector<int> coverTimes;
  int covered = 0;
  for (int t = 0; t <= 3915; t++) {
    UpdateStageAmbience();
    int now = 0;
    for (const CoverGridCell &c : CoverGrid) now += c.Open == 0;
    if (now != covered) coverTimes.push_back(t);
    covered = now;
  }
  ASSERT_EQ(coverTimes.size(), 216u);
  EXPECT_EQ(coverTimes[0], 0);
  EXPECT_EQ(coverTimes[103], 1545);
  EXPECT_EQ(coverTimes[104], 2250);
  EXPECT_EQ(coverTimes[215], 3915);
  EXPECT_EQ(CoverGridTimer, -1);
  EXPECT_EQ(EnemyTable[boss].HitPoints, 0);
  EXPECT_EQ(PlayerRecord.Lives, livesBefore + 1);
  EXPECT_EQ(GamePhase, 98);
  EXPECT_EQ(PlayerRecord.Life, 0);
}

TEST_F(AmbienceTest, TheSpiralWalksTheEdgeClockwiseAndEndsAtColumnFiveRowSix) {
  std::vector<int> order;
  for (int k = 0; k < 216; k++) {
    for (CoverGridCell &c : CoverGrid) c.Open = 1;
    CoverSpiralCell(k);
    for (int i = 0; i < 216; i++)
      if (CoverGrid[i].Open == 0) order.push_back(i);
  }
  ASSERT_EQ(order.size(), 216u);
  for (int k = 0; k <= 17; k++) EXPECT_EQ(order[k], k);                      // row 0
  for (int k = 18; k <= 28; k++) EXPECT_EQ(order[k], (k - 17) * 18 + 17);    // column 17 down
  for (int k = 29; k <= 45; k++) EXPECT_EQ(order[k], 11 * 18 + (45 - k));    // row 11 leftwards
  for (int k = 46; k <= 55; k++) EXPECT_EQ(order[k], (56 - k) * 18);         // column 0 up
  EXPECT_EQ(order[56], 1 * 18 + 1);
  EXPECT_EQ(order[215], 6 * 18 + 5);
  std::vector<int> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < 216; i++) EXPECT_EQ(sorted[i], i);
}

TEST_F(AmbienceTest, TheCountdownStopsTheMusicAt99ResumesItAt93AndKillsOnlyOnReachingZero) {
  int *timeUp = StageSound("time_up.wav");
  LoadMarkedSound("t_time_up.wav", timeUp);
  ScoreActive = 1;
  CountdownValue = 100;
  AnimClock = 23;
  MarkSound(*timeUp);
  UpdateStageAmbience();
  EXPECT_EQ(CountdownValue, 99);
  EXPECT_EQ(CountdownMusicState, 1);
  EXPECT_TRUE(SoundStarted(*timeUp));
  AnimClock = 24;  // not a multiple of 23: no count
  UpdateStageAmbience();
  EXPECT_EQ(CountdownValue, 99);
  CountdownValue = 94;
  AnimClock = 46;
  UpdateStageAmbience();
  EXPECT_EQ(CountdownValue, 93);
  EXPECT_EQ(CountdownMusicState, 9);
  // Reaching 0 kills once; an invincible player survives and it stays at 0.
  int life = PlayerRecord.Life;
  CountdownValue = 1;
  PlayerRecord.Invincible = 1;
  UpdateStageAmbience();
  EXPECT_EQ(CountdownValue, 0);
  EXPECT_EQ(PlayerRecord.Life, life);
  PlayerRecord.Invincible = 0;
  UpdateStageAmbience();
  EXPECT_EQ(CountdownValue, 0);
  EXPECT_EQ(PlayerRecord.Life, life);
  CountdownValue = 1;
  UpdateStageAmbience();
  EXPECT_EQ(PlayerRecord.Life, 0);
  // The panel off: the music state returns to normal.
  ScoreActive = 0;
  UpdateStageAmbience();
  EXPECT_EQ(CountdownMusicState, 0);
}

TEST_F(AmbienceTest, TheCollapseDrawsXYThenTheCountEverySixthFrameAndTheZoomGrowsWithoutCap) {
  FinalBackdropFlag = 1;
  FinalBackdropState = 13;
  FinalBackdropZoom = 5.0f;
  AnimClock = 12;
  SeedRandom(3);
  int rx = GetRandom(640), ry = GetRandom(480), rc = GetRandom(50);
  SeedRandom(3);
  uint32_t before = RandomDrawCount;
  UpdateStageAmbience();
  EXPECT_EQ(RandomDrawCount - before, 3u);
  int found = 0;
  for (const EffectSlot &e : EffectTable) {
    if (e.FreeFlag != 0 || e.Kind != 1) continue;
    EXPECT_EQ(e.X, rx - 32 - (int)Camera.X);
    EXPECT_EQ(e.Y, ry - 32 - Camera.Y);
    found++;
  }
  EXPECT_EQ(found, rc + 25);
  EXPECT_EQ(FinalBackdropZoom, (float)(5.0f + 0.05));
  EXPECT_EQ(ShakeTimer, 10);
  EXPECT_EQ(PlayerRecord.HoldTimer, 10);
  AnimClock = 13;
  before = RandomDrawCount;
  UpdateStageAmbience();
  EXPECT_EQ(RandomDrawCount - before, 0u);
}

TEST_F(AmbienceTest, TheCrossfadeRestartsFromBelowZeroAndStaysAtZero) {
  BackgroundCrossfade = -0.5f;
  UpdateStageAmbience();
  EXPECT_EQ(BackgroundCrossfade, 0.02f);
  BackgroundCrossfade = 0;
  UpdateStageAmbience();
  EXPECT_EQ(BackgroundCrossfade, 0.0f);
  BackgroundCrossfade = 0.99f;
  UpdateStageAmbience();
  EXPECT_EQ(BackgroundCrossfade, 0.0f);  // 1.01 or more becomes 0
}

}  // namespace
