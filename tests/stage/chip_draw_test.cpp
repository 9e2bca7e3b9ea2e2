// Map chips on the screen: the view window, back chips under front chips,
// the transparency grid, animated families, magma sparks, doors and the
// floor shutter.
#include <gtest/gtest.h>

#include "enemy/platforms_water.h"
#include "frame/draw.h"
#include "frame/random.h"
#include "platform/system.h"
#include "play_screen_util.h"
#include "stage/chip_draw.h"
#include "stage/map.h"
#include "stage/stage_load.h"

namespace {

class ChipDrawTest : public ::testing::Test {
 protected:
  void TearDown() override {
    CameraLock = 0;
    ChipFade = 2.0f;
    DoorCounter = 0;
    DoorStep = 0;
    ShutterActive = 0;
    DrawSkipFlag = 0;
    StopTraceStage();
  }

  void Start(const StageDescription &stage) {
    ASSERT_GT(StartPlayScreen(stage), 0);
    ParkPlayerOffScreen();
    PlayerRecord.BlinkCounter = 3;
    FreeAllObjects();
  }
};

// Where a cell's top-left corner is on the screen.
int CellScreenX(int column) { return column * 32 + (int)Camera.X; }
int CellScreenY(int row) { return row * 32 + Camera.Y; }

// One channel of an alpha draw over dst at opacity p/255.
uint32_t AlphaOver(uint32_t src, uint32_t dst, int p) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    int s = (src >> shift) & 255, d = (dst >> shift) & 255;
    out |= (uint32_t)(d + (s - d) * p / 255) << shift;
  }
  return out;
}

TEST_F(ChipDrawTest, BackAndFrontChipsInTheViewWindow) {
  StageDescription stage = FlatStage(60);
  stage.ChipsBack = {{7, 3, 10003}, {7, 4, 20002}, {7, 5, 10004}, {7, 7, 10004}};
  stage.ChipsFront = {{7, 4, 20002}, {7, 5, 5}, {7, 7, -430000}};
  Start(stage);
  // Written by hand: a chip fade between 0 and 1 comes only in the last
  // boss's fight (its slow fade of the map), and the view at x -40 holds the
  // chips across a cell edge.
  CameraLock = 1;
  Camera.X = -40;
  ChipFade = 0.5f;
  RunTraceFrame(0);
  ASSERT_EQ((int)Camera.X, -40);
  int y = CellScreenY(7) + 10;
  // The chip's cell of the sheet at column * 32 + camera x.
  EXPECT_EQ(CellScreenX(3), 56);
  int p = (int)(0.5f * 255);
  uint32_t once = AlphaOver(CellColour(3, 1), 0, p);
  EXPECT_EQ(BackBufferPixel(CellScreenX(3) + 10, y), once);
  EXPECT_EQ(BackBufferPixel(CellScreenX(3) + 31, y), once);
  EXPECT_EQ(BackBufferPixel(CellScreenX(3) + 32, y), AlphaOver(0xFFFFFF, 0, p));  // next chip's marker
  EXPECT_EQ(BackBufferPixel(CellScreenX(3) - 1, y), 0u);
  // A back chip equal to the front chip is drawn once, by the front pass.
  EXPECT_EQ(BackBufferPixel(CellScreenX(4) + 10, y), AlphaOver(CellColour(2, 2), 0, p));
  // Front chip listed as opaque: its black pixels show no back chip.
  EXPECT_EQ(BackBufferPixel(CellScreenX(5) + 8, y), AlphaOver(CellColour(5, 0), 0, p));
  EXPECT_EQ(BackBufferPixel(CellScreenX(5) + 24, y), 0u);
  // An animated front chip over a different back chip shows the back chip.
  EXPECT_EQ(BackBufferPixel(CellScreenX(7) + 10, y), AlphaOver(CellColour(4, 1), 0, p));
  // Full opacity again.
  ChipFade = 2.0f;
  RunTraceFrame(0);
  EXPECT_EQ(BackBufferPixel(CellScreenX(3) + 10, y), CellColour(3, 1));
  // The frame's shake offsets move the chips.
  ClearScreen();
  DrawChipLayers(0, 3, 2);
  EXPECT_EQ(BackBufferPixel(CellScreenX(3) + 3, CellScreenY(7) + 2), 0xFFFFFFu);  // the marker column
  EXPECT_EQ(BackBufferPixel(CellScreenX(3) + 2, CellScreenY(7) + 2), 0u);
  EXPECT_EQ(BackBufferPixel(CellScreenX(3) + 4, CellScreenY(7) + 1), 0u);
}

TEST_F(ChipDrawTest, AnimatedFamilyCyclesItsFrames) {
  StageDescription stage = FlatStage(60);
  stage.ChipsBack = {{5, 3, -270002}, {5, 5, -270005}};  // belt, offsets 2 and 5 (row + 2, offset 1)
  Start(stage);
  ASSERT_EQ(ChipFamilyPresent[ChipFamilyBelt], 1);
  for (int i = 0; i < 12; i++) {
    RunTraceFrame(0);
    int frame = (AnimClock / 4) % 4;
    SCOPED_TRACE(AnimClock);
    EXPECT_EQ(BackBufferPixel(CellScreenX(3) + 10, CellScreenY(5) + 10), CellColour(frame + 2, 0));
    EXPECT_EQ(BackBufferPixel(CellScreenX(5) + 10, CellScreenY(5) + 10), CellColour(frame + 1, 2));
  }
}

TEST_F(ChipDrawTest, MagmaSparksDrawTheHeightBeforeTheColumnOnEvenClockTicks) {
  StageDescription stage = FlatStage(60);
  stage.ChipsBack = {{6, 4, -190000}};
  Start(stage);
  ASSERT_EQ(ChipFamilyPresent[ChipFamilyMagma], 1);
  AnimClock = 10;
  WorldStopFlag = 0;
  SeedRandom(7);
  int dy = GetRandom(4);
  int dx = GetRandom(24);
  SeedRandom(7);
  uint32_t before = RandomDrawCount;
  // The logic runs on skipped frames too. The drawer is called on its own,
  // so the skip is set by hand for this one call, as the lower draw
  // frequencies set it at the end of a pass.
  DrawSkipFlag = 1;
  DrawChipLayers(0, 0, 0);
  DrawSkipFlag = 0;
  EXPECT_EQ(RandomDrawCount - before, 2u);
  int found = 0;
  for (const EffectSlot &e : EffectTable) {
    if (e.FreeFlag != 0 || e.Kind != 63) continue;
    found++;
    EXPECT_EQ(e.Param, 80);
    EXPECT_EQ(e.X, 4 * 32 + 4 + dx);
    EXPECT_EQ(e.Y, 6 * 32 + dy + 42);
  }
  EXPECT_EQ(found, 1);
  AnimClock = 11;
  before = RandomDrawCount;
  DrawChipLayers(0, 0, 0);
  EXPECT_EQ(RandomDrawCount, before);
}

// The drawer is tested on its own: each row writes the count, the step and
// the player's place by hand, to see the drawer's rule apart from the door's
// own stepping. A door walked through keeps the player at the door while its
// count runs, so the far-player row cannot come from a walk.
TEST_F(ChipDrawTest, DoorHeightFollowsTheDoorStepWhenThePlayerIsNear) {
  StageDescription stage = FlatStage(60);
  SetCell(stage, 8, 15, 'd');
  Start(stage);
  struct DoorCase {
    int Counter, Step;
    double PlayerX;
    int Height;
  };
  const DoorCase cases[] = {
      {0, 5, 400, 128}, {5, 0, 400, 128}, {5, 14, 400, 0}, {5, 5, 400, 127 - 45}, {5, 5, 100, 128},
  };
  for (const DoorCase &c : cases) {
    SCOPED_TRACE(c.Step);
    DoorCounter = c.Counter;
    DoorStep = c.Step;
    PlayerRecord.X = c.PlayerX;
    RunTraceFrame(0);
    EXPECT_EQ(DoorInView, 1);
    int x = CellScreenX(15) + 10;
    EXPECT_EQ(CountLitPixels(x, CellScreenY(8), x + 1, CellScreenY(8) + 160), c.Height);
  }
}

// The drawer is tested on its own, the cell written after the stage start:
// a shutter cell in the stage file starts its sequence during the stage's
// own ready frames, never on a skipped one. The skipped frame is set by
// hand for this one call, as the lower draw frequencies set it at the end of
// a pass. The count is then put at 88 by hand: it reaches 88 only
// after the player has climbed through, which this screen test does not play.
TEST_F(ChipDrawTest, AFloorShutterInViewStartsItsSequenceEvenOnASkippedFrame) {
  Start(FlatStage(60));
  SetAttributeCell(6, 10, 16);
  ASSERT_EQ(ShutterActive, 0);  // as the stage start left it
  ASSERT_EQ(ShutterDone, 0);
  DrawSkipFlag = 1;
  DrawChipLayers(0, 0, 0);
  DrawSkipFlag = 0;
  EXPECT_EQ(ShutterActive, 1);
  EXPECT_EQ(PlayerRecord.PlayState, 12);
  EXPECT_EQ(DoorCounter, 50);
  EXPECT_EQ(DoorStep, 14);
  for (int k = 1; k <= 3; k++) EXPECT_EQ(GetAttributeCell(6, 10 + k), 4);
  // At door count 88 the three cells turn solid.
  DoorCounter = 88;
  DrawChipLayers(0, 0, 0);
  for (int k = 1; k <= 3; k++) EXPECT_EQ(GetAttributeCell(6, 10 + k), 1);
  PlayerRecord.PlayState = 0;
}

// The player stands at x 400 (his sprite, 96 px, over screen x 400 to 495
// and the cells of columns 12 to 15 at row 10); the stage has an overlay
// chip (6) at row 10, column 15 and none at column 14.
TEST_F(ChipDrawTest, OverlayChipsLieInFrontOfThePlayer) {
  StageDescription stage = FlatStage(60);
  stage.ChipsOverlay = {{10, 15, 6}};
  Start(stage);
  PlayerRecord.BlinkCounter = 0;
  RunTraceFrame(0);
  int px = (int)(PlayerRecord.X + Camera.X), py = (int)(PlayerRecord.Y + Camera.Y);
  int column = (px + 48 - (int)Camera.X) / 32, row = (py + 48 - Camera.Y) / 32;
  ASSERT_EQ(column, 14);
  ASSERT_EQ(row, 10);
  int x = CellScreenX(column) + 10, y = CellScreenY(row) + 10;
  EXPECT_NE(BackBufferPixel(x, y), 0u);  // the player's sprite
  EXPECT_NE(BackBufferPixel(x, y), CellColour(6, 0));
  EXPECT_EQ(BackBufferPixel(CellScreenX(column + 1) + 10, y), CellColour(6, 0));
}

constexpr uint32_t WaterColour = 0x2040F0;
constexpr uint32_t BloodColour = 0xF02020;

void WriteWaterPictures() {
  WritePlayScreenPictures();
  WriteBmpFile("data/graphic/mapchip/water_ruze.bmp", PlainPicture(256, 128, WaterColour));
  WriteBmpFile("data/graphic/mapchip/water_blood.bmp", PlainPicture(256, 128, BloodColour));
}

// The water surface of stage 11 over the play screen: plain water at 0.4
// while the blood level is 0; below 1 the water fades to 0.4 - 0.4 L under
// the blood at 0.4 L; at the full level the plain water alone at 0.4 again.
TEST_F(ChipDrawTest, TheBloodWaterFadesInBelowTheFullLevelAndTheFullLevelShowsPlainWater) {
  StageDescription stage = FlatStage(60);
  stage.ChipsOverlay = {{5, 3, -90000}};
  SetTraceFixtureWriter(WriteWaterPictures);
  ASSERT_GT(StartTraceStage(stage, 11), 0);
  SetTraceFixtureWriter(nullptr);
  ASSERT_EQ(ChipFamilyPresent[ChipFamilyWater], 1);
  ParkPlayerOffScreen();
  PlayerRecord.BlinkCounter = 3;
  struct Case {
    float Level;
    uint32_t Pixel;
  } cases[] = {
      {0.0f, AlphaOver(WaterColour, 0, (int)(0.4f * 255))},
      {0.5f, AlphaOver(BloodColour, AlphaOver(WaterColour, 0, (int)((0.4f - 0.4f * 0.5f) * 255)), (int)(0.4f * 0.5f * 255))},
      {1.0f, AlphaOver(WaterColour, 0, (int)(0.4f * 255))},
  };
  // The level is written by hand: in the game the falling bodies' splashes
  // raise it in float steps of 0.05, which do not add up to 0.5 exactly.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Level);
    BloodWaterLevel = c.Level;
    RunTraceFrame(0);
    EXPECT_EQ(BackBufferPixel(CellScreenX(3) + 10, CellScreenY(5) + 10), c.Pixel);
  }
  BloodWaterLevel = 0;
}

constexpr uint32_t ElectrifiedColour = 0xF0F000;

void WriteElectrifiedWaterPictures() {
  WriteWaterPictures();
  WriteBmpFile("data/graphic/mapchip/water_erec.bmp", PlainPicture(256, 128, ElectrifiedColour));
}

// Electrified water: the water surface of stage 11 at (5, 3) over attribute
// 1023 (an electrified surface) and at (5, 6) over 23. The object 510 far
// out of the view loads the electrified picture. The electrified cell is
// drawn as the water cell is, from the electrified picture: 0xF0 at 0.4
// (alpha 102) is 0x60, so 0x606000; the plain one is 0x20, 0x40, 0xF0 at
// 102: 0x0C1960. Discharged, (5, 3) is plain water again.
TEST_F(ChipDrawTest, ElectrifiedWaterIsDrawnFromItsOwnPictureUntilItIsDischarged) {
  StageDescription stage = FlatStage(60);
  stage.ChipsOverlay = {{5, 3, -90000}, {5, 6, -90000}};
  stage.Attributes = {{5, 3, 1023}, {5, 6, 23}};
  stage.ObjectCells = {{9, 50, 510}};
  SetTraceFixtureWriter(WriteElectrifiedWaterPictures);
  ASSERT_GT(StartTraceStage(stage, 11), 0);
  SetTraceFixtureWriter(nullptr);
  ASSERT_EQ(ChipFamilyPresent[ChipFamilyWater], 1);
  ParkPlayerOffScreen();
  PlayerRecord.BlinkCounter = 3;
  RunTraceFrame(0);
  EXPECT_EQ(BackBufferPixel(CellScreenX(3) + 10, CellScreenY(5) + 10), 0x606000u);
  EXPECT_EQ(BackBufferPixel(CellScreenX(6) + 10, CellScreenY(5) + 10), 0x0C1960u);
  DischargeWaterChips(3, 5);
  RunTraceFrame(0);
  EXPECT_EQ(BackBufferPixel(CellScreenX(3) + 10, CellScreenY(5) + 10), 0x0C1960u);
  EXPECT_EQ(BackBufferPixel(CellScreenX(6) + 10, CellScreenY(5) + 10), 0x0C1960u);
}

}  // namespace
