// The stage overlays by pixels through real frames: the cover grid's
// blocks, the warning text, the countdown glyphs and the middle light of the
// ring.
#include "boss_test_util.h"

#include "frame/pacing.h"
#include "frame/registry.h"
#include "support/headless.h"
#include "tools/bmp_writer.h"

namespace {

constexpr uint32_t BlockA = 0x20A040, BlockB = 0xA02040, WarnColour = 0xE0E020, MiddleLight = 0x0000C0;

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
  BmpPicture light = MakePicture(128, 128, 0x400000);
  FillPictureRect(light, 0, 64, 64, 64, MiddleLight);  // cell (0, 1): the middle sprite
  WriteBmpFile(g + "effect/light01.bmp", light);
  WriteBmpFile(g + "effect/light02.bmp", MakePicture(256, 256, 0x004000));
}

// A flat stage of the chip sheet whose load brings the overlay's pictures:
// sheet 13 the cover grid's block, the warning text and the countdown
// window and digits; sheet 5 the lights of the ring (and their sprites).
StageDescription SheetStage(int sheet) {
  StageDescription stage = FlatStage();
  stage.ChipSheet = sheet;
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
  void Start(const StageDescription &stage) {
    StopTraceStage();
    SetTraceFixtureWriter(WriteOverlayPictures);
    ASSERT_GT(StartTraceStage(stage, 1), 0);
    SetTraceFixtureWriter(nullptr);
    PlacePlayer(400 - stage.ViewX, StandingY, MoveModeGround);
  }
  void TearDown() override {
    ResetBossGlobals();
    for (CoverGridCell &c : CoverGrid) c = {1, 0, 0};
    StopTraceStage();
  }
};

TEST_F(OverlaysTest, CoveredCellsShowTheBlockAtTheirGridPlaceAndBlinkWhileNew) {
  for (CoverGridCell &c : CoverGrid) c = {1, 0, 0};
  CoverGridOn = 1;
  CoverGridTimer = -1;  // the covering is over; no boss counts it on
  CoverGrid[0] = {0, 0, 0};              // column 0, row 0 -> (32, 16)
  CoverGrid[2 * 18 + 17] = {0, 16, 0};   // column 17, row 2 -> (576, 80), no longer blinking
  RunTraceFrame(0);
  EXPECT_EQ(BackBufferPixel(32 + 5, 16 + 5), BlockA);
  EXPECT_EQ(BackBufferPixel(576 + 31, 80 + 31), BlockA);
  EXPECT_EQ(BackBufferPixel(32 + 40, 16 + 5), 0u);  // the open cell beside it
  // The ambience after each frame: Frame := Age mod 2, then Age + 1. After
  // frame 1 Frame is 0 % 2 = 0 (Age 1), after frame 2 it is 1 % 2 = 1, shown
  // on frame 3 as the second cell of the picture.
  RunTraceFrame(0);
  EXPECT_EQ(BackBufferPixel(32 + 5, 16 + 5), BlockA);
  RunTraceFrame(0);
  EXPECT_EQ(BackBufferPixel(32 + 5, 16 + 5), BlockB);
  EXPECT_EQ(BackBufferPixel(576 + 5, 80 + 5), BlockA);
}

TEST_F(OverlaysTest, TheWarningTextMovesFourPixelsAFrameAndBlinks) {
  for (CoverGridCell &c : CoverGrid) c = {1, 0, 0};
  CoverGridOn = 1;
  CoverGridTimer = 10;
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
