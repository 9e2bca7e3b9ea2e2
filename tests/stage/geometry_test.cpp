#include <gtest/gtest.h>

#include "frame/random.h"
#include "platform/system.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "stage/geometry.h"
#include "stage/item.h"
#include "stage_test_util.h"

namespace {

struct GeometryTest : ::testing::Test {
  void SetUp() override { EnterFreshStageRun(); }
};

TEST_F(GeometryTest, FrameCounters) {
  EXPECT_EQ(3, CalcLoopFrame(4, 5, 19));
  EXPECT_EQ(0, CalcLoopFrame(4, 5, 20));
  EXPECT_EQ(3, CalcReverseLoopFrame(4, 5, 0));
  EXPECT_EQ(0, CalcReverseLoopFrame(4, 5, 15));
  const int pingPong4[] = {0, 1, 2, 3, 2, 1, 0, 1};
  for (int t = 0; t < 8; t++) EXPECT_EQ(pingPong4[t], CalcPingPongFrame(4, 1, t)) << t;
  for (int t = 0; t < 4; t++) EXPECT_EQ(t % 2, CalcPingPongFrame(2, 1, t)) << t;
  // Signed arithmetic: negative ticks give negative frames.
  EXPECT_EQ(-1, CalcLoopFrame(4, 1, -5));
  // A single frame, and zero divisors, never divide by zero.
  for (int t = 0; t < 5; t++) EXPECT_EQ(0, CalcPingPongFrame(1, 3, t));
  EXPECT_EQ(0, CalcPingPongFrame(0, 3, 7));
  EXPECT_EQ(0, CalcLoopFrame(0, 3, 7));
  EXPECT_EQ(2, CalcLoopFrame(4, 0, 6));
}

TEST_F(GeometryTest, RectangleAndScreenTests) {
  EXPECT_EQ(0, TestRectsOverlap(0, 0, 10, 10, 10, 0, 20, 10));
  EXPECT_EQ(1, TestRectsOverlap(0, 0, 10, 10, 9, 9, 20, 20));
  EXPECT_EQ(0, TestRectsOverlap(0, 0, 10, 10, 0, 10, 10, 20));
  EXPECT_EQ(1, TestRectInside(0, 0, 10, 10, 0, 0, 10, 10));
  EXPECT_EQ(0, TestRectInside(0, 0, 11, 10, 0, 0, 10, 10));
  Camera.X = -100;
  Camera.Y = -50;
  EXPECT_EQ(1, IsBoxOnScreen(60, 100, 60, 100));    // right edge exactly at screen x 0
  EXPECT_EQ(0, IsBoxOnScreen(60, 99, 60, 100));
  EXPECT_EQ(0, IsBoxOnScreen(740, 800, 60, 100));   // left edge exactly at screen x 640
  EXPECT_EQ(1, IsBoxOnScreen(739, 800, 60, 100));
  EXPECT_EQ(1, IsBoxOnScreen(200, 300, 0, 50));
  EXPECT_EQ(0, IsBoxOnScreen(200, 300, 530, 600));
}

TEST_F(GeometryTest, FacingPolarAndMirror) {
  EXPECT_DOUBLE_EQ(-3.5, ApplyFacingSign(3.5, 0));
  EXPECT_DOUBLE_EQ(3.5, ApplyFacingSign(3.5, 1));
  EXPECT_EQ(10, CalcPolarComponent(0, 0.0f, 10.0f));
  EXPECT_EQ(0, CalcPolarComponent(1, 0.0f, 10.0f));
  EXPECT_EQ(-9, CalcPolarComponent(0, 2.7f, 10.0f));  // cos 2.7 = -0.904: truncated toward zero
  EXPECT_EQ(7, CalcPolarComponent(1, 0.8f, 10.0f));
  EXPECT_EQ(0, CalcPolarComponent(2, 0.8f, 10.0f));
  int top = 50, bottom = 95;
  EXPECT_EQ(46, MirrorSpan(96, &top, &bottom));
  EXPECT_EQ(1, top);
  EXPECT_EQ(46, bottom);
}

TEST_F(GeometryTest, ProbesUnderAndAtTheCentreOfABox) {
  StageDescription stage;
  stage.Rows = {"....", "....", "...."};
  stage.Attributes = {{0, 1, 105}, {1, 1, 1109}, {2, 1, 1023}, {1, 3, 122}};
  ASSERT_EQ(0, WriteAndLoadStage(stage));
  // Width 28 at x + left = 34: column (34 + 13) / 32 = 1.
  EXPECT_EQ(5, GetAttributeAtBoxCentre(30, 0, 4, 32, 0, 20));
  EXPECT_EQ(1009, GetAttributeAtBoxCentre(30, 32, 4, 32, 0, 20));
  EXPECT_EQ(1023, GetAttributeAtBoxCentre(30, 64, 4, 32, 0, 20));
  EXPECT_EQ(1009, GetMediumAtBoxCentre(30, 32, 4, 32, 0, 20, 0, 0, 0));
  EXPECT_EQ(9, GetMediumAtBoxCentre(30, 32, 4, 32, 0, 20, 1, 0, 0));

  EXPECT_EQ(-1, TestScrollStopUnderBox(96, 32, 0, 32, 0, 32));  // 122
  EXPECT_EQ(0, TestScrollStopUnderBox(64, 32, 0, 32, 0, 32));   // right edge exclusive: column 2 only
  EXPECT_EQ(-1, TestScrollStopUnderBox(32, 0, 0, 1, 0, 1));     // 105
  EXPECT_EQ(0, TestScrollStopUnderBox(0, 0, 0, 32, 0, 96));
  const int stops[] = {-1, 100, 103, 107, 109, 116, 120, 123, 1103, 1104, 1109, 1123};
  const int others[] = {0, 1, 108, 110, 115, 117, 119, 124, 1009, 1023, 1100};
  for (int v : stops) EXPECT_EQ(1, IsScrollStopAttribute(v)) << v;
  for (int v : others) EXPECT_EQ(0, IsScrollStopAttribute(v)) << v;
}

TEST_F(GeometryTest, SweepFlagsShotsAndEffectsAndFreesItems) {
  PlayerShotTable[3].FreeFlag = 0;
  EffectTable[7].FreeFlag = 0;
  EnemyShotTable[2].FreeFlag = 0;
  ItemSlot &item = ItemTable[4];
  item.FreeFlag = 0;
  item.SpawnCell = 30005;
  item.X = 160;
  item.Active = 1;
  item.PreciseX = 160;
  ItemTable[5].FreeFlag = 1;
  ItemTable[5].SpawnCell = 20002;  // a collected map item keeps its cell
  PlayerRecord.WeaponIndex = 0;
  SweepTransientObjects();
  EXPECT_EQ(2, PlayerShotTable[3].FreeFlag);
  EXPECT_EQ(1, PlayerShotTable[4].FreeFlag);
  EXPECT_EQ(2, EffectTable[7].FreeFlag);
  EXPECT_EQ(0, EnemyShotTable[2].FreeFlag);
  EXPECT_EQ(1, item.FreeFlag);
  EXPECT_EQ(0, item.SpawnCell);
  EXPECT_EQ(0, item.X);
  EXPECT_EQ(0, item.Active);
  EXPECT_DOUBLE_EQ(0.0, item.PreciseX);
  EXPECT_EQ(20002, ItemTable[5].SpawnCell);
}

// Seeds 1 to 40 whose first GetRandom(100) is below 20 (the dust's 20 %)
// and 80 or more (the floor wind's one in five), worked from the generator's
// rule (MT19937 with the 1998 seeding, value = high half of output x 100):
// the first draws are 82, 39, 17, 40, 47, 19, 0, 74, 9, 64, 6, 82, 78, 16,
// 27, 95, 58, 58, 56, 43, 23, 84, 8, 33, 23, 49, 59, 13, 29, 46, 29, 33,
// 46, 81, 98, 90, 74, 27, 58, 46.
const uint32_t DustSeeds[] = {3, 6, 7, 9, 11, 14, 23, 28};
const uint32_t WindSeeds[] = {1, 12, 16, 22, 34, 35, 36};
template <size_t N> bool IsSeedIn(const uint32_t (&seeds)[N], uint32_t seed) {
  for (uint32_t s : seeds)
    if (s == seed) return true;
  return false;
}

// Floor dust draws once per call, and a second time only for each cell that
// is far enough from x and has a floor under two empty cells.
TEST_F(GeometryTest, FloorDustDrawsInTheStatedOrder) {
  StageDescription stage;
  stage.Rows.assign(17, std::string(22, '.'));
  stage.Rows[10] = "##...#...............#";  // qualifying cells: row 9 columns 0, 1, 5, 21
  ASSERT_EQ(0, WriteAndLoadStage(stage));
  Camera.X = 0;
  Camera.Y = 0;
  // x = 32: cells with centre 16 and 48 (columns 0, 1) are within 80 pixels.
  const int qualifying = 2;
  bool sawScan = false, sawDust = false;
  for (uint32_t seed = 1; seed <= 40; seed++) {
    // The scan's draws in order: column 5, then column 21; below 20 a dust.
    SeedRandom(seed);
    GetRandom(100);
    const bool dust5 = GetRandom(100) < 20, dust21 = GetRandom(100) < 20;
    SeedRandom(seed);
    for (EffectSlot &e : EffectTable) e.FreeFlag = 1;
    uint32_t before = RandomDrawCount;
    SpawnFloorDust(32);
    uint32_t draws = RandomDrawCount - before;
    EXPECT_EQ(draws, IsSeedIn(DustSeeds, seed) ? 1u + qualifying : 1u) << seed;
    int at5 = 0, at21 = 0, live = 0;
    for (const EffectSlot &e : EffectTable) {
      if (e.FreeFlag != 0) continue;
      live++;
      EXPECT_EQ(2, e.Kind);
      EXPECT_EQ(9 * 32 + 16, e.Y);
      EXPECT_EQ(0, e.Param);  // the cells lie right of x
      at5 += e.X == 5 * 32 + 16;
      at21 += e.X == 21 * 32 + 16;
    }
    const bool scanned = draws > 1;
    EXPECT_EQ(at5, scanned && dust5 ? 1 : 0) << seed;
    EXPECT_EQ(at21, scanned && dust21 ? 1 : 0) << seed;
    EXPECT_EQ(live, at5 + at21) << seed;
    if (scanned) sawScan = true;
    if (scanned && (dust5 || dust21)) sawDust = true;
  }
  EXPECT_TRUE(sawScan);
  EXPECT_TRUE(sawDust);
}

// Pushing the player aside raises floor wind on one call in five: the first
// draw must be 80 or more, then one draw per floor cell of the view.
TEST_F(GeometryTest, FloorWindDrawsOncePerCallThenPerFloorCell) {
  StageDescription stage;
  stage.Rows.assign(17, std::string(22, '.'));
  stage.Rows[10] = "##...#...............#";  // four floor cells under empty cells
  ASSERT_EQ(0, WriteAndLoadStage(stage));
  bool sawScan = false;
  const int columns[4] = {0, 1, 5, 21};  // the scan's order
  bool sawWind = false;
  for (uint32_t seed = 1; seed <= 40; seed++) {
    // After the chance, one draw per floor cell in scan order; below 10 a wind.
    SeedRandom(seed);
    GetRandom(100);
    bool wind[4];
    for (bool &w : wind) w = GetRandom(100) < 10;
    SeedRandom(seed);
    for (EffectSlot &e : EffectTable) e.FreeFlag = 1;
    uint32_t before = RandomDrawCount;
    SpawnFloorEffects(1);
    uint32_t draws = RandomDrawCount - before;
    EXPECT_EQ(draws, IsSeedIn(WindSeeds, seed) ? 5u : 1u) << seed;
    const bool scanned = draws == 5;
    sawScan = sawScan || scanned;
    int at[4] = {}, live = 0;
    for (const EffectSlot &e : EffectTable) {
      if (e.FreeFlag != 0) continue;
      live++;
      EXPECT_EQ(74, e.Kind);
      EXPECT_EQ(1, e.Param);
      EXPECT_EQ(9 * 32 + 16, e.Y);
      for (int k = 0; k < 4; k++) at[k] += e.X == columns[k] * 32 + 16;
    }
    int expected = 0;
    for (int k = 0; k < 4; k++) {
      EXPECT_EQ(at[k], scanned && wind[k] ? 1 : 0) << seed << " column " << columns[k];
      expected += scanned && wind[k];
    }
    EXPECT_EQ(live, expected) << seed;
    sawWind = sawWind || expected > 0;
  }
  EXPECT_TRUE(sawScan);
  EXPECT_TRUE(sawWind);
}

TEST_F(GeometryTest, PushingThePlayerAsideMarksHimPushed) {
  StageDescription stage;
  stage.Rows.assign(17, std::string(22, '.'));
  stage.Rows[10] = std::string(22, '#');
  ASSERT_EQ(0, WriteAndLoadStage(stage));
  PlayerRecord.PushedFlag = 0;
  // Seed 1 draws 82 first: the floor wind's chance passes, and each of the
  // 22 floor cells of the view draws once more.
  SeedRandom(1);
  uint32_t before = RandomDrawCount;
  PushPlayerAside(4.0, 1);
  EXPECT_EQ(1, PlayerRecord.PushedFlag);
  EXPECT_EQ(RandomDrawCount - before, 1u + 22u);
  // Seed 2 draws 39: no wind, the chance alone.
  PlayerRecord.PushedFlag = 0;
  SeedRandom(2);
  before = RandomDrawCount;
  PushPlayerAside(4.0, 1);
  EXPECT_EQ(1, PlayerRecord.PushedFlag);
  EXPECT_EQ(RandomDrawCount - before, 1u);
}

TEST_F(GeometryTest, SpawnEffectTakesFreeAndFlaggedSlots) {
  for (EffectSlot &e : EffectTable) e.FreeFlag = 0;
  EffectTable[10].FreeFlag = 2;
  EffectTable[20].FreeFlag = 1;
  EffectTable[30].FreeFlag = 1;
  EXPECT_EQ(30, SpawnEffect(8, 3, 5, 6, 7));  // fills 10, 20, 30
  EXPECT_EQ(0, EffectTable[10].FreeFlag);
  EXPECT_EQ(8, EffectTable[10].Kind);
  EXPECT_EQ(5, EffectTable[20].X);
  EXPECT_EQ(6, EffectTable[20].Y);
  EXPECT_EQ(7, EffectTable[30].Param);
  EXPECT_EQ(0, EffectTable[10].SecondHalf);  // 3 / 2 = 1: the batch's second half starts at member 1
  EXPECT_EQ(1, EffectTable[20].SecondHalf);
  EXPECT_EQ(1, EffectTable[30].SecondHalf);

  EffectTable[40].FreeFlag = 1;
  EXPECT_EQ(1000, SpawnEffect(9, 2, 0, 0, 0));  // table runs out after one
  EXPECT_EQ(9, EffectTable[40].Kind);

  EffectTable[50].FreeFlag = 1;
  EffectTable[60].FreeFlag = 1;
  EXPECT_EQ(50, SpawnEffect(11, 0, 0, 0, 0));  // a count of 0 still fills one slot
  EXPECT_EQ(1, EffectTable[60].FreeFlag);
  EXPECT_EQ(60, SpawnEffect(12, -4, 0, 0, 0));
  EXPECT_EQ(1000, SpawnEffect(13, 1, 0, 0, 0));
  for (EffectSlot &e : EffectTable) e.FreeFlag = 1;
}

TEST_F(GeometryTest, SlotResetsRestoreDefaultsAndKeepIdentity) {
  EffectSlot &e = EffectTable[3];
  e.Kind = 44;
  e.X = 10;
  e.Y = 20;
  e.Phase = 3;
  e.Param = 9;
  e.DrawLayer = 2;
  e.TintR = 0.5f;
  ResetEffect(3);
  EXPECT_EQ(44, e.Kind);
  EXPECT_EQ(3, e.Phase);
  EXPECT_EQ(9, e.Param);
  EXPECT_EQ(15, e.DrawLayer);
  EXPECT_EQ(1, e.DrawKind);
  EXPECT_EQ(1, e.NoGravity);
  EXPECT_FLOAT_EQ(1.0f, e.TintR);
  EXPECT_DOUBLE_EQ(10.0, e.PreciseX);

  ShotSlot &s = EnemyShotTable[4];
  s.Kind = 12;
  s.X = 30;
  s.Owner = 5;
  s.Gravity = 0;
  s.UpdateGroup = 4;
  s.Damage = 3;
  ResetShot(4);
  EXPECT_EQ(12, s.Kind);
  EXPECT_EQ(5, s.Owner);
  EXPECT_DOUBLE_EQ(0.65, s.Gravity);
  EXPECT_EQ(5, s.UpdateGroup);
  EXPECT_EQ(15, s.DrawLayer);
  EXPECT_EQ(0, s.Damage);
  EXPECT_DOUBLE_EQ(30.0, s.PreciseX);

  HazardSlot &h = HazardTable[6];
  h.Kind = 90000;
  h.Timer = 8;
  h.DrawLayer = 16;
  ResetHazard(6);
  EXPECT_EQ(90000, h.Kind);
  EXPECT_EQ(0, h.Timer);
  EXPECT_EQ(15, h.DrawLayer);
}

}  // namespace
