// The stage ambience: rain and falling particles leaving the screen, the
// world stop, thunder, the cover grid's timing, the countdown and the
// collapse of the final backdrop. Values are worked out from the rules with
// the generator re-seeded to see the draws in advance.
#include "boss_test_util.h"

#include "enemy/aux_objects.h"
#include "frame/character_mode.h"
#include "frame/music.h"
#include "platform/system.h"
#include "shots/effect.h"
#include "support/walk.h"

namespace {

class AmbienceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(StartTraceStage(FlatStage(), 1), 0);
    ASSERT_TRUE(WalkPlayerTo(100, 1));
    ParticleCameraX = Camera.X;
    ParticleCameraY = Camera.Y;
  }
  void TearDown() override {
    ResetBossGlobals();
    CloudLayerOn = 0;
    FogOverlayOn = 0;
    LightningLevel = 0;
    AnimClock = 0;
    UnloadStageResources();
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

// The rain tests step the ambience on its own with drops laid out by hand:
// a stage's rain (its gimmick code) starts every drop at a random place,
// and each row here needs one drop exactly at an edge.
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

// Written by hand and stepped alone: the world is stopped only by the time
// stop boss in its fight, and each counter, fade and drop is given a value
// of its own so that a held one and a moved one can be told apart.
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

// Stepped alone with one particle per layer laid out by hand (the start
// places them at random) and the camera moved by hand between two steps.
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

// The cover grid's warning sound (chip sheet 13 loads time.wav with the
// stage).
void WriteTimeSound() {
  std::filesystem::create_directories("data/sound");
  WriteWavFixture("data/sound/time.wav", 22050, 1, 16, MakeLevelSamples(2205, 0.01f));
}

// The bomb boss (10300) in a one-screen room of chip sheet 13, as stage 3,
// fought with weapon 0 (three frames of fire in six, a jump of 12 frames in
// every 97) until its pinch opens the grid with the timer at 0. The frame's
// ambience then steps the timer: the warning sounds at t 0, 70 and 140, the
// first cell (column 0, row 0) covered at t 300. From the pinch on the
// player walks left and jumps 20 frames in 40, which keeps him alive past t
// 300 in this fight.
TEST_F(AmbienceTest, TheBossPinchOpensTheGridWhichWarnsThreeTimesAndCoversItsFirstCellAt300) {
  StageDescription stage = FlatStage(20);
  for (int r = 0; r < 12; r++) {
    SetCell(stage, r, 0, '#');
    SetCell(stage, r, 19, '#');
  }
  stage.ChipSheet = 13;
  stage.ObjectCells = {{9, 12, 10300}};
  SetTraceFixtureWriter(WriteTimeSound);
  ASSERT_GT(StartTraceStage(stage, 3), 0);
  SetTraceFixtureWriter(nullptr);
  int *time = StageSound("time.wav");
  ASSERT_GE(*time, 0);
  for (int f = 0; f < 3000 && GamePhase != 50; f++) RunTraceFrame(f % 8 == 0 ? (unsigned)KeyJumpBit : 0u);
  ASSERT_EQ(GamePhase, 50);
  std::vector<int> timeFrames;
  for (int f = 0; f < 5000 && CoverGridOn != 1; f++) {
    unsigned keys = f % 6 < 3 ? (unsigned)KeyShotBit : 0u;
    if (f % 97 < 12) keys |= KeyJumpBit;
    MarkSound(*time);
    RunTraceFrame(keys);
    if (CoverGridOn == 1 && SoundStarted(*time)) timeFrames.push_back(CoverGridTimer - 1);
  }
  ASSERT_EQ(CoverGridOn, 1);
  ASSERT_EQ(CoverGridTimer, 1);  // 0 from the pinch, 1 after the frame's step
  ASSERT_EQ(EnemyTable[BossSlotIndex].HitPoints, 14);
  for (int f = 0; f < 400 && CoverGridTimer < 300 && PlayerRecord.Life > 0; f++) {
    MarkSound(*time);
    RunTraceFrame(KeyLeftBit | (f % 40 < 20 ? (unsigned)KeyJumpBit : 0u));
    if (SoundStarted(*time)) timeFrames.push_back(CoverGridTimer - 1);
  }
  ASSERT_EQ(CoverGridTimer, 300);
  EXPECT_EQ(timeFrames, (std::vector<int>{0, 70, 140}));
  for (const CoverGridCell &c : CoverGrid) ASSERT_EQ(c.Open, 1);
  RunTraceFrame(KeyLeftBit);
  ASSERT_GT(PlayerRecord.Life, 0);
  EXPECT_EQ(CoverGridTimer, 301);
  int covered = 0;
  for (const CoverGridCell &c : CoverGrid) covered += c.Open == 0;
  EXPECT_EQ(covered, 1);
  EXPECT_EQ(CoverGrid[0].Open, 0);
}

// Written by hand: the covering's whole run, 3915 frames past its start,
// outlasts any player under the bomb boss's attacks, so the grid and a boss
// are set up here and the ambience is stepped alone.
TEST_F(AmbienceTest, TheCoverGridCoversInTwoRunsAndEndsTheFight) {
  int boss = MakeBoss(10300, 400);
  BossSlotIndex = boss;
  CoverGridOn = 1;
  CoverGridTimer = 0;
  for (CoverGridCell &c : CoverGrid) c = {1, 0, 0};
  for (int t = 0; t < 300; t++) UpdateStageAmbience();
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

// The timed panel's sound: chip sheet 9 loads time_up.wav with the stage.
void WriteTimeUpSound() {
  std::filesystem::create_directories("data/sound");
  WriteWavFixture("data/sound/time_up.wav", 22050, 1, 16, MakeLevelSamples(2205, 0.01f));
}

// A stage of chip sheet 9 whose view cell holds event 901: the stage start
// turns the timed panel on with 300 to count. The count goes down on each
// frame of play whose clock is a multiple of 23, so 23 frames apart; at 99
// the music stops and time_up.wav plays, at 93 the music comes back faster,
// and reaching 0 takes the player's life.
TEST_F(AmbienceTest, TheCountdownStopsTheMusicAt99ResumesItAt93AndKillsOnlyOnReachingZero) {
  StageDescription stage = FlatStage();
  stage.ChipSheet = 9;
  stage.Events0.push_back({0, 0, -901000});
  SetTraceFixtureWriter(WriteTimeUpSound);
  ASSERT_GT(StartTraceStage(stage, 1), 0);
  SetTraceFixtureWriter(nullptr);
  ASSERT_EQ(ScoreActive, 1);
  int *timeUp = StageSound("time_up.wav");
  ASSERT_GE(*timeUp, 0);
  int last = CountdownValue;
  ASSERT_LE(last, 300);
  ASSERT_GT(last, 100);
  int sinceCount = -1;
  bool played = false;
  for (int frame = 0; frame < 8000 && CountdownValue > 0; frame++) {
    MarkSound(*timeUp);
    int life = PlayerRecord.Life;
    RunTraceFrame(0);
    if (sinceCount >= 0) sinceCount++;
    if (CountdownValue == last) {
      ASSERT_FALSE(SoundStarted(*timeUp)) << frame;
      continue;
    }
    SCOPED_TRACE(CountdownValue);
    ASSERT_EQ(CountdownValue, last - 1);
    if (sinceCount >= 0) {
      EXPECT_EQ(sinceCount, 23);
    }
    sinceCount = 0;
    last = CountdownValue;
    EXPECT_EQ(AnimClock % 23, 0);
    if (CountdownValue == 99) {
      EXPECT_EQ(CountdownMusicState, 1);
      EXPECT_TRUE(SoundStarted(*timeUp));
      played = true;
    } else {
      EXPECT_FALSE(SoundStarted(*timeUp));
    }
    if (CountdownValue == 94) {
      EXPECT_EQ(CountdownMusicState, 1);
    }
    if (CountdownValue == 93) {
      EXPECT_EQ(CountdownMusicState, 9);
    }
    if (CountdownValue > 0) {
      ASSERT_GT(PlayerRecord.Life, 0);
    } else {
      EXPECT_GT(life, 0);
      EXPECT_EQ(PlayerRecord.Life, 0);  // taken on the frame the count reaches 0
    }
  }
  EXPECT_TRUE(played);
  EXPECT_EQ(CountdownValue, 0);
}

// Written by hand: an invincible player at the count's last step (the
// frames of invincibility after a hit cannot be timed to it in a test), and
// the panel turned off while the music is stopped.
TEST_F(AmbienceTest, AnInvinciblePlayerOutlivesTheCountAndThePanelOffPutsTheMusicBack) {
  ScoreActive = 1;
  CountdownMusicState = 9;
  AnimClock = 46;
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
  // The panel off: the music state returns to normal.
  ScoreActive = 0;
  UpdateStageAmbience();
  EXPECT_EQ(CountdownMusicState, 0);
}

// Written by hand and stepped alone: the collapse (state 13) and the other
// states of the final backdrop come only at the end of the last boss's
// fight, a fight too long to play in a test.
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

// Stepped alone with the fade written by hand: it starts only at a boss's
// pinch (a fight of hits away), always from -1, and the rows need -0.5 and
// the last step past 1.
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

// The shaft under the final backdrop: state 0 folds the offset into one
// picture height and goes to 1; 1 and 18 accelerate by 0.12 (up to 12) and
// pass on when the offset reaches 480 (18 swaps the picture); 5 slows by
// 0.165 a frame, not below 0.75, and stops (state 9, offset and speed 0)
// once the offset reaches 480. The drawing moves the offset; here it is set.
// Written by hand and stepped alone, as the shaft runs only at the end of
// the last boss's fight, a fight too long to play in a test.
TEST_F(AmbienceTest, TheShaftAcceleratesThroughItsStatesThenSlowsAndStops) {
  FinalBackdropFlag = 1;
  struct Case {
    int State;
    double Offset, Speed;
    int StateAfter;
    double OffsetAfter, SpeedAfter;
    int Swap;
  } cases[] = {
      {0, 1000.7, 3.0, 1, 40, 3.0, 0},     // (int)1000.7 mod 480
      {1, 300.0, 11.95, 1, 300.0, 12.0, 0},
      {1, 500.0, 1.0, 18, 20, 1.0 + 0.12, 0},
      {18, 479.9, 1.0, 18, 479.9, 1.0 + 0.12, 0},
      {18, 480.0, 5.0, 5, 0, 5.0 + 0.12, 1},
      {5, 100.0, 5.0, 5, 100.0, 5.0 - 0.165, 1},
      {5, 100.0, 0.8, 5, 100.0, 0.75, 1},
      {5, 480.5, 2.0, 9, 0, 0, 1},
      {9, 480.5, 2.0, 9, 480.5, 2.0, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.State * 1000 + (int)c.Offset);
    FinalBackdropState = c.State;
    ShaftScrollOffset = c.Offset;
    ShaftScrollSpeed = c.Speed;
    FinalBackdropSwap = (c.State == 5 || c.State == 9) ? 1 : 0;
    UpdateStageAmbience();
    EXPECT_EQ(FinalBackdropState, c.StateAfter);
    EXPECT_EQ(ShaftScrollOffset, c.OffsetAfter);
    EXPECT_EQ(ShaftScrollSpeed, c.SpeedAfter);
    EXPECT_EQ(FinalBackdropSwap, c.Swap);
  }
  ShaftScrollOffset = ShaftScrollSpeed = 0;
}

// The zoom of state 28 grows by 0.01 to 1.0, then counts the held frames in
// SceneCounter; past 100 it turns to 22, which shrinks it back to 0 and 9.
// Written by hand and stepped alone: state 28 comes only in the last boss's
// fight, too long to play in a test.
TEST_F(AmbienceTest, TheZoomHoldsForAHundredFramesAtFullSizeThenShrinks) {
  FinalBackdropFlag = 1;
  FinalBackdropState = 28;
  FinalBackdropZoom = 0.985f;
  SceneCounter = 0;
  UpdateStageAmbience();
  EXPECT_EQ(FinalBackdropZoom, 0.985f + 0.01f);
  EXPECT_EQ(SceneCounter, 0);
  UpdateStageAmbience();
  EXPECT_EQ(FinalBackdropZoom, 1.0f);
  EXPECT_EQ(SceneCounter, 1);
  int frames = 1;
  while (FinalBackdropState == 28 && frames < 200) {
    UpdateStageAmbience();
    frames++;
  }
  EXPECT_EQ(frames, 101);  // the count passes 100 on the 101st frame at full size
  EXPECT_EQ(FinalBackdropState, 22);
  EXPECT_EQ(SceneCounter, 0);
  FinalBackdropZoom = 0.015f;
  UpdateStageAmbience();
  EXPECT_EQ(FinalBackdropState, 22);
  UpdateStageAmbience();
  EXPECT_EQ(FinalBackdropZoom, 0.0f);
  EXPECT_EQ(FinalBackdropState, 9);
}

// Stage 13's storm: with darkness mode 0 an 800-frame period (sound at 160
// and 570, strikes at 200, 570 and 600), with any other mode a 400-frame
// period (sound at 160 and 350, strikes at 200, 350 and 380); every strike
// makes its five draws and a bolt of height 380 + GetRandom(96). The sound
// plays at half the volume while a darkness mode is set.
// The thunder sound comes with stage 13's chip sheet (13). The timer and
// the darkness mode of each row are written by hand: the rows stand for
// points of periods up to 1370 frames long in three modes, which one run of
// the stage does not pass through.
void WriteThunderSound() {
  std::filesystem::create_directories("data/sound");
  WriteWavFixture("data/sound/thunder.wav", 22050, 1, 16, MakeLevelSamples(2205, 0.01f));
}

TEST_F(AmbienceTest, OnStageThirteenTheThunderKeepsPeriodsOfEightHundredOrFourHundred) {
  StageDescription stage = FlatStage();
  stage.ChipSheet = 13;
  stage.Events0.push_back({0, 0, -395000});  // the storm: thunder on, darkness mode 0
  SetTraceFixtureWriter(WriteThunderSound);
  ASSERT_GT(StartTraceStage(stage, 13), 0);
  SetTraceFixtureWriter(nullptr);
  ASSERT_EQ(ThunderOn, 1);
  int *thunder = StageSound("thunder.wav");
  ASSERT_GE(*thunder, 0);
  struct Case {
    int Mode, Timer;
    bool Sound, Strike;
  } cases[] = {
      {0, 160, true, false},  {0, 200, false, true},   {0, 570, true, true},   {0, 600, false, true},
      {0, 1370, true, true},  {0, 350, false, false},  {0, 380, false, false}, {0, 960, true, false},
      {1, 160, true, false},  {1, 200, false, true},   {1, 350, true, true},   {1, 380, false, true},
      {1, 750, true, true},   {1, 570, false, false},  {-1, 780, false, true}, {-1, 560, true, false},
  };
  int volumeHalf = -1, volumeFull = -1;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Mode * 10000 + c.Timer);
    DarknessMode = c.Mode;
    ThunderTimer = c.Timer;
    MarkSound(*thunder);
    // A strike's five rolls from a chosen seed, in order: frame, width,
    // height, x, y.
    const uint32_t seed = 100u + (uint32_t)c.Timer;
    SeedRandom(seed);
    int bolt[5];
    bolt[4] = GetRandom(2);
    bolt[2] = GetRandom(16) + 32;
    bolt[3] = GetRandom(96) + 380;
    bolt[0] = GetRandom(640 - bolt[2]);
    bolt[1] = GetRandom(64);
    SeedRandom(seed);
    uint32_t before = RandomDrawCount;
    UpdateStageAmbience();
    EXPECT_EQ(SoundStarted(*thunder), c.Sound);
    EXPECT_EQ(RandomDrawCount - before, c.Strike ? 5u : 0u);
    if (c.Strike) {
      for (int k = 0; k < 5; k++) EXPECT_EQ(LightningBolt[k], bolt[k]) << k;
    }
    if (c.Sound) (c.Mode >= 0 ? volumeHalf : volumeFull) = GetSoundVolume255(*thunder);
    StopSound(*thunder);
  }
  EXPECT_LT(volumeHalf, volumeFull);
}

// Ripples: in state 1 a ripple (param 100) on every even clock tick; in
// both states the three rings s x 100 + 1, 2, 3 at multiples of 20, 30 and
// 100. Nothing while the world is stopped. Stepped alone with the state and
// the clock written by hand: the rows stand for clock values 300 frames
// apart and a stopped world, which one stage run does not pass through.
TEST_F(AmbienceTest, RipplesComeOnEvenTicksAndTheirRingsEveryTwentyThirtyAndHundred) {
  struct Case {
    int State, Clock;
    bool Stopped;
    std::vector<int> Params;
  } cases[] = {
      {1, 2, false, {100}},
      {1, 3, false, {}},
      {1, 20, false, {100, 101}},
      {1, 60, false, {100, 101, 102}},
      {1, 300, false, {100, 101, 102, 103}},
      {2, 2, false, {}},
      {2, 300, false, {201, 202, 203}},
      {1, 300, true, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.State * 1000 + c.Clock);
    RippleState = c.State;
    AnimClock = c.Clock;
    WorldStopFlag = c.Stopped ? 1 : 0;
    bool before[EffectTableSize];
    for (int i = 0; i < EffectTableSize; i++) before[i] = EffectTable[i].FreeFlag == 0;
    UpdateStageAmbience();
    std::vector<int> params;
    for (int i = 0; i < EffectTableSize; i++)
      if (!before[i] && EffectTable[i].FreeFlag == 0 && EffectTable[i].Kind == 102) params.push_back(EffectTable[i].Param);
    EXPECT_EQ(params, c.Params);
  }
  RippleState = 0;
  WorldStopFlag = 0;
}

// The shooting pose lasts while its timer climbs to the limit: 18 for the
// normal character, 20 for the second and 24 after the second's kind 40.
// Stepped alone with the timer and the last attack written by hand, to
// count the steps of the pose without the shots that start it.
TEST_F(AmbienceTest, TheShootingPoseEndsPastEighteenTwentyOrTwentyFour) {
  struct Case {
    int Mode, LastAttack, Calls;
  } cases[] = {{0, 0, 18}, {1, 20, 20}, {1, 40, 24}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Mode * 100 + c.LastAttack);
    if (c.Mode == 1) {
      ASSERT_EQ(SwitchCharacterMode(1, CharacterMode), 1);
    }
    PlayerRecord.LastAttackKind = c.LastAttack;
    PlayerRecord.ShootPoseTimer = 1;
    int calls = 0;
    while (PlayerRecord.ShootPoseTimer > 0 && calls < 50) {
      UpdateStageAmbience();
      calls++;
      if (PlayerRecord.ShootPoseTimer > 0) { EXPECT_EQ(PlayerRecord.ShootPoseTimer, calls + 1); }
    }
    EXPECT_EQ(calls, c.Calls);
    if (c.Mode == 1) SwitchCharacterMode(0, CharacterMode);
  }
}

}  // namespace
