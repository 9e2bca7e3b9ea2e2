// The ending through the headless main loop: the castle's fall, the
// epilogue, the staff roll and the end picture, with and without CANCEL,
// the columns' draws and random draws, the second character's drift, the
// actors' draw layers and the run's time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "boss/ending_actors.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/character_mode.h"
#include "frame/pacing.h"
#include "frame/random.h"
#include "frame/replay.h"
#include "frame/sound.h"
#include "platform/system.h"
#include "platform/sound.h"
#include "shots/effect.h"
#include "scene/talk.h"
#include "scene_test_util.h"
#include "stage/ambience.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"
#include "tools/sound_fixtures.h"

namespace {

int CountEffects(int kind, int param) {
  int n = 0;
  for (const EffectSlot &e : EffectTable) n += e.FreeFlag == 0 && e.Kind == kind && e.Param == param;
  return n;
}

void WriteEndingFixtures() {
  BmpPicture castle = MakePicture(256, 160);
  for (int k = 0; k < 16; k++) FillPictureRect(castle, 16 * k, 0, 16, 160, CellColour(k, 1));
  WriteBmpFile("data/graphic/ed/castle.bmp", castle);
  WriteSolidPicture("data/graphic/ed/castle_bg.bmp", 688, 480, 0x102030);
  WriteSolidPicture("data/graphic/ed/ruin.bmp", 256, 160, 0x404040);
  BmpPicture text = MakePicture(200, 160);
  for (int b = 0; b < 5; b++) FillPictureRect(text, 0, 32 * b, 200, 32, CellColour(b, 2));
  WriteBmpFile("data/graphic/ed/text.bmp", text);
  WriteSolidPicture("data/graphic/ed/name.bmp", 120, 64, 0x806040);
  for (int k = 1; k <= 4; k++) {
    for (char layer : {'a', 'b'}) {
      std::string suffix = std::to_string(k) + layer + ".bmp";
      WriteSolidPicture("data/graphic/ed/sky" + suffix, 640, 480, CellColour(k, layer == 'a' ? 3 : 4));
      WriteSolidPicture("data/graphic/ed/clowd" + suffix, 640, 480, CellColour(k, layer == 'a' ? 5 : 6));
    }
  }
  WriteSolidPicture("data/graphic/ed/end.bmp", 640, 480, 0);
  WriteSolidPicture("data/graphic/effect/white.bmp", 64, 64, 0xFFFFFF);
  WriteSolidPicture("data/graphic/ed/end_g.bmp", 640, 480, 0);
}

class EndingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareHeadless();
    WriteEndingFixtures();
    ASSERT_EQ(StartPreparedGame(), 0);
    RunPasses(1);
    StoryMode = 0;
    ReplayState = 0;
    ReplayIoEnabled = 0;
    DrawInterval = 1;
  }
  void TearDown() override {
    ReleaseAllKeys();
    SwitchCharacterMode(0, CharacterMode);
    StopHeadlessGame();
    ReplayState = -1;
  }
  static int Slot(int type) {
    for (int i = 0; i < EnemyTableSize; i++) {
      if (EnemyTable[i].FreeFlag == 0 && EnemyTable[i].TypeId == type) return i;
    }
    return -1;
  }
  // Runs frames with keys until the scene leaves `scene`; the frames run.
  static int FramesUntilSceneLeaves(int scene, const std::vector<int> &keys, int limit) {
    int n = 0;
    while (CurrentScene == scene && n < limit) {
      RunHeld(keys);
      n++;
    }
    return n;
  }
};

// The blocks of the castle scene, counted by hand: block 1 sets the director
// up; state 1 runs timers 0..201 (blocks 2..203), state 2 timers 0..201
// (204..405), state 9 timers 0..151 (406..557); block 558 in state 13 raises
// PlayerHold and the scene moves on.
constexpr int CastleBlocks = 558;

// The frame that holds block b when the first frame runs `first` blocks and
// every later one 16.
int FrameOfBlock(int b, int first) { return b <= first ? 1 : 1 + (b - first + 15) / 16; }

TEST_F(EndingTest, TheParallaxMovesAnEighthAgainstTheCamera) {
  struct Case {
    double PreciseX;
    int SpawnScrollX;
    double CameraX;
    int X;
  };
  const Case cases[] = {
      {335, 0, 0, 335},      // no change
      {335, 0, 1, 333},      // trunc(-0.125 + 334) = 333
      {335, 0, 9, 324},      // trunc(-1.125 + 326) = 324
      {335, 0, 9.7, 324},    // the camera truncated first
      {5, 0, 9, -5},         // trunc(-1.125 - 4) = -5, toward zero
      {5, 0, 384, -427},     // the clamp of the second character: -48 - 379
      {335, 8, 9, 325},      // trunc(-0.125 + 326) = 325
  };
  for (const Case &c : cases) EXPECT_EQ(ParallaxX(c.PreciseX, c.SpawnScrollX, c.CameraX), c.X) << c.CameraX;
}

TEST_F(EndingTest, TheCastleFlashesSinksAndLeavesForTheEpilogue) {
  SetScene(SceneCastleCollapse);
  RunHeld({});
  EXPECT_EQ(StageNumber, 18);
  EXPECT_EQ(ReplayIoEnabled, 0);
  int director = Slot(15000);
  ASSERT_GE(director, 0);
  int columns[16];
  for (int k = 0; k < 16; k++) {
    columns[k] = Slot(15020 + k);
    ASSERT_GE(columns[k], 0) << k;
    EXPECT_EQ(EnemyTable[columns[k]].X, 335 + 16 * k);
    EXPECT_EQ(EnemyTable[columns[k]].Y, 110);
  }
  EXPECT_GE(Slot(15040), 0);
  RunHeld({});  // frame 2: timer 0 flashes (0 mod 30 < DrawInterval)
  EXPECT_EQ(EnemyTable[columns[5]].BlendMode, 2);
  RunHeld({});  // frame 3: timer 1, plain
  EXPECT_EQ(EnemyTable[columns[5]].BlendMode, 1);
  for (int k = 0; k < 16; k++) EXPECT_EQ(BackBufferPixel(335 + 16 * k + 8, 190), CellColour(k, 1)) << k;
  // Frames 4..202: no draws. Frame 203 (timer 201): four draws a column.
  uint32_t before = RandomDrawCount;
  RunHeld({}, 199);
  EXPECT_EQ(RandomDrawCount, before);
  EXPECT_GE(Slot(15010), 0);
  RunHeld({});
  EXPECT_EQ(RandomDrawCount, before + 64);
  EXPECT_EQ(EnemyTable[columns[0]].State, 2);
  // Frame 204: timer 0, one draw a column and a second below 20; it sinks.
  // From a chosen seed: each column in turn draws r, and on r < 20 a wind
  // (effect 503) with the parameter GetRandom(2).
  SeedRandom(5);
  uint32_t draws = 0;
  int winds[2] = {};
  for (int k = 0; k < 16; k++) {
    draws++;
    if (GetRandom(100) < 20) {
      winds[GetRandom(2)]++;
      draws++;
    }
  }
  ASSERT_GT(winds[0] + winds[1], 0);
  int windsBefore[2] = {CountEffects(503, 0), CountEffects(503, 1)};
  SeedRandom(5);
  before = RandomDrawCount;
  RunHeld({});
  EXPECT_EQ(RandomDrawCount - before, draws);
  EXPECT_EQ(CountEffects(503, 0) - windsBefore[0], winds[0]);
  EXPECT_EQ(CountEffects(503, 1) - windsBefore[1], winds[1]);
  EXPECT_EQ(EnemyTable[columns[3]].Height, 159);
  EXPECT_EQ(EnemyTable[columns[3]].Y, 111);
  EXPECT_EQ(EnemyTable[columns[3]].DrawOffsetX, -1);
  before = RandomDrawCount;
  RunHeld({});  // timer 1: shakes the other way, does not sink, no draw
  EXPECT_EQ(RandomDrawCount, before);
  EXPECT_EQ(EnemyTable[columns[3]].Height, 159);
  EXPECT_EQ(EnemyTable[columns[3]].DrawOffsetX, 2);
  RunHeld({});
  EXPECT_EQ(EnemyTable[columns[3]].Height, 158);
  // The ruin fades in while the director is in state 2.
  EXPECT_GT(EnemyTable[Slot(15040)].BlendParam, 0.0f);
  // On to the epilogue at block 558 (one block a frame).
  int frames = 206 + FramesUntilSceneLeaves(SceneCastleCollapse, {}, 1000);
  EXPECT_EQ(frames, CastleBlocks);
  EXPECT_EQ(CurrentScene, SceneEpilogue);
  // The crumbled columns were flagged and stay unswept.
  EXPECT_EQ(EnemyTable[columns[0]].FreeFlag, 2);
}

TEST_F(EndingTest, PlaybackEndsAtTheCastle) {
  ReplayState = 2;
  SetScene(SceneCastleCollapse);
  RunHeld({});
  EXPECT_EQ(ReplayState, 0);
  EXPECT_EQ(CurrentScene, SceneReplayScreen);
  EXPECT_EQ(Slot(15000), -1);
}

// The epilogue's blocks worked by hand from its float sums: the white fades
// by 0.005, the text runs 3000 frames, the braking cloud alpha falls by
// 0.01, the jump waits for a multiple of 24 and peaks with the player's
// gravity; 50 blocks after the peak the scene moves on.
int EpilogueBlocks() {
  int n1 = 0;
  for (float w = 1.0f; !(w <= 0); w -= 0.005f) n1++;
  int n2 = 0;
  for (float a = 1.0f; !(a <= 0); a -= 0.01f) n2++;
  int state18 = 3583 + n1 + n2;  // its timer 0
  int jump = state18;
  while (!(jump - state18 > 20 && (jump - 2) % 24 == 0)) jump++;
  double speed = -PlayerRecord.JumpSpeed;
  int peak = jump;
  while (!(speed > 0)) {
    peak++;
    speed += PlayerRecord.Gravity;
  }
  return peak + 50;
}

TEST_F(EndingTest, CancelRunsTheChainSixteenTimesFasterAndStartEndsIt) {
  const std::vector<int> cancel = {KEY_X};
  SetScene(SceneCastleCollapse);
  int frames = FramesUntilSceneLeaves(SceneCastleCollapse, cancel, 100);
  EXPECT_EQ(frames, FrameOfBlock(CastleBlocks, 1));
  ASSERT_EQ(CurrentScene, SceneEpilogue);
  // The entry frame: block 1 sets the director up, blocks 2..16 fade the
  // white by 0.005 each.
  RunHeld(cancel);
  float white = 1.0f;
  for (int i = 0; i < 15; i++) white -= 0.005f;
  EXPECT_FLOAT_EQ(WhiteFlashC, white);
  uint32_t pixel = BackBufferPixel(320, 20);
  for (int shift : {0, 8, 16}) EXPECT_GE((pixel >> shift) & 0xFF, 0xE0u) << std::hex << pixel;
  EXPECT_GE(Slot(13000), 0);
  EXPECT_GE(Slot(13010), 0);
  int expected = EpilogueBlocks();
  frames = 1 + FramesUntilSceneLeaves(SceneEpilogue, cancel, 1000);
  EXPECT_EQ(frames, FrameOfBlock(expected, 16));
  EXPECT_GT(PlayerRecord.PlayerHold, 50);
  EXPECT_FLOAT_EQ(EpilogueSkyPhase, 4.0f);
  EXPECT_NE(StageFrameCounter, 0);
  ASSERT_EQ(CurrentScene, SceneStaffRoll);
  // The roll: the closing actor raises PlayerHold on block 6542, in frame 409
  // (the director's state 7 lasts 20 frames and its state 22 500).
  RunHeld(cancel);
  EXPECT_EQ(StageNumber, 19);
  EXPECT_EQ(PlayerRecord.PlayerHold, 0);
  RunHeld(cancel, 298);
  RunHeld({KEY_X, KEY_RETURN});  // frame 300: START too early does nothing
  RunHeld(cancel, 108);          // frame 408
  EXPECT_EQ(CurrentScene, SceneStaffRoll);
  EXPECT_EQ(PlayerRecord.PlayerHold, 0);
  RunHeld(cancel);
  EXPECT_EQ(PlayerRecord.PlayerHold, 1);
  RunHeld({KEY_X, KEY_RETURN});
  EXPECT_EQ(CurrentScene, SceneEndingResult);
  RunHeld({});
  RunHeld({});
  EXPECT_EQ(CurrentScene, SceneEndingResult);
  RunHeld({KEY_RETURN});
  EXPECT_EQ(CurrentScene, SceneReplayScreen);
}

TEST_F(EndingTest, TheRollShowsTheBackgroundsInTurn) {
  for (int n = 2; n <= 9; n++) {
    char path[64];
    snprintf(path, sizeof path, "data/graphic/decision/decision%03d.bmp", n);
    WriteSolidPicture(path, 640, 480, CellColour(n, 7));
  }
  SetScene(SceneStaffRoll);
  RunHeld({});
  int front = Slot(14002), back = Slot(14001);
  ASSERT_GE(front, 0);
  ASSERT_GE(back, 0);
  EXPECT_EQ(EnemyTable[front].LingerCounter, back);
  EXPECT_EQ(EnemyTable[front].FrameGraphic, &RollBackground[0]);
  EXPECT_EQ(EnemyTable[back].FrameGraphic, &RollBackground[1]);
  // The director's turns start on block 124; the first fall begins at its
  // timer 300 and completes 100 blocks later: 14002 shows decision007.
  RunHeld({}, 123 + 300 + 99);
  EXPECT_EQ(EnemyTable[front].FrameGraphic, &RollBackground[0]);
  RunHeld({}, 2);
  EXPECT_EQ(EnemyTable[front].FrameGraphic, &RollBackground[2]);
  EXPECT_EQ(EnemyTable[front].SubCounter, 1);
}

TEST_F(EndingTest, TheSecondCharactersCastleDriftsStopsAt384AndGoesToTheRoll) {
  ASSERT_EQ(SwitchCharacterMode(1, CharacterMode), 1);  // as the title's logo sequence switches
  SetScene(SceneCastleCollapse);
  RunHeld({});
  EXPECT_GE(Slot(15050), 0);
  EXPECT_GE(Slot(15060), 0);
  EXPECT_EQ(EnemyTable[Slot(15060)].HitPoints, 28);
  RunHeld({}, 445);  // block 446: the camera reaches 385
  EXPECT_EQ(Camera.X, 385);
  int column = Slot(15020);
  RunHeld({});
  EXPECT_EQ(Camera.X, 384);
  EXPECT_EQ(AutoScrollSpeedX, 0);
  (void)column;
  // State 14 runs timers 0..4201 (blocks 558..4759); block 4760 asks for the roll.
  int frames = 447 + FramesUntilSceneLeaves(SceneCastleCollapse, {}, 5000);
  EXPECT_EQ(frames, 4760);
  EXPECT_EQ(CurrentScene, SceneStaffRoll);
}

TEST_F(EndingTest, TheRunTimeShowsMinutesWithoutALimit) {
  ReplayElapsedMs = 100 * 60000 + 5 * 1000 + 230;  // 100'05'23
  SetScene(SceneEndingResult);
  RunHeld({});
  RunHeld({});
  EXPECT_GT(CountLitPixels(150, 102, 260, 125), 0);
  EXPECT_EQ(CountLitPixels(0, 0, 640, 100), 0);
  EXPECT_EQ(CountLitPixels(0, 130, 640, 480), 0);
}

}  // namespace

namespace {

class RollActorTest : public EndingTest {
 protected:
  int Director = -1;
  void SetUp() override {
    EndingTest::SetUp();
    WriteSolidPicture("data/graphic/ed/name_cast.bmp", 300, 416, 0x405060);
    SetScene(SceneStaffRoll);
    RunHeld({});
    Director = Slot(14000);
    ASSERT_GE(Director, 0);
    EnemyTable[Director].State = 999;  // the director holds still
  }
  int Spawn(int type) {
    int s = SpawnChildEnemy(Director, type, 0, 0, 3);
    RunHeld({});
    return s;
  }
};

TEST_F(RollActorTest, LettersAndBossTextTakeTheirPlaces) {
  struct Case {
    int Type, X, Y, Pose, Frame;
  };
  const Case cases[] = {
      {14200, 220, 210, 0, 0},  {14208, 332, 210, 0, 8},  {14209, 360, 210, 0, 9},
      {14210, 374, 210, 0, 10}, {14220, 241, 242, 1, 0},  {14228, 353, 242, 1, 8},
  };
  for (const Case &c : cases) {
    // The roll's stars draw when they wrap; clear them so that the frame's
    // draws are the letter's own.
    for (EffectSlot &e : EffectTable) e.FreeFlag = 1;
    uint32_t before = RandomDrawCount;
    int s = Spawn(c.Type);
    ASSERT_GE(s, 0);
    EXPECT_EQ(EnemyTable[s].X, c.X) << c.Type;
    EXPECT_EQ(EnemyTable[s].Y, c.Y) << c.Type;
    EXPECT_EQ(EnemyTable[s].Pose, c.Pose) << c.Type;
    EXPECT_EQ(EnemyTable[s].Frame, c.Frame) << c.Type;
    EXPECT_EQ(RandomDrawCount, before + 2) << c.Type;  // the spark's y then x offset
  }
  const Case texts[] = {
      {14520, 130, 188, 0, 0}, {14581, 130, 228, 1, 0}, {14572, 330, 268, 2, 0},
      {14590, 330, 180, 0, 0}, {14591, 330, 220, 1, 0}, {14592, 330, 236, 2, 0}, {14593, 330, 276, 3, 0},
  };
  for (const Case &c : texts) {
    int s = Spawn(c.Type);
    ASSERT_GE(s, 0);
    EXPECT_EQ(EnemyTable[s].X, c.X) << c.Type;
    EXPECT_EQ(EnemyTable[s].Y, c.Y) << c.Type;
    EXPECT_EQ(EnemyTable[s].Pose, c.Pose) << c.Type;
  }
}

TEST_F(RollActorTest, CreditLinesFadeInAtTheBottomAndOutAtTheTop) {
  int s = Spawn(14160);
  ASSERT_GE(s, 0);
  EXPECT_EQ(EnemyTable[s].X, 320 - 150);
  EXPECT_EQ(EnemyTable[s].Y, 480);
  EXPECT_EQ(EnemyTable[s].Width, 300);
  // Each block takes the alpha at its top and then rises one pixel.
  struct Case {
    int Top;
    float Alpha;
  };
  const Case cases[] = {{480, 0.0f},   {479, 0.01f}, {430, 0.5f}, {381, 0.99f}, {380, 1.0f},
                        {99, 1.0f},    {50, 0.82f},  {0, 0.32f},  {-31, 0.01f}};
  for (const Case &c : cases) {
    while (EnemyTable[s].FreeFlag == 0 && EnemyTable[s].Y > c.Top - 1) RunHeld({});
    EXPECT_EQ(EnemyTable[s].Y, c.Top - 1);
    // min(1, (top + 32) / 100) below 381, else (480 - top) / 100.
    const float alpha = c.Top < 381 ? std::min(1.0f, (c.Top + 32) / 100.0f) : (480 - c.Top) / 100.0f;
    EXPECT_FLOAT_EQ(alpha, c.Alpha) << c.Top;  // the decimals above
    EXPECT_EQ(EnemyTable[s].BlendParam, alpha) << c.Top;
  }
  RunHeld({}, 2);  // top -32 and -33: below -32 the bottom is above the screen
  EXPECT_NE(EnemyTable[s].FreeFlag, 0);
}

TEST_F(RollActorTest, AnAbsentPartnerTakesNoPicture) {
  int front = Slot(14002);
  ASSERT_GE(front, 0);
  EnemyTable[front].LingerCounter = -1;  // a failed spawn
  EnemyTable[Director].LingerCounter = 2;
  EnemyTable[front].BlendParam = 0.995f;
  RunHeld({});
  EXPECT_EQ(EnemyTable[front].BlendParam, 1.0f);
  EXPECT_EQ(EnemyTable[front].SubCounter, 1);  // the rise completed, nothing put
  RunHeld({});
  EXPECT_EQ(EnemyTable[front].SubCounter, 1);  // resting at 1 completes nothing
}

}  // namespace

namespace {

// An alpha blend at trunc(alpha x 255), as the draws set it: per channel
// d + (s - d) x p / 255, the quotient truncated toward zero; 255 copies.
uint32_t Blend(uint32_t dst, uint32_t src, float alpha) {
  const int p = (int)(alpha * 255.0f);
  if (p >= 255) return src;
  uint32_t out = 0;
  for (int shift : {0, 8, 16}) {
    int d = (int)((dst >> shift) & 0xFF), s = (int)((src >> shift) & 0xFF);
    out |= (uint32_t)(d + (s - d) * p / 255) << shift;
  }
  return out;
}

class EpilogueDrawTest : public EndingTest {
 protected:
  void SetUp() override {
    EndingTest::SetUp();
    WriteSolidPicture("data/graphic/ed/cliff.bmp", 100, 100, 0x20C040);
    SetScene(SceneEpilogue);
    RunHeld({});
    int director = Slot(13000);
    ASSERT_GE(director, 0);
    EnemyTable[director].State = 999;  // the director holds still
    AutoScrollSpeedX = 0;
  }
  void DrawAt(float phase, float clouds) {
    EpilogueSkyPhase = phase;
    EpilogueCloudAlpha = clouds;
    WhiteFlashC = 0;
    RunHeld({});
  }
};

TEST_F(EpilogueDrawTest, TheSkiesBlendByThePhasesFraction) {
  auto far = [](int k) { return CellColour(k, 3); };
  auto near = [](int k) { return CellColour(k, 4); };
  auto a = [](int k) { return CellColour(k, 5); };
  auto b = [](int k) { return CellColour(k, 6); };
  DrawAt(2.5f, 1.0f);
  uint32_t p = far(2);
  p = Blend(p, far(3), 0.5f);
  p = Blend(p, near(2), 0.5f);
  p = Blend(p, near(3), 0.5f);
  p = Blend(p, a(2), 0.5f);
  p = Blend(p, b(2), 0.5f);
  p = Blend(p, a(3), 0.5f);
  p = Blend(p, b(3), 0.5f);
  EXPECT_EQ(BackBufferPixel(10, 10), p);
  // The clouds weighed by the cloud alpha: 0.25 of (1 - t) and of t.
  DrawAt(1.0f, 0.25f);
  p = far(1);
  p = Blend(p, far(2), 0.0f);
  p = Blend(p, near(1), 1.0f);
  p = Blend(p, near(2), 0.0f);
  p = Blend(p, a(1), 0.25f);
  p = Blend(p, b(1), 0.25f);
  EXPECT_EQ(BackBufferPixel(10, 10), p);
  // From 4 on: near sky 4 over far sky 4, no clouds at alpha 0, the cliff
  // only while StageFrameCounter is not 0.
  StageFrameCounter = 0;
  DrawAt(4.0f, 0.0f);
  EXPECT_EQ(BackBufferPixel(10, 10), near(4));
  StageFrameCounter = 5 - (int)Camera.X;
  DrawAt(4.0f, 0.0f);
  EXPECT_EQ(BackBufferPixel(10, 10), 0x20C040u);
  EXPECT_EQ(BackBufferPixel(4, 10), near(4));
}

TEST_F(EndingTest, AQuitDuringTheEpiloguesLoadingEndsSilently) {
  EXPECT_EXIT(
      {
        SetScene(SceneEpilogue);
        PushQuit();
        RunPasses(1);
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace

namespace {

// The pause between the boss turns and the credits (state 7) lasts 20
// frames: its timer reads 0..19 and the heading's section (state 4) begins
// on the 21st.
TEST_F(RollActorTest, ThePauseBeforeTheCreditsLastsTwentyFrames) {
  EnemySlot &d = EnemyTable[Director];
  d.State = 7;
  d.StateTimer = 0;
  int frames = 0;
  while (d.State == 7 && frames < 100) {
    EXPECT_EQ(d.StateTimer, frames);
    RunHeld({});
    frames++;
  }
  EXPECT_EQ(frames, 20);
  EXPECT_EQ(d.State, 4);
  EXPECT_EQ(d.StateTimer, 0);
}

TEST_F(RollActorTest, TurnActorsLeaveOnTheOneFrameOfTheTurnsEnd) {
  int boss = Spawn(14315);
  ASSERT_GE(boss, 0);
  EXPECT_EQ(EnemyTable[boss].X, 620 - 96);
  EXPECT_EQ(EnemyTable[boss].Facing, 0);
  EXPECT_EQ(EnemyTable[boss].TintOn, 1);
  int picture = Spawn(14309);
  ASSERT_GE(picture, 0);
  EXPECT_EQ(EnemyTable[picture].X, 640);
  // 20 pixels a frame to the left; each block looks before it moves: block
  // 41 finds the left edge at -160 and sets it to -150.
  RunHeld({}, 40);
  EXPECT_EQ(EnemyTable[picture].X, -160);
  RunHeld({});
  EXPECT_EQ(EnemyTable[picture].X, -150);
  EXPECT_EQ(EnemyTable[picture].State, 2);
  EXPECT_EQ(EnemyTable[picture].NoPhysics, 1);
  // The boss is lit by now; a second boss still fading in leaves from its alpha.
  int late = Spawn(14316);
  RunHeld({}, 2);
  float alpha = EnemyTable[late].BlendParam;
  EXPECT_EQ(alpha, 0.05f + 0.05f);  // set up, then two frames of its fade-in
  EnemyTable[Director].LingerFrames = 9;
  RunHeld({});
  EnemyTable[Director].LingerFrames = 1;
  EXPECT_EQ(EnemyTable[late].State, 9);
  EXPECT_EQ(EnemyTable[late].BlendParam, alpha);
  EXPECT_EQ(EnemyTable[boss].State, 9);
  EXPECT_EQ(EnemyTable[picture].State, 9);
  EXPECT_EQ(EnemyTable[picture].NoPhysics, 0);
  RunHeld({});
  EXPECT_EQ(EnemyTable[late].State, 13);  // no tint left to lose
  EXPECT_LT(EnemyTable[picture].X, -150);
  RunHeld({}, 45);  // the lit boss: 20 blocks of tint, then 20 of alpha
  EXPECT_NE(EnemyTable[late].FreeFlag, 0);
  EXPECT_NE(EnemyTable[boss].FreeFlag, 0);
  EXPECT_NE(EnemyTable[picture].FreeFlag, 0);
}

// The roll's boss sprites (14312 to 14319) lie in layer 15, under the
// effects of that layer: the first step of the third boss's slash arc (two
// effects of kind 34 at radius 52 from its box centre, added at alpha 1.0)
// brightens the lit sprite where they overlap it. The sprite (sheet
// 0x804020) stands at (20 - 8, 180 + 27), its box centre at (68, 233); step
// 0 of pattern 2 puts the arc points at angles 19 x 2pi/25 + 3pi/5 and that
// less pi/25: (116, 252) and (118, 245), each 32 x 32 about its point, so
// (104, 250) lies in the sprite and in both: 0x804020 + 2 x 0x101010.
class RollBossLayerTest : public EndingTest {
 protected:
  void SetUp() override {
    EndingTest::SetUp();
    for (int k = 2; k <= 9; k++) {
      char name[48];
      snprintf(name, sizeof name, "data/graphic/enemy/e10%d00.bmp", k);
      WriteSolidPicture(name, 480, 480, 0x804020);
    }
    WriteSolidPicture("data/graphic/effect/trau_effect.bmp", 32, 32, 0x101010);
    SetScene(SceneStaffRoll);
    RunHeld({});
    Director = Slot(14000);
    ASSERT_GE(Director, 0);
    EnemyTable[Director].State = 999;  // the director holds still
  }
  int Director = -1;
};

TEST_F(RollBossLayerTest, TheBossSpritesLieInLayerFifteenUnderItsEffects) {
  for (int type = 14312; type <= 14319; type++) {
    int s = SpawnChildEnemy(Director, type, 0, 0, 3);
    ASSERT_GE(s, 0);
    RunHeld({});
    EXPECT_EQ(EnemyTable[s].DrawLayer, 15) << type;
    EnemyTable[s].FreeFlag = 1;
  }
  int s = SpawnChildEnemy(Director, 14314, 0, 0, 3);
  ASSERT_GE(s, 0);
  const EnemySlot &e = EnemyTable[s];
  for (int i = 0; i < 200 && !(e.State == 22 && e.StateTimer == 20); i++) RunHeld({});
  ASSERT_EQ(e.State, 22);
  EXPECT_EQ(BackBufferPixel(104, 250), 0x804020u);  // lit, before the arc
  RunHeld({});
  EXPECT_EQ(BackBufferPixel(104, 250), 0xA06040u);
  EXPECT_EQ(BackBufferPixel(60, 250), 0x804020u);  // the sprite away from the arc
}

TEST_F(EndingTest, ARecordedRunStopsRecordingAtTheCastleAndStaysInSaveMode) {
  ReplayState = 1;
  ReplayIoEnabled = 1;
  SetScene(SceneCastleCollapse);
  RunHeld({});
  EXPECT_EQ(ReplayIoEnabled, 0);
  EXPECT_EQ(ReplayState, 1);
  EXPECT_GE(Slot(15000), 0);
}

}  // namespace

namespace {

// The flying speck of the castle is a 4 x 4 slot centred at (464, 164): its
// top-left on its first frame is (462, 162) (the view has not moved yet), and
// it shows there, 4 x 4, the picture's 96 x 96 cell shrunk into it.
TEST_F(EndingTest, TheCastlesSpeckStartsCentredAtItsPlace) {
  WriteSolidPicture("data/graphic/enemy/e12500.bmp", 384, 384, 0xC0A020);
  SetScene(SceneCastleCollapse);
  int frames = 0;
  while (Slot(15010) < 0 && frames < 30) {
    RunHeld({});
    frames++;
  }
  int speck = Slot(15010);
  ASSERT_GE(speck, 0);
  EXPECT_EQ(frames, 22);  // the director's frame 20 of state 1
  EXPECT_EQ(EnemyTable[speck].X + (int)Camera.X, 462);
  EXPECT_EQ(EnemyTable[speck].Y + (int)Camera.Y, 162);
  EXPECT_EQ(EnemyTable[speck].Width, 4);
  EXPECT_EQ(EnemyTable[speck].Height, 4);
  EXPECT_EQ(BackBufferPixel(462, 162), 0xC0A020u);
  EXPECT_EQ(BackBufferPixel(465, 165), 0xC0A020u);
  EXPECT_NE(BackBufferPixel(466, 162), 0xC0A020u);
  EXPECT_NE(BackBufferPixel(462, 166), 0xC0A020u);
}

// The second character drops into the castle scene in her own sheet, the
// one the character switch loaded (dudiri.bmp, cells of their own colour):
// pose 7 while waiting off screen (state 1) and falling (state 2), frames 1
// then 2 of pose 7 for four frames each on landing (state 6), then the
// ending sheet.
// Her landing at the castle (15050's state 6) plays "clear_warp.wav" bare:
// centred (pan 0), wherever she stands. A pan marker on the sound is replaced
// only in the frame it plays.
TEST_F(EndingTest, TheSecondCharactersLandingAtTheCastleIsHeardCentred) {
  StopHeadlessGame();
  PrepareHeadless();
  WriteEndingFixtures();
  std::filesystem::create_directories("data/sound");
  ASSERT_TRUE(WriteWavFixture("data/sound/clear_warp.wav", 8000, 1, 16, MakeLevelSamples(800, 0.05f)));
  ASSERT_EQ(StartPreparedGame(), 0);
  RunPasses(1);
  StoryMode = 0;
  ASSERT_NE(SoundClearWarp, -1);
  ASSERT_EQ(SwitchCharacterMode(1, CharacterMode), 1);
  SetScene(SceneCastleCollapse);
  RunHeld({});
  int she = Slot(15050);
  ASSERT_GE(she, 0);
  const EnemySlot &e = EnemyTable[she];
  std::vector<int> pans;
  int centre = 0;
  for (int frames = 0; frames < 2000 && e.State != 22 && CurrentScene == SceneCastleCollapse; frames++) {
    SetSoundPan(7777, SoundClearWarp);
    // Sixteen blocks a frame while the view drifts and she waits off screen.
    RunHeld(e.State <= 1 && Camera.X < 200 ? std::vector<int>{KEY_X} : std::vector<int>{});
    if (GetSoundPan(SoundClearWarp) == 7777) continue;
    pans.push_back(GetSoundPan(SoundClearWarp));
    EXPECT_EQ(e.State, 6);
    centre = e.X + e.Width / 2 + (int)Camera.X;
  }
  EXPECT_EQ(e.State, 22);
  EXPECT_EQ(pans, std::vector<int>{0});
  EXPECT_NE(centre, 320);  // she does not stand at the middle
}

TEST_F(EndingTest, TheSecondCharacterFallsIntoTheCastleInHerOwnSheet) {
  WriteBmpFile("data/graphic/player/dudiri.bmp", MakeCellSheet(288, 960, 96, 96));
  WriteSolidPicture("data/graphic/player/dudiri_ed.bmp", 384, 384, 0x30C060);
  ASSERT_EQ(SwitchCharacterMode(1, CharacterMode), 1);
  SetScene(SceneCastleCollapse);
  RunHeld({});
  int she = Slot(15050);
  ASSERT_GE(she, 0);
  const EnemySlot &e = EnemyTable[she];
  EXPECT_EQ(e.FrameGraphic, &GfxDudiri);
  EXPECT_NE(GfxDudiri, -1);
  // Waiting off screen while the view drifts (sixteen blocks a frame).
  while (e.State <= 1 && Camera.X < 200) {
    EXPECT_EQ(e.FrameGraphic, &GfxDudiri);
    EXPECT_EQ(e.Pose, 7);
    RunHeld({KEY_X});
  }
  int falling = 0, landing = 0, frames = 0;
  while (e.State != 22 && frames < 200) {
    RunHeld({});
    frames++;
    int x = e.X + (int)Camera.X + 48, y = e.Y + (int)Camera.Y + e.DrawOffsetY + 48;
    bool shown = x >= 0 && x < 640 && y >= 0 && y < 480;
    if (e.State == 2 && shown) {
      EXPECT_EQ(BackBufferPixel(x, y), CellColour(0, 7)) << frames;
      falling++;
    } else if (e.State == 6 && e.StateTimer == 0) {
      EXPECT_EQ(BackBufferPixel(x, y), CellColour(0, 7));  // the landing frame, still falling's cell
    } else if (e.State == 6) {
      ASSERT_EQ(e.FrameGraphic, &GfxDudiri);
      EXPECT_EQ(e.Pose, 7);
      EXPECT_EQ(e.Frame, e.StateTimer <= 4 ? 1 : 2) << e.StateTimer;
      EXPECT_EQ(BackBufferPixel(x, y), CellColour(e.Frame, 7)) << e.StateTimer;
      landing++;
    }
  }
  EXPECT_GT(falling, 3);
  // Eight frames of state 6 after the landing frame: seven read back as 6,
  // the eighth ends in 22.
  EXPECT_EQ(landing, 7);
  EXPECT_EQ(e.State, 22);
  EXPECT_EQ(e.FrameGraphic, StagePicture("player/dudiri_ed.bmp"));
  EXPECT_EQ(BackBufferPixel(e.X + (int)Camera.X + 48, e.Y + (int)Camera.Y + e.DrawOffsetY + 48), 0x30C060u);
}

// The second character's headings (14610 to 14614) and pictures (14620 to
// 14662) draw in layer 15, the layer every actor starts in.
TEST_F(EndingTest, TheSecondCharactersHeadingsAndPicturesDrawInLayerFifteen) {
  ASSERT_EQ(SwitchCharacterMode(1, CharacterMode), 1);
  SetScene(SceneStaffRoll);
  RunHeld({});
  int director = Slot(14600);
  ASSERT_GE(director, 0);
  EnemyTable[director].State = 999;  // the director holds still
  for (int type : {14610, 14611, 14612, 14613, 14614, 14620, 14621, 14630, 14640, 14650, 14651, 14660, 14661, 14662}) {
    int s = SpawnChildEnemy(director, type, 0, 0, 3);
    ASSERT_GE(s, 0);
    RunHeld({});
    EXPECT_EQ(EnemyTable[s].TypeId, type);
    EXPECT_EQ(EnemyTable[s].DrawLayer, 15) << type;
  }
}

// The ruin (15040) draws in layer 15, the layer every actor starts in, in
// both characters' castle scenes.
class RuinLayerTest : public EndingTest, public ::testing::WithParamInterface<int> {};

TEST_P(RuinLayerTest, TheRuinDrawsInLayerFifteen) {
  if (GetParam() == 1) {
    ASSERT_EQ(SwitchCharacterMode(1, CharacterMode), 1);
  }
  SetScene(SceneCastleCollapse);
  RunHeld({});
  RunHeld({});
  EXPECT_EQ(Slot(15050) >= 0, GetParam() == 1);
  int ruin = Slot(15040);
  ASSERT_GE(ruin, 0);
  EXPECT_EQ(EnemyTable[ruin].DrawLayer, 15);
  EXPECT_EQ(EnemyTable[ruin].BlendParam, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(BothCharacters, RuinLayerTest, ::testing::Values(0, 1));

// An epilogue line keeps its strip (200 wide) centred at screen x 320 while
// the dragon carries the view 20 pixels a frame: at t 0 (invisible), 10 and
// 30 its left edge is at 220 and its right edge at 419, on the screen too.
TEST_F(EpilogueDrawTest, ALineStaysCentredWhileTheViewFlies) {
  int director = Slot(13000);
  AutoScrollSpeedX = 20;
  WhiteFlashC = 0;
  int line = SpawnChildEnemy(director, 13020, 0, 0, 3);
  ASSERT_GE(line, 0);
  const EnemySlot &e = EnemyTable[line];
  for (int t = 0; t <= 30; t++) {
    double camera = Camera.X;
    RunHeld({});
    ASSERT_EQ(Camera.X, camera + 20) << t;
    if (t != 0 && t != 10 && t != 30) continue;
    SCOPED_TRACE(t);
    EXPECT_EQ(e.Width, 200);
    EXPECT_EQ(e.X + (int)Camera.X, 220);
    if (t == 0) continue;
    int y = e.Y + (int)Camera.Y + 16;
    EXPECT_EQ(BackBufferPixel(219, y), BackBufferPixel(100, y));
    EXPECT_NE(BackBufferPixel(220, y), BackBufferPixel(219, y));
    EXPECT_NE(BackBufferPixel(419, y), BackBufferPixel(420, y));
    EXPECT_EQ(BackBufferPixel(420, y), BackBufferPixel(540, y));
  }
}

// The second character's staff roll: each picture is centred at x 320 with
// y = 264 - h / 2, h its own height, except the second pictures of the cast
// (14621) and of the music (14651), which take their first's.
TEST_F(EndingTest, TheSecondCharactersCreditsStandByTheirOwnHeight) {
  struct Picture {
    const char *Name;
    int Width, Height;
  };
  const Picture pictures[] = {{"name_cast_1_g", 300, 96}, {"name_cast_2_g", 280, 40}, {"name_music_1_g", 260, 80},
                              {"name_music_2_g", 240, 30}, {"name_st_g", 220, 64},    {"name_and_g", 200, 32},
                              {"name_you_g", 180, 48}};
  for (const Picture &p : pictures) {
    WriteSolidPicture(std::string("data/graphic/ed/") + p.Name + ".bmp", p.Width, p.Height, 0x405060);
  }
  ASSERT_EQ(SwitchCharacterMode(1, CharacterMode), 1);
  SetScene(SceneStaffRoll);
  RunHeld({});
  int director = Slot(14600);
  ASSERT_GE(director, 0);
  EnemyTable[director].State = 999;  // the director holds still
  struct Case {
    int Type, X, Y;
  };
  const Case cases[] = {{14620, 170, 216}, {14621, 180, 216}, {14650, 190, 224}, {14651, 200, 224},
                        {14660, 210, 232}, {14661, 220, 248}, {14662, 230, 240}};
  for (const Case &c : cases) {
    int s = SpawnChildEnemy(director, c.Type, 0, 0, 3);
    ASSERT_GE(s, 0);
    RunHeld({});
    EXPECT_EQ(EnemyTable[s].X, c.X) << c.Type;
    EXPECT_EQ(EnemyTable[s].Y, c.Y) << c.Type;
  }
}

}  // namespace
