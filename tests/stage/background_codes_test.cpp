// Background codes: picture, parallax, alignment and the visual event of a
// code; the neighbour preload; the parallax conversion and the ambient bursts.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "enemy/enemy_slot.h"
#include "frame/random.h"
#include "shots/effect.h"
#include "stage/background_draw.h"
#include "stage/background_layers.h"
#include "stage/boss_event.h"
#include "stage/map.h"
#include "stage/player.h"
#include "stage/stage_globals.h"
#include "stage/stage_frame.h"
#include "stage_test_util.h"
#include "support/trace.h"

namespace {

class BackgroundCodesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnterFreshStageRun();
    for (EffectSlot &e : EffectTable) e.FreeFlag = 1;
  }
  void TearDown() override { StopTraceStage(); }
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

// The rain events 700..705 on the current screen (c) and as a neighbour
// (n), from a known state: the rain's flags, the draws of the seeding
// (code 150 on the first 700 only), thunder and heavy rain. 7 marks a value
// the event leaves alone.
TEST_F(BackgroundCodesTest, TheRainEventsSwitchTheRainItsWindowAndItsSidesDuringAScroll) {
  struct Case {
    int Event, Type;
    int LoopBefore, RainBefore, OnlyInWindowBefore;
    uint32_t Draws;
    int Rain, Exclusion, WindowMode, OnlyInWindow, Thunder;
  } cases[] = {
      {700, 0, 0, 0, 1, 288, 1, 0, 0, 0, 1},
      {700, 2, 1, 0, 1, 0, 1, 0, 0, 0, 1},
      {701, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0},
      {701, 2, 0, 0, 0, 0, 0, 1, 1, 0, 0},  // no loop: code 101 shows nothing
      {701, 2, 1, 1, 0, 0, 1, 7, 1, 0, 0},
      {702, 0, 1, 0, 1, 0, 1, 0, 7, 0, 1},
      {702, 2, 1, 0, 1, 0, 1, 1, 7, 1, 1},
      {702, 2, 1, 1, 1, 0, 1, 7, 7, 1, 1},
      {703, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0},
      {703, 2, 1, 1, 1, 0, 1, 2, 7, 1, 0},
      {704, 0, 1, 1, 1, 0, 0, 0, 0, 1, 0},
      {704, 2, 1, 1, 1, 0, 1, 7, 2, 1, 0},
      {704, 2, 1, 1, 0, 0, 1, 2, 0, 0, 0},
      {705, 0, 1, 0, 0, 0, 1, 7, 7, 0, 0},
      {705, 2, 1, 0, 0, 0, 1, 7, 7, 0, 7},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Event * 10 + c.Type);
    AmbientLoopPlaying = (uint8_t)c.LoopBefore;
    RainOn = (uint8_t)c.RainBefore;
    RainOnlyInWindow = (uint8_t)c.OnlyInWindowBefore;
    RainExclusion = RainWindowMode = 7;
    ThunderOn = 7;
    HeavyRainFlag = 1;
    uint32_t before = RandomDrawCount;
    DecodeBackgroundCode(-(c.Event * 1000 + 5), c.Type, 0);
    EXPECT_EQ(RandomDrawCount - before, c.Draws);
    EXPECT_EQ(RainOn, c.Rain);
    EXPECT_EQ(RainExclusion, c.Exclusion);
    EXPECT_EQ(RainWindowMode, c.WindowMode);
    EXPECT_EQ(RainOnlyInWindow, c.OnlyInWindow);
    EXPECT_EQ(ThunderOn, c.Thunder);
    EXPECT_EQ(HeavyRainFlag, 0);
  }
  AmbientLoopPlaying = 0;
  RainOn = 0;
}

// The storm and fog events 360 and 393..399. 7 (or 0.5) marks a value left alone.
TEST_F(BackgroundCodesTest, TheStormAndFogEventsSetThunderDarknessAndTheCloudBands) {
  struct Case {
    int Event, Type;
    int Thunder, LightsInDark, DarknessMode;
    int Top0, Top1, Bottom0, Bottom1;
    float Lightning, Tint;
  } cases[] = {
      {360, 0, 0, 7, 7, 0, 7, 0, 7, 0.5f, 0.5f},
      {360, 2, 0, 7, 7, 7, 0, 7, 0, 0.5f, 0.5f},
      {393, 0, 0, 1, 0, 7, 7, 7, 7, 0.5f, 0.5f},
      {396, 2, 0, 1, 1, 7, 7, 7, 7, 0.5f, 0.5f},
      {394, 0, 1, 1, 1, 7, 7, 0, 7, 0.0f, 1.0f},
      {395, 2, 1, 1, 0, 7, 7, 7, 0, 0.5f, 0.5f},
      {398, 0, 7, 0, -1, 1, 0, 0, 7, 0.5f, 0.5f},
      {398, 2, 7, 7, -1, 7, 1, 7, 0, 0.5f, 0.5f},
      {399, 0, 7, 0, -1, 0, 7, 1, 0, 0.5f, 0.5f},
      {399, 2, 7, 7, -1, 7, 0, 7, 1, 0.5f, 0.5f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Event * 10 + c.Type);
    ThunderOn = LightsInDark = 7;
    DarknessMode = 7;
    CloudBandTop[0] = CloudBandTop[1] = CloudBandBottom[0] = CloudBandBottom[1] = 7;
    LightningLevel = DarkTint = 0.5f;
    DecodeBackgroundCode(-(c.Event * 1000 + 5), c.Type, 0);
    EXPECT_EQ(ThunderOn, c.Thunder);
    EXPECT_EQ(LightsInDark, c.LightsInDark);
    EXPECT_EQ(DarknessMode, c.DarknessMode);
    EXPECT_EQ(CloudBandTop[0], c.Top0);
    EXPECT_EQ(CloudBandTop[1], c.Top1);
    EXPECT_EQ(CloudBandBottom[0], c.Bottom0);
    EXPECT_EQ(CloudBandBottom[1], c.Bottom1);
    EXPECT_EQ(LightningLevel, c.Lightning);
    EXPECT_EQ(DarkTint, c.Tint);
  }
  // 360 on the current screen while the player drops in: he is put at
  // screen x 64.
  Camera.X = -1000;
  PlayerRecord.PlayState = 2;
  PlayerRecord.X = 5;  // placed by hand: the decoder is called directly, no frame runs
  DecodeBackgroundCode(-360005, 0, 0);
  EXPECT_EQ(PlayerRecord.X, 1064);
  PlayerRecord.PlayState = 0;
  // 397: the drift of 110 effects (one height drawn each), the countdown window off.
  CountdownWindowOn = 1;
  AmbientDriftKind = 0;
  uint32_t before = RandomDrawCount;
  DecodeBackgroundCode(-397005, 0, 0);
  EXPECT_EQ(RandomDrawCount - before, 110u);
  EXPECT_EQ(AmbientDriftKind, 1);
  EXPECT_EQ(CountdownWindowOn, 0);
}

struct PlacedProp {
  int Type, X, Y;
};

// The props the last call placed, in slot order.
std::vector<PlacedProp> PropsPlacedBy(const std::function<void()> &call) {
  bool used[EnemyTableSize];
  for (int i = 0; i < EnemyTableSize; i++) used[i] = EnemyTable[i].FreeFlag == 0;
  call();
  std::vector<PlacedProp> out;
  for (int i = 0; i < EnemyTableSize; i++)
    if (!used[i] && EnemyTable[i].FreeFlag == 0) out.push_back({EnemyTable[i].TypeId, EnemyTable[i].X, EnemyTable[i].Y});
  return out;
}

// The prop tables, with the camera at (-1000, -48): base x 1000, base y 48,
// moved by the scroll's offsets where the event names them; each table is
// placed once per screen visit (the flag it claims), the other flag freed.
TEST_F(BackgroundCodesTest, PropEventsPlaceTheirTablesOncePerScreenVisitAtTheCamerasBase) {
  Camera.X = -1000;
  Camera.Y = -48;
  struct Case {
    int Event, PlayState;
    size_t Count;
    PlacedProp First, Last;
    int FlagA, FlagB;
  } cases[] = {
      {96, 0, 14, {6310, 1038, 73}, {6310, 1611, 357}, 0, 1},
      {96, 8, 14, {6310, 1665, 73}, {6310, 2238, 357}, 0, 1},     // base x + 627.2
      {97, 10, 9, {6301, 1052, 562}, {6301, 1534, 880}, 1, 0},    // x not moved; base y + 501.76
      {98, 9, 9, {6310, 1049, -396}, {6311, 1442, -150}, 0, 1},   // base y - 501.76
      {99, 7, 7, {6300, 284, 90}, {6302, 475, 65}, 1, 0},         // base x - 787.2
      {610, 0, 5, {5080, 1762, 280}, {5080, 2402, 280}, 1, 7},
      {611, 8, 6, {5080, 1108, 782}, {5080, 786, 782}, 1, 7},     // base x - 12.8: 987
      {804, 0, 5, {5020, 918, 324}, {5020, 278, 324}, 1, 7},
      {805, 0, 5, {5020, 2198, 324}, {5020, 2371, 324}, 1, 7},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Event * 10 + c.PlayState);
    PlayerRecord.PlayState = c.PlayState;
    PropsPlacedA = c.FlagA == 1 ? 0 : 1;
    PropsPlacedB = c.FlagB == 1 ? 0 : (c.FlagB == 7 ? 7 : 1);
    std::vector<PlacedProp> props = PropsPlacedBy([&] { DecodeBackgroundCode(-(c.Event * 1000 + 5), 0, 0); });
    ASSERT_EQ(props.size(), c.Count);
    EXPECT_EQ(props.front().Type, c.First.Type);
    EXPECT_EQ(props.front().X, c.First.X);
    EXPECT_EQ(props.front().Y, c.First.Y);
    EXPECT_EQ(props.back().Type, c.Last.Type);
    EXPECT_EQ(props.back().X, c.Last.X);
    EXPECT_EQ(props.back().Y, c.Last.Y);
    EXPECT_EQ(PropsPlacedA, c.FlagA);
    EXPECT_EQ(PropsPlacedB, c.FlagB);
    // Once per visit: the claimed flag stops a second placing.
    EXPECT_TRUE(PropsPlacedBy([&] { DecodeBackgroundCode(-(c.Event * 1000 + 5), 0, 0); }).empty());
    for (EnemySlot &e : EnemyTable)
      if (e.TypeId >= 5000 && e.TypeId < 6400) e.FreeFlag = 1;
  }
  PlayerRecord.PlayState = 0;
}

// The reset event clears its list of current and neighbour values; a
// neighbour's reset leaves every current-screen value of the list alone and
// only asks a lit light ring to fade.
TEST_F(BackgroundCodesTest, TheResetClearsItsListForTheCurrentScreenAndOnlyNeighbourValuesForANeighbour) {
  struct Field {
    const char *Name;
    std::function<void()> Set;
    std::function<bool()> Cleared;
    bool Neighbour;  // cleared by a neighbour's reset too
  };
  std::vector<Field> fields;
  auto byte = [&](const char *name, uint8_t &v, bool neighbour) {
    fields.push_back({name, [&v] { v = 3; }, [&v] { return v == 0; }, neighbour});
  };
  auto integer = [&](const char *name, int &v, bool neighbour, int clear = 0) {
    fields.push_back({name, [&v] { v = 3; }, [&v, clear] { return v == clear; }, neighbour});
  };
  byte("StageAllWater", StageAllWater, false);
  byte("GentleWave0", GentleWave[0], false);
  byte("LowerWave0", LowerWave[0], false);
  byte("BackdropScroll0", BackdropScroll[0], false);
  byte("SpecialLayerOn0", SpecialLayerOn[0], false);
  byte("CloudBandTop0", CloudBandTop[0], false);
  byte("CloudBandBottom0", CloudBandBottom[0], false);
  byte("RippleBand0", RippleBand[0], false);
  byte("HeatHaze0", HeatHaze[0], false);
  integer("BackgroundShift0", BackgroundShift[0], false);
  byte("ReflectionWave0", ReflectionWave[0], false);
  integer("RippleState", RippleState, false);
  integer("AmbientBurstKind", AmbientBurstKind, false);
  byte("FarVerticalOffsetOn", FarVerticalOffsetOn, false);
  integer("FarVerticalOffset", FarVerticalOffset, false);
  integer("FarNeighbourVerticalOffset", FarNeighbourVerticalOffset, false);
  integer("AmbientDriftKind", AmbientDriftKind, true);
  integer("BackgroundEventState", BackgroundEventState, true);
  byte("NeighbourAllWater", NeighbourAllWater, true);
  byte("GentleWave1", GentleWave[1], true);
  byte("LowerWave1", LowerWave[1], true);
  byte("BackdropScroll1", BackdropScroll[1], true);
  byte("SpecialLayerOn1", SpecialLayerOn[1], true);
  byte("CloudBandTop1", CloudBandTop[1], true);
  byte("CloudBandBottom1", CloudBandBottom[1], true);
  byte("RippleBand1", RippleBand[1], true);
  byte("HeatHaze1", HeatHaze[1], true);
  integer("BackgroundShift1", BackgroundShift[1], true);
  byte("ReflectionWave1", ReflectionWave[1], true);
  byte("ScoreActive", ScoreActive, true);
  byte("ThunderOn", ThunderOn, true);
  fields.push_back({"BackgroundCrossfade", [] { BackgroundCrossfade = 0.5f; }, [] { return BackgroundCrossfade == 0; }, true});
  byte("FireBandOn", FireBandOn, true);
  byte("PropsPlacedA", PropsPlacedA, true);
  byte("PropsPlacedB", PropsPlacedB, true);
  byte("LightsInDark", LightsInDark, true);
  integer("DarknessMode", DarknessMode, true, -1);
  byte("CountdownWindowOn", CountdownWindowOn, true);
  for (int type : {0, 2}) {
    SCOPED_TRACE(type);
    WaveEventLock = 1;  // no fire-loop fade to hear
    for (Field &f : fields) f.Set();
    LightRingOn = 1;
    LightRingFade = 0;
    AmbientLoopPlaying = 1;
    RainOn = 1;
    DecodeBackgroundCode(-5, type, 0);
    for (Field &f : fields) EXPECT_EQ(f.Cleared(), type == 0 || f.Neighbour) << f.Name;
    EXPECT_EQ(LightRingFade, 2);
    EXPECT_EQ(LightRingOn, type == 0 ? 0 : 1);
    EXPECT_EQ(AmbientLoopPlaying, 1);  // kept until the overlay reset
    EXPECT_EQ(RainOn, 1);
  }
  WaveEventLock = 0;
  AmbientLoopPlaying = 0;
  RainOn = 0;
  LightRingOn = 0;
  LightRingFade = 0;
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

// The stage start reads the view's cell (row 0, column 0); the player walks
// right off the view's edge (a camera stop at column 19 holds the view), and
// the scroll's first frame reads the right neighbour's cell, the camera at
// x -12.8 then: column (int)0.4 + 20 = 20.
TEST_F(BackgroundCodesTest, ANeighbourPreloadChangesNoCurrentValue) {
  StageDescription stage = FlatStage(60);
  SetCell(stage, 0, 19, '+');
  stage.Events0.push_back({0, 0, -400010});         // current: all water, picture 10
  stage.Events0.push_back({0, 20, -(100000 + 11)});  // right: heat, picture 11
  stage.Events1.push_back({0, 20, -3});
  ASSERT_GT(StartTraceStage(stage, 1), 0);
  EXPECT_EQ(BackgroundLayer[0].Picture, 10);
  EXPECT_EQ(StageAllWater, 1);
  EXPECT_EQ(BackgroundLayer[0].NeighbourPictures[1], 10);
  float parallax[3];
  for (int l = 0; l < 3; l++) parallax[l] = BackgroundLayer[l].Parallax;
  for (int i = 0; i < 400 && PlayerRecord.PlayState != 8; i++) RunTraceFrame(KeyRightBit);
  ASSERT_EQ(PlayerRecord.PlayState, 8);
  ASSERT_EQ(EventCounter, 0);
  ASSERT_EQ(Camera.X, 0);
  RunTraceFrame(0);
  ASSERT_EQ(EventCounter, 1);
  ASSERT_EQ(Camera.X, -12.8);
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
