// The stage overlays by pixels through real frames: the cover grid's
// blocks, the warning text, the countdown glyphs and the five lights of the
// ring.
#include "boss_test_util.h"

#include "frame/pacing.h"
#include "frame/registry.h"
#include "support/headless.h"
#include "tools/bmp_writer.h"

namespace {

constexpr uint32_t BlockA = 0x20A040, BlockB = 0xA02040, WarnColour = 0xE0E020, MiddleLight = 0x0000C0;
// The cells of the ring's lights: sheet light01's four cells (sprites 0 to
// 3) and light02 (sprite 4).
constexpr uint32_t Light0 = 0x400000, Light1 = 0x404000, Light3 = 0x004040, Light4 = 0x004000;

uint32_t GlyphColour(int d) { return CellColour(d, 60); }

void WriteOverlayPictures() {
  const std::string g = "data/graphic/";
  BmpPicture block = MakePicture(64, 32, BlockA);
  FillPictureRect(block, 32, 0, 32, 32, BlockB);
  WriteBmpFile(g + "effect/hurry_block.bmp", block);
  WriteBmpFile(g + "effect/hurry_text.bmp", MakePicture(192, 64, WarnColour));
  WriteBmpFile(g + "effect/bombman_window.bmp", MakePicture(412, 40, 0));
  BmpPicture digits = MakePicture(120, 18);
  for (int d = 0; d < 10; d++) FillPictureRect(digits, 12 * d, 0, 12, 18, GlyphColour(d));
  WriteBmpFile(g + "effect/bombman_number.bmp", digits);
  BmpPicture light = MakePicture(128, 128, Light0);
  FillPictureRect(light, 64, 0, 64, 64, Light1);       // cell (1, 0)
  FillPictureRect(light, 0, 64, 64, 64, MiddleLight);  // cell (0, 1): the middle sprite
  FillPictureRect(light, 64, 64, 64, 64, Light3);      // cell (1, 1)
  WriteBmpFile(g + "effect/light01.bmp", light);
  WriteBmpFile(g + "effect/light02.bmp", MakePicture(256, 256, Light4));
}

// A flat stage of the chip sheet whose load brings the overlay's pictures:
// sheet 13 the cover grid's block, the warning text and the countdown
// window and digits; sheet 5 the lights of the ring (and their sprites).
StageDescription SheetStage(int sheet) {
  StageDescription stage = FlatStage();
  stage.ChipSheet = sheet;
  return stage;
}

// Sheet 13's one-screen room, walled at both ends, with the bomb boss
// (10300) at row 9 of column 12, as stage 3. Its pinch (14 hit points left)
// opens the cover grid and starts its timer at 0. Its pictures are not in
// the folder: only the overlay's pictures are seen.
StageDescription BombBossRoom() {
  StageDescription stage = SheetStage(13);
  for (int r = 0; r < 12; r++) {
    SetCell(stage, r, 0, '#');
    SetCell(stage, r, 19, '#');
  }
  stage.ObjectCells = {{9, 12, 10300}};
  return stage;
}

// Sheet 13's stage with the countdown (object 6100) in the first view: it
// is placed at the stage start, opens the window and counts from 60.
StageDescription CountdownStage() {
  StageDescription stage = SheetStage(13);
  stage.ObjectCells.push_back({2, 2, 6100});
  return stage;
}

// Sheet 5's stage, 120 columns wide, with the view at camera x -2976
// (column 93) and the ring's code 500 on the view's screen: the stage start
// turns the ring on unfaded; its anchor keeps the program start's 0, so the
// anchor lies 2976 px from the camera (unit (2976 - 1280) / 10 + 30 = 199,
// the other lights far from the centre).
StageDescription LightRingStage() {
  StageDescription stage = FlatStage(120);
  stage.ChipSheet = 5;
  stage.ViewX = -2976;
  stage.Events0.push_back({0, 93, -500000});
  return stage;
}

class OverlaysTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(SheetStage(13)); }
  void Start(const StageDescription &stage, int number = 1) {
    StopTraceStage();
    SetTraceFixtureWriter(WriteOverlayPictures);
    ASSERT_GT(StartTraceStage(stage, number), 0);
    SetTraceFixtureWriter(nullptr);
    // Placed by hand: at screen x 400, out of the overlay pixels the tests
    // read, with the view where the stage started; a walk there would scroll it.
    if (number == 1) PlacePlayer(400 - stage.ViewX, StandingY, MoveModeGround);
  }
  // The bomb boss's room (the player where the drop left him): the boss comes in and talks (a jump every eighth
  // frame), then the player fires three frames in six, jumping 12 frames in
  // every 97, until the boss's pinch opens the cover grid.
  void FightBombBossToItsPinch() {
    ASSERT_NO_FATAL_FAILURE(Start(BombBossRoom(), 3));
    for (int f = 0; f < 3000 && GamePhase != 50; f++) RunTraceFrame(f % 8 == 0 ? (unsigned)KeyJumpBit : 0u);
    ASSERT_EQ(GamePhase, 50);
    for (int f = 0; f < 5000 && CoverGridOn != 1; f++) {
      unsigned keys = f % 6 < 3 ? (unsigned)KeyShotBit : 0u;
      if (f % 97 < 12) keys |= KeyJumpBit;
      RunTraceFrame(keys);
    }
    ASSERT_EQ(CoverGridOn, 1);
    ASSERT_EQ(EnemyTable[BossSlotIndex].HitPoints, 14);
  }
  // Frames with the keys until the grid's timer reads t after the frame;
  // the player walks left and jumps 20 frames in 40, which keeps him alive
  // until the timer passes 330 with this fight.
  void RunUntilGridTimer(int t) {
    for (int f = 0; f < 1000 && CoverGridTimer != t && PlayerRecord.Life > 0; f++) {
      RunTraceFrame(KeyLeftBit | (f % 40 < 20 ? (unsigned)KeyJumpBit : 0u));
    }
    ASSERT_EQ(CoverGridTimer, t);
    ASSERT_GT(PlayerRecord.Life, 0);
  }
  void TearDown() override {
    ResetBossGlobals();
    UnloadStageResources();
    StopTraceStage();
  }
};

// The grid covers one cell of its spiral each 15 frames from timer 300:
// column 0 of row 0 at 300, column 1 at 315, column 2 at 330. The ambience
// after each frame's draw covers the cell (Frame 0, Age 1), then every
// covered cell of Age 15 or less takes Frame := Age mod 2, Age + 1; older
// ones keep Frame 0. After the step at 315 (the timer reads 316): column 0
// Frame 1, Age 16 (its last blink); column 1 Frame 0, Age 1 (covered at
// this step and aged at once). The draws that follow show column 0 as
// B, A, A, A and column 1 as A, B, A, B; column 2 stays open.
TEST_F(OverlaysTest, CoveredCellsShowTheBlockAtTheirGridPlaceAndBlinkWhileNew) {
  ASSERT_NO_FATAL_FAILURE(FightBombBossToItsPinch());
  ASSERT_NO_FATAL_FAILURE(RunUntilGridTimer(316));
  ASSERT_EQ(CoverGrid[0].Open, 0);  // column 0, row 0 -> (32, 16)
  ASSERT_EQ(CoverGrid[1].Open, 0);  // column 1, row 0 -> (64, 16)
  ASSERT_EQ(CoverGrid[2].Open, 1);
  const uint32_t column0[4] = {BlockB, BlockA, BlockA, BlockA};
  const uint32_t column1[4] = {BlockA, BlockB, BlockA, BlockB};
  for (int k = 0; k < 4; k++) {
    SCOPED_TRACE(k);
    RunTraceFrame(0);
    EXPECT_EQ(BackBufferPixel(32 + 5, 16 + 5), column0[k]);
    EXPECT_EQ(BackBufferPixel(32 + 31, 16 + 31), column0[k]);
    EXPECT_EQ(BackBufferPixel(64 + 5, 16 + 5), column1[k]);
    EXPECT_EQ(BackBufferPixel(64 + 31, 16 + 31), column1[k]);
    EXPECT_EQ(BackBufferPixel(96 + 8, 16 + 5), 0u);  // the open cell beside them
  }
}

// The pinch's frame starts the timer at 0 and its ambience counts it on;
// each frame draws the text at x 640 - 4t with the timer the frame starts
// with, on even t only.
TEST_F(OverlaysTest, TheWarningTextMovesFourPixelsAFrameAndBlinks) {
  ASSERT_NO_FATAL_FAILURE(FightBombBossToItsPinch());
  ASSERT_NO_FATAL_FAILURE(RunUntilGridTimer(10));
  RunTraceFrame(0);  // t 10: at x 600
  EXPECT_EQ(BackBufferPixel(600, 208), WarnColour);
  EXPECT_EQ(BackBufferPixel(599, 208), 0u);
  EXPECT_EQ(BackBufferPixel(639, 271), WarnColour);
  RunTraceFrame(0);  // t 11: the off half of the blink
  EXPECT_EQ(BackBufferPixel(600, 208), 0u);
  RunTraceFrame(0);  // t 12: at x 592
  EXPECT_EQ(BackBufferPixel(592, 208), WarnColour);
  EXPECT_EQ(BackBufferPixel(591, 208), 0u);
}

struct CountdownCase {
  int Value;
  int Minute, Tens, Ones;
};

void ExpectCountdownGlyphs(const CountdownCase &c) {
  EXPECT_EQ(BackBufferPixel(294 + 6, 11 + 9), GlyphColour(c.Minute)) << c.Value;
  EXPECT_EQ(BackBufferPixel(319 + 6, 11 + 9), GlyphColour(c.Tens)) << c.Value;
  EXPECT_EQ(BackBufferPixel(332 + 6, 11 + 9), GlyphColour(c.Ones)) << c.Value;
}

// The countdown's own count: 60 from its set-up, one less each 60th frame of
// its life (its set-up frame the first), so 59 from its 60th frame and 45
// from its 900th. Each value is looked at in the middle of its minute's
// second.
TEST_F(OverlaysTest, TheCountdownShowsMinutesAndTwoDigits) {
  Start(CountdownStage());
  int counter = -1;
  for (int i = 0; i < EnemyTableSize; i++) {
    if (EnemyTable[i].FreeFlag == 0 && EnemyTable[i].TypeId == 6100) counter = i;
  }
  ASSERT_GE(counter, 0);
  ASSERT_EQ(CountdownWindowOn, 1);
  const CountdownCase cases[] = {{60, 1, 0, 0}, {59, 0, 5, 9}, {45, 0, 4, 5}};
  for (const CountdownCase &c : cases) {
    int frame = (60 - c.Value) * 60 + 30;  // the frame of its life to look at
    while (EnemyTable[counter].LingerFrames <= frame) RunTraceFrame(0);
    ASSERT_EQ(CountdownValue, c.Value);
    ExpectCountdownGlyphs(c);
  }
}

// The count the window shows stays between 60 and 0 in the game; the
// window's clamps of a count over a minute or under zero can only be seen
// with a value written here.
TEST_F(OverlaysTest, TheCountdownClampsAValueOverAMinuteOrUnderZero) {
  Start(CountdownStage());
  ASSERT_EQ(CountdownWindowOn, 1);
  for (const CountdownCase &c : {CountdownCase{75, 1, 0, 0}, CountdownCase{-3, 0, 0, 0}}) {
    CountdownValue = c.Value;
    RunTraceFrame(0);
    ExpectCountdownGlyphs(c);
  }
}

TEST_F(OverlaysTest, TheMiddleLightOfTheRingSitsOnTheScreenCentreWhateverTheCamera) {
  Start(LightRingStage());  // the sheet that loads the lights and sets their sprites
  ASSERT_EQ(LightRingOn, 1);
  ASSERT_EQ(LightRingFade, 0);
  ASSERT_EQ(LightRingAnchorX - (int)Camera.X, 2976);
  RunTraceFrame(0);
  EXPECT_EQ(BackBufferPixel(320, 240), MiddleLight);
  EXPECT_EQ(BackBufferPixel(288 + 2, 208 + 2), MiddleLight);
  EXPECT_EQ(BackBufferPixel(288 + 61, 208 + 61), MiddleLight);
  EXPECT_EQ(BackBufferPixel(288 - 4, 240), 0u);
  // The player walks right until the camera follows him 32 px or more.
  double camera = Camera.X;
  for (int i = 0; i < 120 && Camera.X > camera - 32; i++) RunTraceFrame(KeyRightBit);
  ASSERT_LE(Camera.X, camera - 32);
  RunTraceFrame(0);
  EXPECT_EQ(BackBufferPixel(320, 240), MiddleLight);
}

// The ring at D = 2976 (the stage above): u = (2976 - 1280) / 10 + 30 =
// 199; the angle a = 2976 / 1280 + 0.7853982 = 2 + 0.7853982 = 2.7853982
// (the integer quotient), so cos a = -cos(0.3561945) = -0.9372309 and
// sin a = sin(0.3561945) = 0.3487102. Sprite k lies at radius (k - 2) x 199
// and its top-left corner at (trunc(cos a x r) + 320 - w / 2,
// trunc(sin a x r) + 240 - h / 2):
//   0: r -398, (373 + 320 - 64, -138 + 240 - 64) = (629, 38), 128 x 128
//   1: r -199, (186 + 320 - 48, -69 + 240 - 48) = (458, 123), 96 x 96
//   2: r 0, (0 + 288, 0 + 208) = (288, 208), 64 x 64
//   3: r 199, (-186 + 288, 69 + 208) = (102, 277), 64 x 64
//   4: r 398, (-373 + 320 - 128, 138 + 240 - 128) = (-181, 250), 256 x 256
// Each corner is read where it lies on the screen: its first column and row
// in the light's colour, the column and row before it black; sprite 4's
// left edge is off the screen, its right edge at -181 + 256 = 75 pins its x.
TEST_F(OverlaysTest, TheFiveLightsOfTheRingLieOnALineTurnedByTheWholeTurnsOf1280) {
  Start(LightRingStage());
  ASSERT_EQ(LightRingAnchorX - (int)Camera.X, 2976);
  RunTraceFrame(0);
  struct Corner {
    int X, Y, W;
    uint32_t Colour;
  } corners[] = {
      {629, 38, 128, Light0}, {458, 123, 96, Light1}, {288, 208, 64, MiddleLight},
      {102, 277, 64, Light3}, {-181, 250, 256, Light4},
  };
  for (const Corner &c : corners) {
    SCOPED_TRACE(c.X);
    int x = c.X > 0 ? c.X : 0;
    EXPECT_EQ(BackBufferPixel(x, c.Y), c.Colour);
    EXPECT_EQ(BackBufferPixel(x, c.Y - 1), 0u);
    if (c.X > 0) {
      EXPECT_EQ(BackBufferPixel(c.X - 1, c.Y), 0u);
    } else {
      EXPECT_EQ(BackBufferPixel(c.X + c.W - 1, c.Y), c.Colour);
      EXPECT_EQ(BackBufferPixel(c.X + c.W, c.Y), 0u);
    }
  }
}

// Written by hand: the tunnel comes on only late in the ice boss's fight,
// once its veil is fully dark, and a draw interval of 3 only on a machine
// too slow for the frame rate; neither can be brought about in this test.
TEST_F(OverlaysTest, TheTunnelFadesInOnSkippedFramesToo) {
  DrawInterval = 3;
  TunnelOn = 1;
  TunnelLevel = 0;
  float expected = 0;
  int skipped = 0;
  for (int i = 0; i < 6; i++) {
    RunTraceFrame(0);
    expected += 0.02;
    if (DrawSkipFlag > 0) skipped++;
  }
  EXPECT_GT(skipped, 0);
  EXPECT_EQ(TunnelLevel, expected);
  TunnelOn = 0;
  DrawInterval = 1;
}

// Written by hand: no stage and no fight turns every overlay on at once;
// the draw is held to run without fault when they all are, in every scroll
// direction.
TEST_F(OverlaysTest, EveryOverlayOnAtOnceDrawsWithoutFaultAlsoInVerticalScrollsWithFarApartCloudHeights) {
  RainOn = 1;
  AmbientLoopPlaying = 0;
  HandleGimmickCode(150, 0, 0, 0);
  CloudLayerOn = 1;
  FogOverlayOn = 1;
  RedFogOverlayOn = 1;
  HighCloudOn = 1;
  TunnelOn = 1;
  LowerWave[0] = 1;
  BackdropScroll[0] = 1;
  HeatHaze[0] = 1;
  CloudBandTop[0] = CloudBandBottom[1] = 1;
  LightsInDark = 1;
  DarknessMode = 0;
  LightningLevel = 0.5f;
  FireBandOn = 1;
  IceFloorOn = 1;
  CurtainGap = 20;
  ScoreActive = 1;
  CountdownWindowOn = 1;
  CoverGridOn = 1;
  FarVerticalOffset = 0;
  FarNeighbourVerticalOffset = 600;  // 512 / 600 is 0: counted as 1
  for (int i = 0; i < 5; i++) RunTraceFrame(0);
  for (int state : {7, 8, 9, 10}) {
    PlayerRecord.PlayState = state;
    EventCounter = 10;
    for (int pass = -1; pass <= 3; pass++) DrawStageOverlays(pass, -100, 100, 0, 0, &WaveCurrent, &WaveNeighbour);
  }
  EventCounter = 0;
  PlayerRecord.PlayState = 0;
  EXPECT_GT(TunnelLevel, 0.0f);
  HighCloudOn = CloudLayerOn = FogOverlayOn = RedFogOverlayOn = TunnelOn = 0;
  LowerWave[0] = BackdropScroll[0] = HeatHaze[0] = CloudBandTop[0] = CloudBandBottom[1] = 0;
  LightsInDark = 0;
  DarknessMode = -1;
  LightningLevel = 0;
  FireBandOn = IceFloorOn = 0;
  CurtainGap = 0;
  FarNeighbourVerticalOffset = 0;
}

}  // namespace
