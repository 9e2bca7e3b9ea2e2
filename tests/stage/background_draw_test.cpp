// The background pictures on the screen through the real main loop: parallax
// and wrap, the middle and front layers, both screens during a screen scroll
// and the animated far picture.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "frame/draw.h"
#include "frame/registry.h"
#include "play_screen_util.h"
#include "stage/map.h"
#include "stage/stage_load.h"

namespace {

class BackgroundDrawTest : public ::testing::Test {
 protected:
  // The stage's pictures are freed as leaving the stage frees them: a
  // picture of one test's chip sheet (the high clouds of sheet 8) is not left
  // loaded for the next test's stage, whose events may switch it on.
  void TearDown() override {
    UnloadStageResources();
    StopTraceStage();
  }

  // Starts the stage with the player hidden (a blink frame that never ends).
  void Start(const StageDescription &stage) {
    ASSERT_GT(StartPlayScreen(stage), 0);
    ParkPlayerOffScreen();
    PlayerRecord.BlinkCounter = 3;
  }
};

// The player walks with the key until he leaves the view and the scroll
// starts (the stage's camera stop holds the view still meanwhile).
void WalkOffTheView(unsigned key, int state) {
  for (int i = 0; i < 600 && PlayerRecord.PlayState != state; i++) RunTraceFrame(key);
  ASSERT_EQ(PlayerRecord.PlayState, state);
  ASSERT_EQ(EventCounter, 0);
}

int CameraRow() { return -(Camera.Y / 32); }
int CameraColumn() { return (int)(Camera.X * -0.03125); }

// A flat stage of 60 columns whose view cell (row 0, column 0: camera
// (0, -16)) holds the far picture's code; the stage start reads it.
StageDescription FlatStageWithFarCode(int code) {
  StageDescription stage = FlatStage(60);
  stage.Events0.push_back({0, 0, code});
  return stage;
}

// The same with a camera stop at column 19, which keeps the view at x 0 to
// 639: a player walking off its right edge scrolls to the next screen.
StageDescription ScrollingStageWithFarCode(int code) {
  StageDescription stage = FlatStageWithFarCode(code);
  SetCell(stage, 0, 19, '+');
  return stage;
}

TEST_F(BackgroundDrawTest, FarPictureScrollsByItsParallaxAndWraps) {
  Start(FlatStageWithFarCode(-5));
  ASSERT_EQ(CameraRow(), 0);
  ASSERT_EQ(CameraColumn(), 0);
  // Default factor 9 on a 1280-pixel picture: (9 - 1) * 640 / (1280 - 640) = 8.
  EXPECT_FLOAT_EQ(BackgroundLayer[0].Parallax, 8.0f);
  EXPECT_EQ(BackgroundLayer[0].Width, 1280);

  int anchor = BackgroundLayer[0].OriginX;
  RunTraceFrame(0);
  EXPECT_EQ(BackBufferPixel(0, 300), StripeColour(0));
  EXPECT_EQ(BackBufferPixel(639, 300), StripeColour(79));
  // The player walks right, the camera following him, until it has moved 64
  // px or a little more: 64 to 71 camera pixels are (int)(d / 8) = 8 picture
  // pixels, column 8 at screen x 0.
  for (int i = 0; i < 200 && (int)Camera.X > anchor - 64; i++) RunTraceFrame(KeyRightBit);
  RunTraceFrame(0);
  ASSERT_EQ((int)(-(Camera.X - anchor) / 8.0f), 8) << Camera.X;
  EXPECT_EQ(BackBufferPixel(0, 300), StripeColour(1));
  EXPECT_EQ(BackBufferPixel(7, 300), StripeColour(1));
  EXPECT_EQ(BackBufferPixel(8, 300), StripeColour(2));
  EXPECT_EQ(BackBufferPixel(639, 300), StripeColour(80));
}

TEST_F(BackgroundDrawTest, MiddleAndFrontPicturesLieOverTheFarOneWhereTheyAreLit) {
  StageDescription stage = FlatStageWithFarCode(-6);
  stage.Events1.push_back({0, 0, -7});
  stage.Events2.push_back({0, 0, -8});
  Start(stage);
  RunTraceFrame(0);
  EXPECT_EQ(BackBufferPixel(300, 105), MiddleBandColour);
  EXPECT_EQ(BackBufferPixel(300, 205), FrontBandColour);
  EXPECT_EQ(BackBufferPixel(300, 300), StripeColour(300 / 8));
  EXPECT_EQ(BackBufferPixel(300, 99), StripeColour(300 / 8));
}

TEST_F(BackgroundDrawTest, BothScreensMeetWithoutAnUnlitColumnDuringAScroll) {
  // Picture 10 on the view's screen, 11 on the screen to its right.
  StageDescription stage = ScrollingStageWithFarCode(-10);
  stage.Events0.push_back({0, 20, -11});
  Start(stage);
  RunTraceFrame(0);
  EXPECT_EQ(BackBufferPixel(320, 300), FarPlainA);
  ASSERT_NO_FATAL_FAILURE(WalkOffTheView(KeyRightBit, 8));
  ASSERT_EQ(Camera.X, 0);
  double camera = 0;  // the scroll moves the view 12.8 px a frame
  for (int k = 1; k < 50; k++) {
    SCOPED_TRACE(k);
    RunTraceFrame(0);
    ASSERT_EQ(EventCounter, k);
    camera -= 12.8;
    ASSERT_EQ(Camera.X, camera);
    int meet = (int)camera % 640 + 640;  // the neighbour comes in from the right
    for (int x = 0; x < 640; x++) {
      uint32_t want = x < meet ? FarPlainA : FarPlainB;
      ASSERT_EQ(BackBufferPixel(x, 300), want) << x;
    }
  }
  RunTraceFrame(0);
  EXPECT_EQ(EventCounter, 0);
  EXPECT_EQ(BackgroundLayer[0].Picture, 11);
  EXPECT_EQ(CountLitPixels(0, 300, 640, 301), 640);
  EXPECT_EQ(BackBufferPixel(0, 300), FarPlainB);
}

// The special layer's picture comes in with the neighbour screen when that
// screen has the layer on, and not otherwise.
// Chip sheet 10 loads bg412 as the special picture (written in the fade
// colour by the fixtures).
TEST_F(BackgroundDrawTest, TheSpecialPictureComesInWithANeighbourThatHasTheLayer) {
  for (int on : {1, 0}) {
    SCOPED_TRACE(on);
    StageDescription stage = ScrollingStageWithFarCode(-10);
    stage.ChipSheet = 10;
    // The neighbour's code: picture 11, with event 599 (the special layer on
    // the neighbour screen) or without.
    stage.Events0.push_back({0, 20, on ? -599011 : -11});
    Start(stage);
    ASSERT_EQ(SpecialBackgroundWidth, 640);
    ASSERT_NO_FATAL_FAILURE(WalkOffTheView(KeyRightBit, 8));
    for (int k = 1; k < 20; k++) RunTraceFrame(0);
    EXPECT_EQ(SpecialLayerOn[0], 0);
    EXPECT_EQ(SpecialLayerOn[1], on);
    double camera = 0;  // 19 scroll frames of 12.8 px
    for (int k = 1; k < 20; k++) camera -= 12.8;
    ASSERT_EQ(Camera.X, camera);
    int meet = (int)camera % 640 + 640;
    ASSERT_EQ(meet, 397);  // 640 less 243.2, truncated
    EXPECT_EQ(BackBufferPixel(meet - 1, 300), FarPlainA);
    EXPECT_EQ(BackBufferPixel(meet, 300), on ? FadeColour : FarPlainB);
    EXPECT_EQ(BackBufferPixel(639, 300), on ? FadeColour : FarPlainB);
    StopTraceStage();
  }
}

// Chip sheet 9 loads bg095 to bg097, the other three frames of picture 94.
TEST_F(BackgroundDrawTest, Picture94ShowsItsOwnGraphicEightTicksOfThirtyTwo) {
  StageDescription stage = FlatStageWithFarCode(-94);
  stage.ChipSheet = 9;
  Start(stage);
  int own = 0;
  for (int i = 0; i < 32; i++) {
    RunTraceFrame(0);
    int frame = (AnimClock / 8) % 4;
    uint32_t want = CellColour(1 + frame, 50);
    EXPECT_EQ(BackBufferPixel(320, 300), want) << AnimClock;
    if (BackBufferPixel(320, 300) == CellColour(1, 50)) own++;
  }
  EXPECT_EQ(own, 8);
}

TEST_F(BackgroundDrawTest, AMissingPictureDrawsNothingAndNeverDividesByItsWidth) {
  Start(FlatStageWithFarCode(-77));  // no bg077.bmp
  EXPECT_EQ(BackgroundLayer[0].Picture, 77);
  EXPECT_EQ(BackgroundLayer[0].Width, 0);
  RunTraceFrame(0);
  EXPECT_EQ(CountLitPixels(0, 200, 640, 400), 0);
}

TEST_F(BackgroundDrawTest, WrappedPictureSplitsAtTheParallaxShiftAndWrapsVertically) {
  Start(FlatStage(60));
  int striped = -1, band = -1;
  LoadGraphic("data/graphic/bg/bg006.bmp", &striped);
  LoadGraphic("data/graphic/bg/bg008.bmp", &band);
  struct Case {
    int Sx;
    float Parallax;
    int X;
    int Stripe;
  };
  const Case cases[] = {
      {80, 8, 0, 630 / 8},  // h = 10: the last 10 columns at x 0, column 0 at x 10
      {80, 8, 10, 0},
      {-16, 0, 0, 2},       // factor 0 counts as 1: h = -16
      {-16, 1, 623, 79},
      {-16, 1, 624, 0},     // the wrapped piece at W + h
      {-5000, 8, 0, (625 % 640) / 8},
  };
  for (const Case &c : cases) {
    ClearScreen();
    DrawWrappedPicture(striped, 6, c.Sx, 0, c.Parallax, 640, 0, nullptr);
    EXPECT_EQ(BackBufferPixel(c.X, 100), StripeColour(c.Stripe)) << c.Sx << " " << c.X;
  }
  ClearScreen();
  DrawWrappedPicture(striped, 6, 0, 0, 1, 0, 0, nullptr);  // no width: nothing, no division
  DrawWrappedPicture(striped, 0, 0, 0, 1, 640, 0, nullptr);  // no picture: nothing
  EXPECT_EQ(CountLitPixels(0, 0, 640, 480), 0);
  // Auto-scrolling stages wrap vertically: rows 480 - r.. at the top, 0.. at r.
  AutoScrollPausesInWorldStop = 1;
  DrawWrappedPicture(band, 8, 0, 100, 1, 640, 1, nullptr);
  AutoScrollPausesInWorldStop = 0;
  EXPECT_EQ(BackBufferPixel(5, 305), FrontBandColour);
  EXPECT_EQ(BackBufferPixel(5, 205), 0u);
  UnloadGraphic(&striped);
  UnloadGraphic(&band);
}

// Each call of the wave moves its phase by Speed x 0.016; a picture is two
// calls, the empty or off-screen piece included: at the anchor (sx 0) the
// second piece is empty, yet the phase gains 2 x 50 x 0.016 = 1.6 a frame.
TEST_F(BackgroundDrawTest, BothPiecesOfAWrappedPictureMoveTheWaveEvenWhenOneIsEmpty) {
  Start(FlatStage(60));
  int striped = -1;
  LoadGraphic("data/graphic/bg/bg006.bmp", &striped);
  for (int sx : {0, -1, 80}) {
    WaveParams wave{};
    wave.Enabled = 1;
    wave.BaseAmplitude = 2;
    wave.Frequency = 1.0f;
    wave.StripHeight = 10;
    wave.Speed = 50;
    wave.FirstRow = wave.LastRow = -1;
    float phase = 0.0f;  // the float phase, one step of 50 x 0.016 a call
    DrawWrappedPicture(striped, 6, sx, 0, 8, 640, 0, &wave);
    for (int call = 0; call < 2; call++) phase += 50 * 0.016;
    EXPECT_EQ(wave.Phase, phase) << sx;
    DrawWrappedPicture(striped, 6, sx, 0, 8, 640, 0, &wave);
    for (int call = 0; call < 2; call++) phase += 50 * 0.016;
    EXPECT_EQ(wave.Phase, phase) << sx;
  }
  UnloadGraphic(&striped);
}

// A scroll to the left screen: far pictures 10 (current) and 11 (left
// neighbour), the current middle picture the see-through band 7, none on
// the neighbour (code -1). The player stands in the view. The view's corner
// is column 40 (camera x -1280); the neighbour's codes are read on the
// scroll's first frame, when the camera has already moved 12.8 px: column
// (int)39.6 - 20 = 19. A camera stop at column 39 keeps the view still
// while the player walks off its left edge.
StageDescription LeftScrollStage() {
  StageDescription stage = FlatStage(60);
  stage.ViewX = -1280;
  SetCell(stage, 0, 39, '+');
  stage.Events0.push_back({0, 40, -10});
  stage.Events1.push_back({0, 40, -7});
  stage.Events0.push_back({0, 19, -11});
  stage.Events1.push_back({0, 19, -1});
  return stage;
}

void StartLeftScroll() {
  ASSERT_EQ(Camera.X, -1280);
  ASSERT_EQ(CameraRow(), 0);
  ASSERT_NO_FATAL_FAILURE(WalkOffTheView(KeyLeftBit, 7));
  ASSERT_EQ(Camera.X, -1280);
}

// A colour drawn at a grey brightness: each channel x (int)(level x 255) / 255.
uint32_t AtBrightness(uint32_t colour, float level) {
  int byte = (int)(level * 255.0f);
  uint32_t v = byte > 255 ? 255u : (uint32_t)byte, out = 0;
  for (int shift = 0; shift < 24; shift += 8) out |= (((colour >> shift) & 0xFFu) * v / 255u) << shift;
  return out;
}

// With the fire band on, the far layer's light steps by 0.025 once a frame
// in every role but the current screen's during a scroll; the neighbour
// screen's draw steps it, so it keeps its 8-frame pattern: 1 - 0.025 at
// AnimClock mod 8 = 0, down to 0.9 at 3, back up to 1.0 at 7. The neighbour
// is drawn at the stepped light; the current screen, drawn before it, at the
// frame before's.
TEST_F(BackgroundDrawTest, TheFireLightKeepsFlickeringThroughAScrollAndLightsTheNeighbour) {
  Start(LeftScrollStage());
  ASSERT_NO_FATAL_FAILURE(StartLeftScroll());
  // The neighbour's code is read on the first frame, and its event (0, the
  // reset) puts the band out. The band is lit here by hand from the second
  // frame on: in the game it comes on only with the heat event, whose haze
  // waves the far picture's rows and so moves the edge pixels looked at.
  RunTraceFrame(0);
  FireBandOn = 1;
  bool synced = false;
  int checked = 0, firstPhase = -1;
  float before = FireLight;
  for (int k = 2; k < 30; k++) {
    SCOPED_TRACE(k);
    RunTraceFrame(0);
    ASSERT_EQ(EventCounter, k);
    int phase = AnimClock % 8;
    if (k == 2) firstPhase = phase;
    if (phase == 0) synced = true;
    float drawnBefore = before;
    before = FireLight;
    if (!synced) continue;
    float want = 1.0f - 0.025f;
    for (int i = 1; i <= phase; i++) want += i <= 3 ? -0.025f : 0.025f;
    EXPECT_EQ(FireLight, want) << phase;
    if (phase == 3) {
      EXPECT_FLOAT_EQ(FireLight, 0.9f);  // 1.0 less four float steps of 0.025
    }
    if (phase == 7) {
      EXPECT_EQ(FireLight, 1.0f);
    }
    EXPECT_EQ(BackBufferPixel(0, 300), AtBrightness(FarPlainB, FireLight));
    EXPECT_EQ(BackBufferPixel(639, 300), AtBrightness(FarPlainA, drawnBefore));
    checked++;
  }
  // The clock steps once a frame: the 28 frames less those before its first
  // phase 0.
  EXPECT_EQ(checked, 28 - (8 - firstPhase) % 8);
  FireBandOn = 0;
}

// During a scroll to the left the neighbour covers columns 0 .. b and the
// current screen starts at b + 1 (b = bgx mod 640): the current middle band
// leaves column b to the neighbour screen (here its far picture), and the
// far pictures meet without an unlit column.
TEST_F(BackgroundDrawTest, ALeftScrollLeavesColumnBToTheNeighbourScreen) {
  Start(LeftScrollStage());
  ASSERT_NO_FATAL_FAILURE(StartLeftScroll());
  double camera = -1280;
  for (int k = 1; k < 50; k++) {
    SCOPED_TRACE(k);
    RunTraceFrame(0);
    ASSERT_EQ(EventCounter, k);
    camera += 12.8;  // the scroll moves the view 12.8 px a frame
    ASSERT_EQ(Camera.X, camera);
    int b = ((int)camera + 1280) % 640;
    if (b >= 128) {  // clear of the life gauge at the top left
      EXPECT_EQ(BackBufferPixel(b, 105), FarPlainB);
      EXPECT_EQ(BackBufferPixel(b + 1, 105), MiddleBandColour);
    }
    for (int x = 0; x < 640; x++) ASSERT_EQ(BackBufferPixel(x, 300), x <= b ? FarPlainB : FarPlainA) << x;
  }
}

// Far picture 12: each row one colour of its own.
uint32_t RowColour(int y) { return 0x400000u | (uint32_t)(y & 0xFF) << 8 | (uint32_t)(y >> 8); }

void WriteRowPictures() {
  WritePlayScreenPictures();
  BmpPicture p = MakePicture(640, 480);
  for (int y = 0; y < 480; y++) FillPictureRect(p, 0, y, 640, 1, RowColour(y));
  WriteBmpFile("data/graphic/bg/bg012.bmp", p);
}

void WriteHighCloudPictures() {
  WritePlayScreenPictures();
  WriteBmpFile("data/graphic/effect/high_clowd.bmp", PlainPicture(256, 192, 0xFFFFFF));
}

// A flat stage one screen taller: the view starts on the lower screen
// (camera y -528, as the flat stage's -16).
StageDescription TallStage() {
  StageDescription stage = FlatStage(60);
  stage.Rows.insert(stage.Rows.begin(), 16, std::string(60, '.'));
  stage.ViewY = 32 - 512;
  return stage;
}

// The current screen's code 801 (far offset 0) and, on the screen above,
// 802 (the neighbour's offset 128, and the high clouds on); `current` and
// `above` are the whole codes of the two cells. The view's cell is row 16
// (camera y -528), column 0. The neighbour's codes are read on the scroll's
// first frame, the camera 10 px down already: its row is -(-518 / 32) - 16
// = 0 then.
// A ladder two cells wide (columns 9 and 10), round the dropped player's
// box, runs from row 10 of the screen above down to the floor.
StageDescription TallStageWithCodes(int current, int above) {
  StageDescription stage = TallStage();
  for (int r = 10; r < 28; r++) {
    SetCell(stage, r, 9, 'H');
    SetCell(stage, r, 10, 'H');
  }
  stage.Events0.push_back({16, 0, current});
  stage.Events0.push_back({0, 0, above});
  return stage;
}

void StartUpScroll() {
  ASSERT_EQ(Camera.Y, -528);
  ASSERT_EQ(CameraRow(), 16);
  ASSERT_EQ(CameraColumn(), 0);
  ASSERT_EQ(FarVerticalOffsetOn, 1);
  ASSERT_EQ(FarVerticalOffset, 0);
  ASSERT_EQ(BackgroundLayer[0].OriginY, Camera.Y);
  // The player climbs the ladder until he leaves the view at the top.
  for (int i = 0; i < 600 && PlayerRecord.PlayState != 9; i++) RunTraceFrame(KeyUpBit);
  ASSERT_EQ(PlayerRecord.PlayState, 9);
  ASSERT_EQ(EventCounter, 0);
  ASSERT_EQ(Camera.Y, -528);
}

// An up scroll from a far offset of 0 to the neighbour's 128: the offset
// starts at this screen's 0 and ends at the neighbour's 128, 128 + (512 -
// bgy) / (512 / (0 - 128)) = 128 + (512 - bgy) / -4, truncated. The camera
// moves (int)(10.24 k) in k frames: bgy 51 after 5 frames, offset 128 - 115
// = 13; bgy 102 after 10, offset 128 - 102 = 26. Picture 12 at parallax 1
// (code digits 10: 1.0, less 1 for a one-screen picture, 0 counted as 1) is
// read from row bgy + offset at the top of the screen: screen row 300 shows
// row 51 + 13 + 300 = 364, then 102 + 26 + 300 = 428.
TEST_F(BackgroundDrawTest, AnUpScrollMovesTheFarOffsetFromThisScreensToTheNeighbours) {
  SetTraceFixtureWriter(WriteRowPictures);
  ASSERT_GT(StartTraceStage(TallStageWithCodes(-(10 * 10000000 + 801 * 1000 + 12), -(802 * 1000 + 12)), 1), 0);
  SetTraceFixtureWriter(nullptr);
  PlayerRecord.BlinkCounter = 3;
  ASSERT_NO_FATAL_FAILURE(StartUpScroll());
  int start = Camera.Y;
  for (int k = 1; k <= 10; k++) {
    RunTraceFrame(0);
    ASSERT_EQ(EventCounter, k);
    if (k == 1) { ASSERT_EQ(FarNeighbourVerticalOffset, 128); }
    if (k == 5) {
      ASSERT_EQ(Camera.Y - start, 51);
      EXPECT_EQ(BackBufferPixel(320, 300), RowColour(364));
    }
  }
  ASSERT_EQ(Camera.Y - start, 102);
  EXPECT_EQ(BackBufferPixel(320, 300), RowColour(428));
}

// The high clouds behind the map in the same scroll: their offset vy is
// 128 + (512 - bgy) / -4, the quotient truncated towards zero, and their
// top at screen y 100 - vy. bgy 51: 461 / -4 = -115.25, truncated -115, vy
// 13, top 87; bgy 102: 410 / -4 = -102.5, truncated -102, vy 26, top 74;
// bgy 256 (25 frames): 256 / -4 = -64, vy 64, top 36. The far picture's
// offset (the test above) is the same 13 and 26. White at alpha 0.6 over
// the black of no far picture: 0x999999 from the top row down. Chip sheet 8
// loads the clouds.
TEST_F(BackgroundDrawTest, AnUpScrollMovesTheHighCloudsFromThisScreensOffsetToTheNeighbours) {
  StageDescription stage = TallStageWithCodes(-801000, -802000);
  stage.ChipSheet = 8;  // the sheet whose stages load the clouds
  SetTraceFixtureWriter(WriteHighCloudPictures);
  ASSERT_GT(StartTraceStage(stage, 1), 0);
  SetTraceFixtureWriter(nullptr);
  PlayerRecord.BlinkCounter = 3;
  ASSERT_NO_FATAL_FAILURE(StartUpScroll());
  int start = Camera.Y;
  const std::map<int, int> tops = {{5, 87}, {10, 74}, {25, 36}};
  for (int k = 1; k <= 25; k++) {
    RunTraceFrame(0);
    ASSERT_EQ(EventCounter, k);
    auto top = tops.find(k);
    if (top == tops.end()) continue;
    SCOPED_TRACE(k);
    ASSERT_EQ(HighCloudOn, 1);
    EXPECT_EQ(Camera.Y - start, k == 5 ? 51 : (k == 10 ? 102 : 256));
    EXPECT_EQ(BackBufferPixel(320, top->second - 1), 0u);
    EXPECT_EQ(BackBufferPixel(320, top->second), 0x999999u);
  }
}

// Three screens one above the other, 60 columns wide: the top one's code
// 840 (far offset 0, the high clouds on, their front band at 362), the two
// below 801 (offset 0). The floors of the top two screens (rows 12 to 15
// and 28 to 31) have a shaft at columns 3 to 5 (x 96 to 191); the bottom
// screen's floor (rows 44 to 47) is whole. The view starts on the top
// screen, camera (0, -16), and the left edge of the map keeps it there.
StageDescription ShaftStage() {
  StageDescription stage = FlatStage(60);
  for (int screen = 1; screen < 3; screen++) {
    for (int r = 0; r < 12; r++) stage.Rows.push_back(std::string(60, '.'));
    for (int r = 12; r < 16; r++) stage.Rows.push_back(std::string(60, '#'));
  }
  for (int r : {12, 13, 14, 15, 28, 29, 30, 31}) {
    for (int c = 3; c <= 5; c++) SetCell(stage, r, c, '.');
  }
  stage.ChipSheet = 8;  // the sheet whose stages load the clouds
  stage.Events0.push_back({0, 0, -840000});
  stage.Events0.push_back({16, 0, -801000});
  stage.Events0.push_back({32, 0, -801000});
  return stage;
}

// The colour of screen row y at x 320 with the back clouds' top at `top`
// and the front band (640 x 200 at alpha 0.7) at `band`, both white over
// the black of no far picture: the back clouds alone 255 x 0.6 = 153
// (0x99); the band alone (int)(0.7 x 255) = 178 (0xB2); the band over the
// back clouds 178 + 153 x (255 - 178) / 255 = 178 + 46 = 224 (0xE0).
uint32_t HighCloudRow(int y, int top, int band) {
  bool back = y >= top, front = y >= band && y < band + 200;
  if (back && front) return 0xE0E0E0u;
  if (front) return 0xB2B2B2u;
  return back ? 0x999999u : 0u;
}

// Down the shaft: two down scrolls between screens of equal far offset 0.
// The step is 512 / 1 (the zero difference counts as 1) and the offset
// 0 - bgy / 512, truncated, with bgy = the camera's move since the scroll
// started, -10 to -502 on its frames 1 to 49: 0 on every one of them, so
// the clouds' top stays at 100 - 0 = 100, and so after the scroll. The
// second scroll is read; its frame 0 is left out, as it still reads bgy
// against the stage's start (-512 there). The front band moves with bgy
// and crosses the rows read on some frames.
TEST_F(BackgroundDrawTest, ADownScrollBetweenEqualOffsetsKeepsTheHighCloudsWhereTheyStand) {
  SetTraceFixtureWriter(WriteHighCloudPictures);
  ASSERT_GT(StartTraceStage(ShaftStage(), 1), 0);
  SetTraceFixtureWriter(nullptr);
  PlayerRecord.BlinkCounter = 3;
  ASSERT_EQ(Camera.Y, -16);
  ASSERT_EQ(HighCloudOn, 1);
  ASSERT_EQ(FarVerticalOffset, 0);
  // The player walks left until he drops into the shaft, then lets go.
  for (int i = 0; i < 200 && PlayerRecord.MoveMode == MoveModeGround; i++) RunTraceFrame(KeyLeftBit);
  ASSERT_NE(PlayerRecord.MoveMode, MoveModeGround);
  int scrolls = 0;
  bool wasScrolling = false;
  for (int i = 0; i < 400 && scrolls < 2; i++) {
    RunTraceFrame(0);
    bool scrolling = PlayerRecord.PlayState == 10;
    if (scrolling && !wasScrolling) scrolls++;
    wasScrolling = scrolling;
  }
  ASSERT_EQ(scrolls, 2);
  ASSERT_EQ(EventCounter, 0);
  ASSERT_EQ(Camera.Y, -528);  // the second scroll leaves the middle screen
  int start = Camera.Y, checked = 0;
  for (int k = 1; k < 100; k++) {
    RunTraceFrame(0);
    if (PlayerRecord.PlayState != 10) break;
    SCOPED_TRACE(k);
    ASSERT_EQ(EventCounter, k);
    ASSERT_GT(Camera.Y - start, -512);
    ASSERT_EQ(FarVerticalOffset, 0);
    ASSERT_EQ(FarNeighbourVerticalOffset, 0);
    for (int y : {99, 100}) EXPECT_EQ(BackBufferPixel(320, y), HighCloudRow(y, 100, HighCloudY)) << y;
    checked++;
  }
  EXPECT_EQ(checked, 49);
  ASSERT_EQ(Camera.Y, -1040);
  for (int y : {99, 100}) EXPECT_EQ(BackBufferPixel(320, y), HighCloudRow(y, 100, HighCloudY)) << y;
}

}  // namespace
