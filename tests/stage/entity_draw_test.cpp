// Object drawers: screen tests, the enemy flash and hit spark, blend 9999,
// partial enemy shots, the special player shot, stretched kinds and items.
#include <gtest/gtest.h>

#include <filesystem>

#include "frame/draw.h"
#include "frame/registry.h"
#include "play_screen_util.h"
#include "stage/stage_load.h"
#include "stage_test_util.h"
#include "stage/entity_draw.h"
#include "stage/stage_globals.h"

namespace {

class EntityDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(StartPlayScreen(FlatStage(60)), 0);
    FreeAllObjects();
    LoadTestSheet();
    ClearScreen();
  }
  void TearDown() override {
    DrawInterval = 1;
    StopTraceStage();
  }
};

// The drawers are tested on their own, one call at a time, on slots built
// here: no stage run places a slot in every draw mode, blink phase and
// partial frame at once, nor holds one still while its fields are stepped.
// The test sheet is the test's own picture, not one the game draws from.

EnemySlot &PlaceEnemy(int slot, int sx, int sy, int size) {
  EnemySlot &e = EnemyTable[slot];
  e = EnemySlot{};
  e.FreeFlag = 0;
  // Alive by hand: the drawers are called on their own on this slot (see above); no stage frame runs.
  e.HitPoints = 5;
  e.X = WorldX(sx);
  e.Y = WorldY(sy);
  e.Width = e.Height = size;
  e.FrameGraphic = &TestSheet;
  e.Frame = 1;
  e.Pose = 1;
  e.DrawLayer = 15;
  return e;
}

ShotSlot &PlaceShot(ShotSlot &s, int sx, int sy, int size) {
  s = ShotSlot{};
  s.FreeFlag = 0;
  s.X = WorldX(sx);
  s.Y = WorldY(sy);
  s.Width = s.Height = size;
  s.SpriteTable = &TestSheet;
  s.Frame = 1;
  s.Row = 1;
  s.DrawLayer = 15;
  return s;
}

// The screen tests are pure functions of a record and the camera; the
// camera is set by hand for the half-pixel row no stage start gives.
TEST_F(EntityDrawTest, ScreenTestsOfEachTable) {
  struct Case {
    double CameraX;
    int X, Y, W, H;
    bool Record, Effect, Hazard;
  };
  const Case cases[] = {
      {0, 640, 100, 32, 32, false, true, true},    // sx = 640: shots no, effects and hazards yes
      {0, 639, 100, 32, 32, true, true, true},
      {0, -32, 100, 32, 32, true, true, false},    // sx + W = 0
      {0, -33, 100, 32, 32, false, false, false},
      {-0.5, -32, 100, 32, 32, false, false, false},  // the untruncated camera: -32.5 + 32 < 0
      {0, 100, 480, 32, 32, false, true, true},
      {0, 100, -32, 32, 32, true, true, false},    // sy + H = 0
      {0, 100, -31, 32, 32, true, true, true},
      {0, 100, 100, 0, 32, false, true, true},     // width below 1
  };
  for (const Case &c : cases) {
    Camera.X = c.CameraX;
    Camera.Y = 0;
    EffectSlot e{};
    e.X = c.X, e.Y = c.Y, e.Width = c.W, e.Height = c.H;
    HazardSlot h{};
    h.X = c.X, h.Y = c.Y, h.Width = c.W, h.Height = c.H;
    SCOPED_TRACE(testing::Message() << c.X << "," << c.Y << " camera " << c.CameraX);
    EXPECT_EQ(IsRecordOnScreen(c.X, c.Y, c.W, c.H), c.Record);
    EXPECT_EQ(IsEffectOnScreen(e), c.Effect);
    EXPECT_EQ(IsHazardOnScreen(h), c.Hazard);
  }
}

TEST_F(EntityDrawTest, EnemyFlashPhasesAndTheHitSpark) {
  // BlinkTimer mod 3 = 2 hides an enemy without a flash sheet to show.
  EnemySlot &e = PlaceEnemy(2, 200, 200, 32);
  for (int t = 0; t <= 5; t++) {
    e.BlinkTimer = t;
    ClearScreen();
    DrawEnemy(2);
    EXPECT_EQ(BackBufferPixel(210, 210) != 0, t % 3 != 2) << t;
  }
  // With the flash sheet drawn, the flash frames show it. The flash sheet
  // is the test sheet by hand: each enemy kind that has one loads its own,
  // and this checks only that the drawer takes the cell from it.
  e.BlinkTimer = 2;
  e.DrawFlashSheet = 1;
  static int FlashSheet = -1;
  FlashSheet = TestSheet;
  e.FlashGraphic = &FlashSheet;
  e.Frame = 2;
  ClearScreen();
  DrawEnemy(2);
  EXPECT_EQ(BackBufferPixel(210, 210), SheetPixel(64 + 10, 32 + 10));
  // Hit spark: HitFlash mod 6 above 5 - DrawInterval, 64 x 64 from the spark offsets.
  e = EnemySlot{};
  PlaceEnemy(2, 200, 200, 96);
  e.FlashOnHit = 1;
  e.SparkOffsetX = 10;
  e.SparkOffsetY = 4;
  for (int interval = 1; interval <= 3; interval++) {
    DrawInterval = interval;
    for (int flash = 1; flash <= 12; flash++) {
      e.HitFlash = flash;
      ClearScreen();
      DrawEnemy(2);
      // Facing left: x = X + SparkOffsetX.
      bool spark = BackBufferPixel(210 + 5, 204 + 5) == SparkColour;
      EXPECT_EQ(spark, flash % 6 > 5 - interval) << interval << " " << flash;
      // The sprite itself blinks out in the flash phase (mod 6 >= 3).
      EXPECT_EQ(BackBufferPixel(280, 280) != 0, flash % 6 < 3) << flash;
    }
  }
  // Facing right: x = X + Width - SparkOffsetX - 64.
  e.Facing = 1;
  e.HitFlash = 5;
  ClearScreen();
  DrawEnemy(2);
  EXPECT_EQ(BackBufferPixel(200 + 96 - 10 - 64 + 5, 209), SparkColour);
  EXPECT_EQ(BackBufferPixel(200 + 96 - 10 - 64 - 1, 209), 0u);
  // A dead enemy is drawn only as a boss or in its death explosion.
  e = EnemySlot{};
  // Beaten by hand: the drawer is called on its own on this slot; no stage frame or shot beats it.
  PlaceEnemy(2, 200, 200, 32).HitPoints = 0;
  ClearScreen();
  DrawEnemy(2);
  EXPECT_EQ(BackBufferPixel(210, 210), 0u);
  e.BossFlag = 1;
  DrawEnemy(2);
  EXPECT_NE(BackBufferPixel(210, 210), 0u);
}

TEST_F(EntityDrawTest, Blend9999DrawsSubtractiveThenAdditiveAndStaysStored) {
  FillScreen(128, 128, 128);
  EffectSlot &e = EffectTable[7];
  e = EffectSlot{};
  e.FreeFlag = 0;
  e.Graphic = &TestSheet;
  e.X = WorldX(100);
  e.Y = WorldY(100);
  e.Width = e.Height = 32;
  e.Frame = 2;
  e.Row = 3;
  e.DrawKind = 1;
  e.Alpha = 1.0f;
  e.BlendMode = 9999;
  e.DrawLayer = 15;
  DrawEffectsOnLayer(15);
  EXPECT_EQ(e.BlendMode, 9999);
  uint32_t s = SheetPixel(64 + 10, 96 + 10), want = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    int c = (s >> shift) & 255;
    int sub = 128 - c > 0 ? 128 - c : 0;
    int add = sub + c < 255 ? sub + c : 255;
    want |= (uint32_t)add << shift;
  }
  EXPECT_EQ(BackBufferPixel(110, 110), want);
  // Blending is back to a plain copy after the layer.
  PlaceShot(EnemyShotTable[4], 300, 100, 32);
  DrawEnemyShot(4);
  EXPECT_EQ(BackBufferPixel(310, 110), SheetPixel(32 + 10, 32 + 10));
}

TEST_F(EntityDrawTest, ShotsPartialRowsSpecialCellAndStretchedKinds) {
  ShotSlot &s = PlaceShot(EnemyShotTable[5], 100, 100, 32);
  s.PartialDraw = 1;
  s.Frame = 0;
  DrawEnemyShot(5);
  EXPECT_EQ(CountLitPixels(90, 90, 150, 150), 0);
  // Frame 10: the bottom 10 rows of the picture at the top.
  s.Frame = 10;
  DrawEnemyShot(5);
  EXPECT_EQ(CountLitPixels(100, 100, 132, 132), 320);
  EXPECT_EQ(BackBufferPixel(110, 100), SheetPixel(10, 22));
  // Frame = Height: the whole cell.
  ClearScreen();
  s.Frame = 32;
  DrawEnemyShot(5);
  EXPECT_EQ(CountLitPixels(100, 100, 132, 132), 32 * 32);
  // A player shot of kind 100, variant 1: weapon00's cell (0, 64) 32 pixels right.
  ClearScreen();
  ShotSlot &p = PlaceShot(PlayerShotTable[6], 100, 200, 32);
  p.Kind = 100;
  p.Variant = 1;
  DrawPlayerShot(6);
  EXPECT_EQ(BackBufferPixel(132 + 10, 210), CellColour(0, 1));
  EXPECT_EQ(BackBufferPixel(131, 210), 0u);
  // Kind 2: the cell stretched to the size; -1 the whole picture; 0 nothing.
  ClearScreen();
  ShotSlot &k = PlaceShot(EnemyShotTable[7], 300, 300, 64);
  k.DrawKind = 2;
  k.CellWidth = k.CellHeight = 32;
  k.BlendMode = 0;
  k.Alpha = 1.0f;
  DrawEnemyShot(7);
  EXPECT_EQ(BackBufferPixel(300 + 40, 300 + 40), SheetPixel(32 + 20, 32 + 20));
  k.DrawKind = 4;
  k.CellWidth = 0;
  ClearScreen();
  DrawEnemyShot(7);
  EXPECT_EQ(CountLitPixels(0, 0, 640, 480), 0);
  k.CellWidth = -1;
  DrawEnemyShot(7);
  EXPECT_GT(CountLitPixels(300, 300, 364, 364), 0);
}

TEST_F(EntityDrawTest, ItemRowsAre32PixelsApartWhateverTheirHeight) {
  ItemSlot &it = ItemTable[3];
  it = ItemSlot{};
  it.FreeFlag = 0;
  it.Lifetime = 5;
  it.Picture = &TestSheet;
  it.X = WorldX(200);
  it.Y = WorldY(200);
  it.Width = 24;
  it.Height = 20;
  it.Frame = 2;
  it.Row = 3;
  DrawItems();
  // Source (48, 96)-(72, 116).
  EXPECT_EQ(BackBufferPixel(200, 200), SheetPixel(48, 96));
  EXPECT_EQ(BackBufferPixel(223, 219), SheetPixel(71, 115));
  EXPECT_EQ(CountLitPixels(190, 190, 240, 240), 24 * 20);
  // Not yet visible, hidden, or without a picture: skipped.
  ClearScreen();
  it.Lifetime = 0;
  DrawItems();
  it.Lifetime = 5;
  it.Hidden = 1;
  DrawItems();
  it.Hidden = 0;
  it.Picture = nullptr;
  DrawItems();
  EXPECT_EQ(CountLitPixels(0, 0, 640, 480), 0);
}

}  // namespace

namespace {

// Falling particles: layer 0 at 32×32 and layer 1 at 32×64, added at half
// strength on key 16 (key 14 for a boss's rain); layer 2 is never drawn.
// The picture comes from the start of the particles (the storm's
// weapon07.bmp, a boss's rain.bmp); the particles' places, random draws of
// that start, are then laid out by hand so that each layer's size and count
// can be seen apart.
TEST_F(EntityDrawTest, FallingParticlesAreAddedAtHalfStrengthOnTheirKey) {
  WriteBmpFile("data/graphic/shot/weapon07.bmp", PlainPicture(16, 16, 0x80C040));
  WriteBmpFile("data/graphic/effect/rain.bmp", PlainPicture(16, 16, 0x80C040));
  for (int boss : {0, 1}) {
    SCOPED_TRACE(boss);
    StopFallingParticles();
    BossParticlesOn = (uint8_t)boss;  // as a boss's shot sets it before the start
    StartFallingParticles();
    ASSERT_EQ(FallingParticlesOn, 1);
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < ParticleLayerSize; j++) FallingParticles[i][j] = {-200, -200, 0, 0};
    FallingParticles[0][0] = {100.7f, 100.2f, 0, 0};  // truncated to (100, 100)
    FallingParticles[1][0] = {300, 100, 0, 0};
    FallingParticles[1][21] = {400, 100, 0, 0};  // past the 21 drawn
    FallingParticles[2][0] = {500, 100, 0, 0};
    int key = boss ? 14 : 16;
    ClearScreen();
    EXPECT_EQ(DrawFullScreenLayer(boss ? 16 : 14, 0, 0), 0);  // the other key draws nothing
    EXPECT_EQ(BackBufferPixel(110, 110), 0u);
    EXPECT_EQ(DrawFullScreenLayer(key, 0, 0), 1);
    // Half strength is 127 of 255: 0x80 × 127 / 255 = 63, 0xC0 → 95, 0x40 → 31.
    const uint32_t half = 0x3F5F1F;
    EXPECT_EQ(BackBufferPixel(100, 100), half);
    EXPECT_EQ(BackBufferPixel(131, 131), half);
    EXPECT_EQ(BackBufferPixel(132, 110), 0u);
    EXPECT_EQ(BackBufferPixel(110, 132), 0u);
    EXPECT_EQ(BackBufferPixel(331, 163), half);  // 64 high
    EXPECT_EQ(BackBufferPixel(310, 164), 0u);
    EXPECT_EQ(BackBufferPixel(410, 110), 0u);
    EXPECT_EQ(BackBufferPixel(510, 110), 0u);
  }
  StopFallingParticles();
  EXPECT_EQ(FallingParticlesOn, 0);
  EXPECT_EQ(BossParticlesOn, 0);
}

// A named picture asked for but never loaded is a fault of the game's own
// tables: its first draw writes one line naming it, whichever table draws
// it and however often, until the next start-up. A named picture whose file
// is missing (its load registered it and logged the failure) and one that
// loaded write no such line. The stage on chip sheet 9 loads the three
// backgrounds of its bonus room (present in the test tree) and the coin
// picture (absent); nothing on that sheet loads the snow.
TEST_F(EntityDrawTest, ANamedPictureDrawnBeforeAnyLoadIsLoggedOncePerStart) {
  const std::string never = "data/graphic/effect/snow.bmp: drawn but never loaded";
  const std::string missing = "data/graphic/system/mario_coin.bmp: drawn but never loaded";
  const std::string loaded = "data/graphic/bg/bg095.bmp: drawn but never loaded";
  StageDescription stage = FlatStage(60);
  stage.ChipSheet = 9;
  for (int start = 0; start < 2; start++) {
    SCOPED_TRACE(start);
    StopTraceStage();
    ASSERT_GT(StartPlayScreen(stage), 0);
    FreeAllObjects();
    ClearScreen();
    // The slots are built by hand to point at each picture: no object of
    // this sheet draws the snow, which is the fault the line reports.
    int *pictures[3] = {StagePicture("effect/snow.bmp"), StagePicture("system/mario_coin.bmp"),
                        StagePicture("bg/bg095.bmp")};
    for (int i = 0; i < 3; i++) {
      PlaceEnemy(i, 100 + 40 * i, 100, 32).FrameGraphic = pictures[i];
      PlaceShot(EnemyShotTable[i], 100 + 40 * i, 200, 32).SpriteTable = pictures[i];
    }
    for (int pass = 0; pass < 3; pass++) {
      for (int i = 0; i < 3; i++) {
        DrawEnemy(i);
        DrawEnemyShot(i);
      }
    }
    EXPECT_EQ(CountLogMentions(never), 1);
    EXPECT_EQ(CountLogMentions(missing), 0);
    EXPECT_EQ(CountLogMentions(loaded), 0);
    EXPECT_EQ(CountLogMentions(Utf8Text(u8"data/graphic/system/mario_coin.bmpの読み込みに失敗しました")), 1);
    EXPECT_EQ(BackBufferPixel(180 + 10, 110), CellColour(2, 50));  // the loaded one is drawn
  }
}

}  // namespace
