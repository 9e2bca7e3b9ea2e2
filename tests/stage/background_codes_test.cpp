// Background codes: picture, parallax, alignment and the visual event of a
// code; the neighbour preload; the parallax conversion and the ambient bursts.
#include <gtest/gtest.h>

#include "frame/random.h"
#include "shots/effect.h"
#include "stage/background_draw.h"
#include "stage/background_layers.h"
#include "stage/stage_globals.h"
#include "stage_test_util.h"

namespace {

class BackgroundCodesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnterFreshStageRun();
    for (EffectSlot &e : EffectTable) e.FreeFlag = 1;
  }
};

// Marks every current-screen and neighbour value that the reset clears.
void SetEventFlags() {
  StageAllWater = 1;
  NeighbourAllWater = 1;
  GentleWave[0] = GentleWave[1] = 1;
  HeatHaze[0] = HeatHaze[1] = 1;
  BackgroundShift[0] = BackgroundShift[1] = 5;
  FireBandOn = 1;
  ThunderOn = 1;
  PropsPlacedA = PropsPlacedB = 1;
  DarknessMode = 1;
  FarVerticalOffsetOn = 1;
  FarVerticalOffset = 64;
}

struct CodeCase {
  int Code, Layer;
  int Picture;
  float Parallax[3];
  int Align;
  bool Reset;  // the reset event ran (current and neighbour values cleared)
};

TEST_F(BackgroundCodesTest, CodesGivePictureParallaxAlignmentAndEvent) {
  const CodeCase cases[] = {
      // Picture 5, default parallax, the reset event (event 0).
      {-5, 0, 5, {9, 4, 1.5f}, 0, true},
      // Event 5 is not listed: also the reset.
      {-5005, 0, 5, {9, 4, 1.5f}, 0, true},
      // -1: the layer off, reset.
      {-1, 0, -1, {9, 4, 1.5f}, 0, true},
      // Middle layer: 23 000 000 / 10 000 000 = 2 -> 0.2 for layers 1 and 2; digit 3; keep.
      {-23000000, 1, 0, {-7, 0.2f, 0.2f}, 3, false},
      {-123000456, 1, 456, {-7, 1.2f, 1.2f}, 3, false},
      // Front layer only.
      {-51000007, 2, 7, {-7, -7, 0.5f}, 1, false},
      // Positive values: the far layer gives code mod 1000 and runs the reset
      // (its event number is negative); the others code mod 1000.
      {1002, 0, 2, {9, 4, 1.5f}, 0, true},
      {5000, 0, 0, {9, 4, 1.5f}, 0, true},
      {1005, 1, 5, {-7, 4, 1.5f}, 0, false},
  };
  for (const CodeCase &c : cases) {
    SCOPED_TRACE(c.Code);
    for (BackgroundLayerRecord &l : BackgroundLayer) l.Parallax = -7;
    SetEventFlags();
    EXPECT_EQ(DecodeBackgroundCode(c.Code, 0, c.Layer), c.Picture);
    for (int l = 0; l < 3; l++) EXPECT_FLOAT_EQ(BackgroundLayer[l].Parallax, c.Parallax[l]) << l;
    EXPECT_EQ(BackgroundLayer[c.Layer].AlignRight, c.Align);
    EXPECT_EQ(StageAllWater, c.Reset ? 0 : 1);
    EXPECT_EQ(NeighbourAllWater, c.Reset ? 0 : 1);
    EXPECT_EQ(HeatHaze[0], c.Reset ? 0 : 1);
    EXPECT_EQ(BackgroundShift[1], c.Reset ? 0 : 5);
    EXPECT_EQ(FireBandOn, c.Reset ? 0 : 1);
    EXPECT_EQ(PropsPlacedA, c.Reset ? 0 : 1);
    EXPECT_EQ(DarknessMode, c.Reset ? -1 : 1);
    EXPECT_EQ(FarVerticalOffset, c.Reset ? 0 : 64);
  }
}

TEST_F(BackgroundCodesTest, EventsSetTheirFlagsForTheCurrentOrTheNeighbourScreen) {
  // Event 100 on picture 340: fire band and heat haze.
  SetEventFlags();
  FireBandOn = 0;
  FireBandLevel = 0.5f;
  EXPECT_EQ(DecodeBackgroundCode(-(100 * 1000 + 340), 0, 0), 340);
  EXPECT_EQ(FireBandOn, 1);
  EXPECT_FLOAT_EQ(FireBandLevel, 0);
  EXPECT_EQ(HeatHaze[0], 1);
  EXPECT_EQ(HeatHaze[1], 0);
  EXPECT_EQ(BackgroundShift[0], 0);
  EXPECT_EQ(BackgroundShift[1], 0);
  // As a neighbour it sets only the neighbour's haze.
  HeatHaze[0] = 0;
  EXPECT_EQ(DecodeBackgroundCode(-(100 * 1000 + 340), 2, 0), 340);
  EXPECT_EQ(HeatHaze[0], 0);
  EXPECT_EQ(HeatHaze[1], 1);
  // 400: the whole screen is water; as a neighbour only the neighbour's.
  StageAllWater = 0;
  DecodeBackgroundCode(-400001, 2, 0);
  EXPECT_EQ(StageAllWater, 0);
  EXPECT_EQ(NeighbourAllWater, 1);
  DecodeBackgroundCode(-400001, 0, 0);
  EXPECT_EQ(StageAllWater, 1);
  EXPECT_EQ(NeighbourAllWater, 0);
  // A cell with no code: current clears the two neighbour flags, a
  // neighbour copies the set current values.
  GentleWave[0] = 1;
  NeighbourAllWater = 0;
  GentleWave[1] = 0;
  EXPECT_EQ(DecodeBackgroundCode(0, 1, 0), 0);
  EXPECT_EQ(NeighbourAllWater, 1);
  EXPECT_EQ(GentleWave[1], 1);
  EXPECT_EQ(DecodeBackgroundCode(0, 0, 0), 0);
  EXPECT_EQ(NeighbourAllWater, 0);
  EXPECT_EQ(GentleWave[1], 0);
  EXPECT_EQ(StageAllWater, 1);
  // 800: reflection and the far offset of 16.
  DecodeBackgroundCode(-800001, 0, 0);
  EXPECT_EQ(ReflectionWave[0], 1);
  EXPECT_EQ(FarVerticalOffsetOn, 1);
  EXPECT_EQ(FarVerticalOffset, 16);
}

TEST_F(BackgroundCodesTest, AmbientBurstsDrawOneRandomHeightPerEffectInTheirOrder) {
  uint32_t before = RandomDrawCount;
  DecodeBackgroundCode(-201001, 0, 0);  // burst kind 1 of effect 107
  EXPECT_EQ(RandomDrawCount - before, 110u);
  EXPECT_EQ(AmbientBurstKind, 1);
  int counts[4] = {};
  int firstOfParam[4] = {-1, -1, -1, -1};
  for (int i = 0; i < EffectTableSize; i++) {
    const EffectSlot &e = EffectTable[i];
    if (e.FreeFlag != 0) continue;
    ASSERT_EQ(e.Kind, 107);
    int k = e.Param - 100;
    ASSERT_GE(k, 0);
    ASSERT_LE(k, 3);
    if (firstOfParam[k] < 0) firstOfParam[k] = i;
    counts[k]++;
  }
  EXPECT_EQ(counts[0], 60);
  EXPECT_EQ(counts[1], 30);
  EXPECT_EQ(counts[2], 15);
  EXPECT_EQ(counts[3], 5);
  EXPECT_LT(firstOfParam[0], firstOfParam[1]);
  EXPECT_LT(firstOfParam[1], firstOfParam[2]);
  EXPECT_LT(firstOfParam[2], firstOfParam[3]);
  // The same kind again on the current screen spawns nothing.
  before = RandomDrawCount;
  DecodeBackgroundCode(-202001, 0, 0);
  EXPECT_EQ(RandomDrawCount, before);
  EXPECT_EQ(AmbientBurstKind, 2);
  // Streaks: 15 + 10.
  before = RandomDrawCount;
  DecodeBackgroundCode(-299001, 0, 0);
  EXPECT_EQ(RandomDrawCount - before, 25u);
  EXPECT_EQ(BackgroundEventState, 1);
}

TEST_F(BackgroundCodesTest, RecalculateParallaxConvertsFactorsForThePictureWidths) {
  Camera.X = -100;
  Camera.Y = -48;
  BackgroundLayer[0] = {};
  BackgroundLayer[0].Parallax = 9, BackgroundLayer[0].Width = 1280;
  BackgroundLayer[1] = {};
  BackgroundLayer[1].Parallax = 4, BackgroundLayer[1].Width = 640;
  BackgroundLayer[2] = {};
  BackgroundLayer[2].Parallax = 0.5f, BackgroundLayer[2].Width = 1280, BackgroundLayer[2].AlignRight = 1;
  RecalculateParallax();
  EXPECT_FLOAT_EQ(BackgroundLayer[0].Parallax, 8.0f);   // (9 - 1) * 640 / 640
  EXPECT_FLOAT_EQ(BackgroundLayer[1].Parallax, 3.0f);   // width <= 650: f - 1
  EXPECT_FLOAT_EQ(BackgroundLayer[2].Parallax, 0.25f);  // 0.5 * 640 / 1280
  EXPECT_EQ(BackgroundLayer[0].OriginX, -100);
  EXPECT_EQ(BackgroundLayer[2].OriginX, 60);  // -100 + 640 * 0.25
  EXPECT_EQ(BackgroundLayer[1].OriginY, -48);
  EXPECT_EQ(SpecialLayerOriginX, -100);
}

TEST_F(BackgroundCodesTest, ANeighbourPreloadChangesNoCurrentValue) {
  StageDescription stage;
  for (int r = 0; r < 16; r++) stage.Rows.push_back(std::string(60, '.'));
  stage.Events0.push_back({0, 0, -400010});         // current: all water, picture 10
  stage.Events0.push_back({0, 20, -(100000 + 11)});  // right: heat, picture 11
  stage.Events1.push_back({0, 20, -3});
  ASSERT_EQ(WriteAndLoadStage(stage, 1), 0);
  Camera.X = 0;
  Camera.Y = 0;
  LoadBackgroundsForCell(0, 1);
  EXPECT_EQ(BackgroundLayer[0].Picture, 10);
  EXPECT_EQ(StageAllWater, 1);
  EXPECT_EQ(BackgroundLayer[0].NeighbourPictures[1], 10);
  float parallax[3];
  for (int l = 0; l < 3; l++) parallax[l] = BackgroundLayer[l].Parallax;
  LoadBackgroundsForCell(2, 0);
  EXPECT_EQ(BackgroundLayer[0].Picture, 10);
  EXPECT_EQ(BackgroundLayer[0].NeighbourPictures[1], 11);
  EXPECT_EQ(BackgroundLayer[1].NeighbourPictures[1], 3);
  EXPECT_EQ(BackgroundLayer[1].Picture, 0);
  EXPECT_EQ(StageAllWater, 1);
  EXPECT_EQ(HeatHaze[0], 0);
  EXPECT_EQ(HeatHaze[1], 1);
  EXPECT_EQ(FireBandOn, 0);
  for (int l = 0; l < 3; l++) EXPECT_FLOAT_EQ(BackgroundLayer[l].Parallax, parallax[l]);
  // The pictures are missing: sizes 0, never a stale size.
  EXPECT_EQ(BackgroundLayer[0].Width, 0);
  EXPECT_EQ(BackgroundLayer[0].NeighbourWidth, 0);
}

}  // namespace
