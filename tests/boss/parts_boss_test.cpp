// The parts boss met through the real main loop: the player is walked into
// the room, the shutter shuts, the background turns; 42 parts fly in and
// build the figure, leaving one every 15 frames on each rebuild; the eye
// opens inside the figure, fires on the 10th frame of its firing state and
// closes; from the pinch the closing turns gravity over and the figure is
// rebuilt upside down; beaten, the parts fall in blue flames and the fight
// is finished. Every piece is checked in the frame buffer in both facings and
// both orientations against pictures of our own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "boss/boss_assets.h"
#include "boss/parts_boss.h"
#include "enemy/damage_reactions.h"
#include "enemy/enemy_dispatch.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "enemy/enemy_update.h"
#include "frame/registry.h"
#include "frame/random.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "scene/talk.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "stage/background_layers.h"
#include "stage/boss_event.h"
#include "stage/stage_globals.h"
#include "stage/map.h"
#include "stage/movement.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "support/trace.h"
#include "enemy/enemy_test_util.h"
#include "scene/talk_fixture.h"
#include "support/headless.h"
#include "tools/bmp_writer.h"

#include "boss_fight_harness.h"
#include "measuring_run.h"

namespace {

using boss_harness::RunUntilAlive;

using boss_harness::FindType;

// ---- the figure as this test reads it --------------------------------------------------

// Departure order by cell, written out row by row.
const int Order[8][8] = {
    {-1, -1, 16, 11, 9, 3, -1, -1},  {-1, -1, 20, 17, 13, 7, 2, -1}, {-1, -1, 19, 15, 10, 6, 4, -1},
    {21, 18, 14, 12, 8, 5, 1, -1},   {21, 18, 15, 11, 9, 6, 1, -1},  {-1, -1, 19, 14, 12, 10, 4, -1},
    {-1, -1, 17, 13, 8, 7, 2, -1},   {-1, 20, 16, -1, -1, 5, 3, -1},
};

int OrderOf(int cell) { return Order[cell / 8][cell % 8]; }

// Upside down: rows turned over, the outer rows' columns traded.
int FlippedCell(int k) {
  int row = 7 - k / 8, column = k % 8;
  static const std::map<int, int> top = {{1, 2}, {2, 3}, {5, 4}, {6, 5}};
  static const std::map<int, int> bottom = {{2, 1}, {3, 2}, {4, 5}, {5, 6}};
  if (row == 0 && top.count(column)) column = top.at(column);
  if (row == 7 && bottom.count(column)) column = bottom.at(column);
  return row * 8 + column;
}

// The larger pieces for facing 0 and orientation 1; sheet 0 block, 1 hand,
// 2 leg; source -1: a plain cell of the sheet.
struct Piece {
  int Row, Column, Sheet, Width, Height, Sx, Sy, OffsetX, BoxL, BoxR, OffsetY, BoxT, BoxB;
};
const Piece PieceTable[] = {
    {0, 5, 0, 64, 32, 160, 0, 0, 4, 44, 1, 4, 28},      {1, 2, 0, 64, 32, 32, 32, -32, -12, 28, 1, 4, 28},
    {2, 2, 0, 64, 32, 32, 64, -32, -12, 28, 1, 4, 28},  {3, 0, 1, 32, 32, -1, -1, 0, 4, 28, 1, 4, 28},
    {3, 1, 1, 32, 64, 32, 64, 0, 4, 28, -31, 4, 28},    {3, 2, 0, 64, 32, 32, 96, -32, -12, 28, 1, 4, 28},
    {3, 5, 0, 64, 32, 160, 96, 0, 4, 44, 1, 4, 28},     {3, 6, 1, 96, 32, 160, 96, -32, -12, 44, 1, 4, 28},
    {4, 0, 1, 32, 64, 0, 128, 0, 4, 28, 1, 4, 44},      {4, 1, 1, 32, 64, 32, 128, 0, 4, 28, 1, 4, 44},
    {4, 2, 0, 64, 32, 32, 128, -32, -12, 28, 1, 4, 28}, {4, 5, 0, 64, 32, 160, 128, 0, 4, 44, 1, 4, 28},
    {4, 6, 1, 96, 32, 160, 128, -32, -12, 44, 1, 4, 28}, {5, 5, 0, 64, 64, 160, 160, 0, 4, 28, 1, 4, 28},
    {5, 6, 1, 96, 32, 160, 160, -32, -12, 44, 1, 4, 28}, {6, 2, 2, 128, 64, 0, 160, -64, -12, 28, -31, 4, 28},
    {6, 5, 2, 32, 64, 160, 160, 0, 4, 28, -31, 4, 28},  {6, 6, 2, 64, 64, 192, 160, 0, 4, 28, -31, 4, 28},
    {7, 1, 2, 64, 32, 0, 224, -32, -12, 28, 1, 4, 28},  {7, 2, 2, 64, 32, 64, 224, 0, 4, 44, 1, 4, 28},
    {7, 5, 2, 32, 32, -1, -1, 0, 4, 28, 1, 4, 28},      {7, 6, 2, 64, 32, 192, 224, 0, 4, 44, 1, 4, 28},
};

// A piece as drawn: picture, source, drawn size and offsets, layer, box.
struct DrawnPiece {
  int Sheet, Width, Height, Sx, Sy, OffsetX, OffsetY, Layer;
  int BoxL, BoxR, BoxT, BoxB;  // as the update uses them (mirrored and flipped)
};

DrawnPiece ExpectedPiece(int cell, int facing, int orientation) {
  int row = cell / 8, column = cell % 8;
  Piece p{row, column, 0, 32, 32, column * 32, row * 32, 0, 4, 28, 1, 4, 28};
  for (const Piece &q : PieceTable)
    if (q.Row == row && q.Column == column) p = q;
  if (p.Sx == -1) p.Sx = column * 32, p.Sy = row * 32;
  int extra = facing == 1 ? p.Width - 32 : 0;
  int storedOffsetX = p.OffsetX + extra, l = p.BoxL + extra, r = p.BoxR + extra, t = p.BoxT, b = p.BoxB;
  int offsetY = p.OffsetY;
  if (orientation == 2) {
    if (p.Height == 32) {
      offsetY = -1;
    } else {
      offsetY = p.OffsetY == -31 ? -1 : -33;
      t += 32;
      b += 32;
    }
  }
  DrawnPiece d{p.Sheet, p.Width, p.Height, p.Sx, p.Sy, facing == 1 ? -storedOffsetX : storedOffsetX, offsetY,
               p.Sheet == 0 ? 14 : (column <= 3 ? 13 : 15), l, r, t, b};
  if (facing == 1) d.BoxL = p.Width - r, d.BoxR = p.Width - l;
  if (orientation == 2) d.BoxT = p.Height - b, d.BoxB = p.Height - t;
  return d;
}

// ---- fixtures ------------------------------------------------------------------------

BmpPicture BlockSheet() { return MakeCellSheet(256, 256, 32, 32); }
BmpPicture HandSheet() { return MakeCellSheet(256, 192, 16, 16); }
BmpPicture LegSheet() { return MakeCellSheet(256, 256, 8, 8); }

void WritePartsPictures() {
  WriteBmpFile("data/graphic/enemy/e11500.bmp", BlockSheet());
  WriteBmpFile("data/graphic/enemy/e11500_hand.bmp", HandSheet());
  WriteBmpFile("data/graphic/enemy/e11500_leg.bmp", LegSheet());
  for (const char *flash : {"data/graphic/enemy/e11500_d.bmp", "data/graphic/enemy/e11500_hand_d.bmp",
                            "data/graphic/enemy/e11500_leg_d.bmp"}) {
    BmpPicture white = MakePicture(256, 256, 0xFFFFFFu);
    WriteBmpFile(flash, white);
  }
  WriteBmpFile("data/graphic/enemy/e11500_body.bmp", MakeCellSheet(256, 64, 64, 64));
  WriteBmpFile("data/graphic/enemy/e11500_eye.bmp", MakeCellSheet(320, 64, 64, 64));
  WriteBmpFile("data/graphic/enemy/e11500_eye_d.bmp", MakePicture(320, 64, 0xFFFFFFu));
  WriteBmpFile("data/graphic/mapchip/shutter_devil.bmp", MakePicture(32, 256, 0x808080u));
  WriteBmpFile("data/graphic/bg/bg934.bmp", MakePicture(640, 480, 0x102030u));
  WriteBmpFile("data/graphic/bg/bg934_cruel.bmp", MakePicture(640, 480, 0x301020u));
  WriteBmpFile("data/graphic/bg/bg467_cruel.bmp", MakePicture(640, 480, 0x203010u));
}

void WritePartsFixtures() {
  WriteTalkFixtures();
  WriteFixtureFile("data/scenario/talk.txt", TalkScriptText() + "*イーリス2ボス前 あ @c @end\n");
  WritePartsPictures();
}

// A 20-cell room of chip sheet 15 with a ceiling (the player may stand on it upside down), a
// wall on the right and the body at column 12. The camera stops of a boss room go at both
// ends of row 0, the row the scroll probes read with the view at the map's top (camera y
// -16: probe y -48 + 16 = -32 to -1, rows -1 and 0); row 0 is the ceiling here, so they
// are solid stops (101), and the ceiling stays whole from wall to wall. (The body locks the
// view at its set-up, so through the fight the lock holds the view before the stops do.)
StageDescription PartsRoom() {
  StageDescription stage = FlatStage(20);
  for (int c = 0; c < 20; c++) SetCell(stage, 0, c, '#');
  for (int r = 0; r < 12; r++) SetCell(stage, r, 19, '#');
  SetCell(stage, 0, 0, '=');
  SetCell(stage, 0, 19, '=');
  stage.ObjectCells = {{9, 12, 11500}};
  stage.ChipSheet = 15;  // the sheet whose extras are the shutter and the falling-block sound
  return stage;
}

// The same room as the second screen of a stage, entered by a scroll from
// the first. The room's screen carries background event 560 (no picture of
// its own): the end of the scroll into it loads bg934_cruel as the far
// picture and holds bg934 in the front layer's neighbour.
StageDescription PartsRoomBehindAScreen() {
  StageDescription stage = FlatStage(40);
  for (int c = 20; c < 40; c++) SetCell(stage, 0, c, '#');
  for (int r = 0; r < 12; r++) SetCell(stage, r, 39, '#');
  stage.ObjectCells = {{9, 32, 11500}};
  stage.Events0 = {{0, 20, -560000}};
  SetCell(stage, 0, 19, '+');  // a camera stop: the first screen's view stays at x 0 to 639
  stage.ChipSheet = 15;
  return stage;
}

std::vector<int> LiveParts() {
  std::vector<int> parts;
  for (int i = 0; i < EnemyTableSize; i++)
    if (EnemyTable[i].FreeFlag == 0 && EnemyTable[i].TypeId >= 11510 && EnemyTable[i].TypeId <= 11573)
      parts.push_back(i);
  return parts;
}

int ScreenX(int worldX) { return worldX + (int)Camera.X; }
int ScreenY(int worldY) { return worldY + Camera.Y; }

class PartsBossTest : public ::testing::Test {
 protected:
  void TearDown() override { boss_harness::EndBossRoom(); }
  // The room, with the player standing at view x `playerX` (its box left
  // edge 34 pixels further right).
  void Start(int story, double playerX = 200) {
    SetTraceFixtureWriter(WritePartsFixtures);
    StoryMode = (uint8_t)story;
    ASSERT_GT(StartTraceStage(PartsRoom(), 15), 0);
    StoryMode = (uint8_t)story;
    // Feet on the floor (row 12). Placed by hand: the fights' worked positions take the
    // player at view x 200, and the body's entrance holds him where the drop landed
    // him (272): from the drop on, no walk key moves him.
    PlacePlayer(playerX - Camera.X, 384 - 95, MoveModeGround);
    ASSERT_TRUE(RunUntilAlive([] { return FindType(11500) >= 0 && EnemyTable[FindType(11500)].State != 0; }, 50, 0));
    body = FindType(11500);
  }
  // The room entered by a scroll: the player walks right from the stage's
  // start until the scroll is over and the body has set itself up, then
  // lets go of the key.
  void StartByScroll() {
    SetTraceFixtureWriter(WritePartsFixtures);
    ASSERT_GT(StartTraceStage(PartsRoomBehindAScreen(), 15), 0);
    ASSERT_TRUE(RunUntilAlive(
        [] { return FindType(11500) >= 0 && EnemyTable[FindType(11500)].State != 0 && PlayerRecord.PlayState == 0; },
        400, KeyRightBit));
    body = FindType(11500);
  }
  // Runs to the first frame of the fight phase (the parts spawned).
  void RunToFight() {
    ASSERT_TRUE(RunUntilAlive([] { return GamePhase == 50; }, 3000, 0));
    ASSERT_TRUE(RunUntilAlive([this] { return EnemyTable[body].State == 1; }, 5, 0));
  }
  int body = -1;
};

// ---- arithmetic ------------------------------------------------------------------------

TEST(PartsBossGrid, DeparturesAlternateHalvesEvery15FramesOver615) {
  // The silhouette: 42 cells.
  int used = 0;
  for (int k = 0; k < 64; k++) {
    EXPECT_EQ(IsPartsFigureCell(k), OrderOf(k) != -1) << k;
    used += OrderOf(k) != -1;
  }
  EXPECT_EQ(used, 42);
  // 15 × (h + 2t − 2): upper 1 at 0, lower 1 at 15, upper 2 at 30, ...,
  // upper 21 (cell 3, 0) at 600, lower 21 (cell 4, 0) at 615.
  struct Case { int cell, delay; } cases[] = {{30, 0}, {38, 15}, {14, 30}, {54, 45}, {24, 600}, {32, 615}, {5, 60}};
  for (const Case &c : cases) EXPECT_EQ(PartsDepartureDelay(c.cell), c.delay) << c.cell;
  // Every multiple of 15 from 0 to 615 exactly once.
  std::vector<int> seen(42, 0);
  for (int k = 0; k < 64; k++) {
    if (OrderOf(k) == -1) continue;
    int delay = PartsDepartureDelay(k);
    ASSERT_EQ(delay % 15, 0);
    ASSERT_TRUE(delay >= 0 && delay <= 615) << k;
    seen[delay / 15]++;
  }
  for (int n : seen) EXPECT_EQ(n, 1);
}

TEST(PartsBossGrid, UpsideDownTheSilhouetteKeepsItsShape) {
  PlayerRecord.UpsideDown = 0;
  for (int k = 0; k < 64; k++) EXPECT_EQ(PartsDisplayCell(k), k);
  PlayerRecord.UpsideDown = 1;
  std::vector<int> hit(64, 0);
  for (int k = 0; k < 64; k++) {
    if (OrderOf(k) == -1) continue;
    int d = PartsDisplayCell(k);
    EXPECT_EQ(d, FlippedCell(k)) << k;
    EXPECT_NE(OrderOf(d), -1) << k;
    hit[d]++;
  }
  for (int k = 0; k < 64; k++) EXPECT_EQ(hit[k], OrderOf(k) != -1 ? 1 : 0) << k;
  // Examples: (7, 1) shows (0, 2); (0, 5) shows (7, 6); (3, 0) shows (4, 0).
  EXPECT_EQ(PartsDisplayCell(57), 2);
  EXPECT_EQ(PartsDisplayCell(5), 62);
  EXPECT_EQ(PartsDisplayCell(24), 32);
  PlayerRecord.UpsideDown = 0;
}

// ---- the entrance ----------------------------------------------------------------------

TEST_F(PartsBossTest, WalksThePlayerInShutsTheRoomAndTurnsTheBackground) {
  StartByScroll();
  EnemySlot &e = EnemyTable[body];
  EXPECT_EQ(e.HitPoints, 28);
  EXPECT_EQ(e.Frame, -1);
  EXPECT_EQ(e.LingerCounter, 1);
  EXPECT_EQ(e.HistoryIndex, 1);
  EXPECT_EQ(CameraLock, 1);
  EXPECT_EQ(BossSlotIndex, body);
  // The pair as the room's background event (560) loaded it.
  int before = BackgroundLayer[BackgroundFar].Graphic, plain = BackgroundLayer[BackgroundFront].NeighbourGraphic;
  ASSERT_NE(before, plain);
  ASSERT_NE(GetImagePixels(before, nullptr, nullptr), nullptr);
  ASSERT_NE(GetImagePixels(plain, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetImagePixels(before, nullptr, nullptr)[0] & 0xFFFFFFu, 0x301020u);  // bg934_cruel
  EXPECT_EQ(GetImagePixels(plain, nullptr, nullptr)[0] & 0xFFFFFFu, 0x102030u);   // bg934
  // Walked right without a key, a walking speed a frame, until the box is
  // 32 pixels inside: the body reads the box's left edge before the
  // player moves, so it turns to its talk state on the first frame that
  // begins with the edge at 32 or more, one step past the last under 32,
  // and the player stands there.
  auto boxLeft = [] { return PlayerRecord.X + PlayerRecord.BoxLeft + Camera.X; };
  double last = boxLeft(), seen = last;
  for (int frame = 0; frame < 600 && e.State != 36; frame++) {
    last = seen;
    seen = boxLeft();
    RunTraceFrame(0);
  }
  ASSERT_EQ(e.State, 36);
  EXPECT_LT(last, 32);
  EXPECT_EQ(seen, last + PlayerRecord.WalkSpeed);
  EXPECT_EQ(boxLeft(), seen);
  EXPECT_EQ(PlayerRecord.Facing, 1);
  EXPECT_EQ(GetPendingTalk(), -1);
  // The wall appears on the 81st frame of the talk state, at view (0, 112).
  int frames = 0;
  while (FindType(11590) < 0 && frames < 200) RunTraceFrame(0), frames++;
  EXPECT_EQ(frames, 81);
  int wall = FindType(11590);
  ASSERT_GE(wall, 0);
  EXPECT_EQ(e.Parent, wall);
  EXPECT_EQ(ScreenX(EnemyTable[wall].X), 0);
  EXPECT_EQ(ScreenY(EnemyTable[wall].Y), 112);
  EXPECT_EQ(EnemyTable[wall].BoxBottom, 256);
  EXPECT_EQ(EnemyTable[wall].SolidBlock, 1);
  // 2 + 18 on each even timer: 20 after its first frame of growth, shut at 256.
  RunTraceFrame(0);
  EXPECT_EQ(EnemyTable[wall].Height, 20);
  ASSERT_TRUE(RunUntilAlive([&] { return EnemyTable[wall].State == 1; }, 40, 0));
  EXPECT_EQ(EnemyTable[wall].Height, 256);
  // Drawn on layer 11 at the room's left edge, 256 high from view y 112.
  EXPECT_EQ(EnemyTable[wall].DrawLayer, 11);
  EXPECT_EQ(BackBufferPixel(16, 112), 0x808080u);
  EXPECT_EQ(BackBufferPixel(16, 367), 0x808080u);
  EXPECT_NE(BackBufferPixel(16, 111), 0x808080u);
  EXPECT_NE(BackBufferPixel(16, 368), 0x808080u);
  ASSERT_TRUE(RunUntilAlive([&] { return e.State == 400; }, 40, 0));
  // Flash, background and heart on the 61st frame of 400; phase 30 on the 101st.
  for (int i = 0; i < 60; i++) RunTraceFrame(0);
  EXPECT_EQ(BackgroundLayer[BackgroundFar].Graphic, before);
  RunTraceFrame(0);
  EXPECT_EQ(BackgroundLayer[BackgroundFar].Graphic, plain);
  EXPECT_EQ(BackgroundLayer[BackgroundFront].NeighbourGraphic, before);
  EXPECT_EQ(BackBufferPixel(320, 440), 0xFF0000u);  // this stage's flash in phase 20 is red
  RunTraceFrame(0);
  EXPECT_NE(BackBufferPixel(320, 440), 0xFF0000u);  // one frame
  for (int i = 0; i < 38; i++) RunTraceFrame(0);
  EXPECT_EQ(GamePhase, 20);
  RunTraceFrame(0);
  EXPECT_EQ(GamePhase, 30);
  EXPECT_EQ(e.State, 3);
  // Held through the hand-over; the parts appear on the first fight frame.
  EXPECT_TRUE(LiveParts().empty());
  ASSERT_TRUE(RunUntilAlive([] { return GamePhase == 50; }, 2000, 0));
  RunTraceFrame(0);
  std::vector<int> parts = LiveParts();
  ASSERT_EQ(parts.size(), 42u);
  for (int s : parts) {
    const EnemySlot &p = EnemyTable[s];
    int k = p.TypeId - 11510;
    EXPECT_NE(OrderOf(k), -1) << k;
    EXPECT_EQ(p.Parent, body);
    EXPECT_EQ(ScreenX(p.HistoryX[0]), -32 * (k % 8 + 1)) << k;
    EXPECT_EQ(ScreenY(p.HistoryY[0]), 32 * (k / 8) + 112) << k;
    EXPECT_EQ(p.AttackPower, 4);
    EXPECT_EQ(p.FlashOnHit, 1);
    EXPECT_EQ(p.NoDespawn, 1);
    EXPECT_EQ(p.MovesInWorldStop, 1);
  }
}

TEST_F(PartsBossTest, StoryModeAsksForTheTalkOnceAndWaitsForIt) {
  Start(1);
  ASSERT_EQ(IntroTalkFlag, 1);
  EnemySlot &e = EnemyTable[body];
  bool talked = false;
  for (int frame = 0; frame < 4000 && GamePhase != 50; frame++) {
    if (GetPendingTalk() == 15) {
      talked = true;
      EXPECT_EQ(e.State, 36);
      EXPECT_EQ(e.StateTimer, 0);  // the timer stands while the talk runs
      EXPECT_EQ(FindType(11590), -1);
    }
    RunTraceFrame(frame % 8 == 0 ? (unsigned)(KeyJumpBit | KeyShotBit) : 0u);
  }
  ASSERT_EQ(GamePhase, 50);
  EXPECT_TRUE(talked);
  EXPECT_EQ(IntroTalkFlag, 0);
}

// Each part starts as a 64×64 block (hit box 4..28 both ways) just left of
// the view; the two of column 0 reach 32 pixels into it and cover the shut
// wall there (view x 0..31, y 208..271 and the bob) until they leave.
TEST_F(PartsBossTest, ThePartsStartAs64PixelBlocksAndColumnZeroCoversTheWallsEdge) {
  Start(0);
  ASSERT_NO_FATAL_FAILURE(RunToFight());
  int part = FindType(11510 + 24);
  ASSERT_GE(part, 0);
  const EnemySlot &p = EnemyTable[part];
  EXPECT_EQ(p.Width, 64);
  EXPECT_EQ(p.Height, 64);
  EXPECT_EQ(p.BoxLeft, 4);
  EXPECT_EQ(p.BoxRight, 28);
  EXPECT_EQ(p.BoxTop, 4);
  EXPECT_EQ(p.BoxBottom, 28);
  EXPECT_EQ(ScreenX(p.X), -32);
  EXPECT_EQ(ScreenY(p.HistoryY[0]), 208);
  for (int i = 0; i < 100; i++) {
    RunTraceFrame(0);
  }
  // The rebuild's order came on the fight's second frame (inside
  // RunToFight): the part has waited since in state 30, 100 frames of its
  // 600 (upper half, entry 21).
  EXPECT_EQ(p.State, 30);
  EXPECT_EQ(p.StateTimer, 100);
  EXPECT_EQ(ScreenX(p.X), -32);
  // Waiting, it bobs with the body's first wave: 0.1 up a step while the
  // body's bob count n is below 80 mod 160, else 0.1 down, summed in a
  // double over the n steps the body has made, truncated.
  int steps = EnemyTable[body].HistoryX[0];
  double wave = 0;
  for (int n = 0; n < steps; n++) wave += n % 160 < 80 ? 0.1 : -0.1;
  int top = ScreenY(p.Y);
  EXPECT_EQ(top, 208 + (int)wave) << steps;
  // Mirrored, the sheet's cell (0, 0) lies at view x 0..31 with its white
  // left edge at x 31; rows 32..63 are covered again by the upper half of
  // the part below (cell 32, drawn later, bobbing alike).
  for (int y : {0, 16, 31, 32, 48, 63}) {
    for (int x : {0, 15, 30}) EXPECT_EQ(BackBufferPixel(x, top + y), CellColour(0, 0)) << x << " " << y;
    EXPECT_EQ(BackBufferPixel(31, top + y), 0xFFFFFFu) << y;
  }
  EXPECT_EQ(BackBufferPixel(16, 112), 0x808080u);  // the wall above the parts
}

// ---- one rebuild --------------------------------------------------------------------------

TEST_F(PartsBossTest, TheRebuildLeavesEvery15FramesAndTheEyeFiresOnItsTenthFrame) {
  Start(0);
  ASSERT_NO_FATAL_FAILURE(RunToFight());
  EnemySlot &e = EnemyTable[body];
  std::vector<int> parts = LiveParts();
  ASSERT_EQ(parts.size(), 42u);
  // The order (31) stands for one frame: the frame before this one.
  std::map<int, int> leftAt, landedAt;
  int frame = 0;
  for (; frame < 1200 && e.State != 11; frame++) {
    RunTraceFrame(0);
    for (int s : parts) {
      const EnemySlot &p = EnemyTable[s];
      if (p.State == 31 && !leftAt.count(s)) {
        leftAt[s] = frame;
        EXPECT_EQ(p.StateTimer, 0);
      }
      if (p.State == 1 && leftAt.count(s) && !landedAt.count(s)) landedAt[s] = frame;
    }
    if (e.HistoryIndex == 32 && !landedAt.count(-1)) landedAt[-1] = frame;
  }
  ASSERT_EQ(e.State, 11);
  ASSERT_EQ(leftAt.size(), 42u);
  // The eye's first frame places it with two draws, the frame's first:
  // GetRandom(24) - 12 on its centre x, GetRandom(64) on its top. Reseeded
  // with 1 they are 19 and 59.
  SeedRandom(1);
  uint32_t draws = RandomDrawCount;
  RunTraceFrame(0);  // the eye's first frame
  EXPECT_EQ(RandomDrawCount - draws, 2u);
  for (int s : parts) {
    const EnemySlot &p = EnemyTable[s];
    int k = p.TypeId - 11510;
    int h = k / 32, t = OrderOf(k);
    // Each leaves 15 × (h + 2t − 2) frames after the first.
    EXPECT_EQ(leftAt[s], 15 * (h + 2 * t - 2)) << k;
    // Flying right: target 32 × (column + 11) on the view; facing flipped on landing.
    EXPECT_EQ(ScreenX(p.HistoryIndex), 32 * (k % 8 + 11)) << k;
    EXPECT_EQ(ScreenX(p.HistoryX[0]), 32 * (k % 8 + 11)) << k;
    EXPECT_EQ(p.Facing, 0);
    // A part from view x −32 (column c) flies 32 × (2c + 12) pixels at 10 a
    // frame after 16 frames as a flyer, then lands in 16.
    int distance = 32 * (2 * (k % 8) + 12);
    int moving = (distance + 9) / 10;
    EXPECT_EQ(landedAt[s] - leftAt[s], 1 + 16 + (moving - 1) + 16) << k;
  }
  // The eye opens 41 frames after cell (3, 0) lands (its count exceeds 40).
  int signal = landedAt[-1];
  int cell30 = FindType(11510 + 24);
  ASSERT_GE(cell30, 0);
  EXPECT_EQ(signal, landedAt[cell30]);
  EXPECT_EQ(frame - 1 - signal, 41);  // the frame that turned it to 11
  // Facing left now, centred at view x 460 + 19 - 12 = 467, its top at
  // view y 208 - 32 + 59 = 235.
  EXPECT_EQ(e.Facing, 0);
  EXPECT_EQ(ScreenX(e.X) + 32, 467);
  EXPECT_EQ(ScreenY(e.HistoryY[10]), 235);
  EXPECT_EQ(e.ReactionsA[100], 0);
  EXPECT_EQ(e.ReactionsA[104], 1000);
  EXPECT_EQ(e.ReactionsA[109], -1000);
  // 15 frames opening, then the shot on the 10th frame of state 2.
  ASSERT_TRUE(RunUntilAlive([&] { return e.State == 2; }, 20, 0));
  // (The shot may end in its own first frame: look for its kind in any slot.)
  for (int i = 0; i < EnemyShotTableSize; i++)
    if (EnemyShotTable[i].FreeFlag != 0) EnemyShotTable[i].Kind = 0;
  auto fired = [] {
    for (int i = 0; i < EnemyShotTableSize; i++)
      if (EnemyShotTable[i].Kind == 1500) return true;
    return false;
  };
  for (int i = 1; i <= 9; i++) RunTraceFrame(0);
  EXPECT_FALSE(fired());
  RunTraceFrame(0);
  EXPECT_TRUE(fired());
  // 41 frames in state 2, 15 closing, 41 waiting, then the next order.
  int f = 10;
  while (e.State == 2) RunTraceFrame(0), f++;
  EXPECT_EQ(f, 41);
  EXPECT_EQ(e.State, 10);
  f = 0;
  while (e.State == 10) RunTraceFrame(0), f++;
  EXPECT_EQ(f, 15);
  EXPECT_EQ(e.State, 33);
  EXPECT_EQ(e.Frame, -1);
  EXPECT_EQ(e.ReactionsA[100], -1000);
  EXPECT_EQ(PlayerRecord.UpsideDown, 0);  // no pinch yet
  f = 0;
  while (e.State == 33) RunTraceFrame(0), f++;
  EXPECT_EQ(f, 41);
  RunTraceFrame(0);
  EXPECT_EQ(e.LingerCounter, 31);
  EXPECT_EQ(e.HistoryIndex, 31);
}

// ---- the bob ---------------------------------------------------------------------------------

TEST_F(PartsBossTest, TheBobWavesAreStoredTruncatedAndTheCounterWrapsAt16Bits) {
  Start(0);
  ASSERT_NO_FATAL_FAILURE(RunToFight());
  EnemySlot &e = EnemyTable[body];
  for (int i = 0; i < 300; i++) RunTraceFrame(0);
  // The same steps worked in doubles from the set-up: n steps of ±0.1, ±0.05, ±0.05.
  int n = e.HistoryX[0];
  double w1 = 0, w2 = 0, w3 = 0;
  for (int i = 0; i < n; i++) {
    w1 += i % 160 < 80 ? 0.1 : -0.1;
    w2 += i % 60 < 30 ? 0.05 : -0.05;
    w3 += i % 100 < 50 ? 0.05 : -0.05;
  }
  EXPECT_EQ(e.HistoryY[0], (int)w1);
  EXPECT_EQ(e.HistoryX[1], (int)w2);
  EXPECT_EQ(e.HistoryY[1], (int)w3);
  EXPECT_DOUBLE_EQ(PartsBobWave1, w1);
  // 32767 mod 160 = 127: falling; then −32768 mod 160 = −128: rising.
  e.HistoryX[0] = 32767;
  PartsBobWave1 = 4.5;
  PartsBobWave2 = 0.5;
  PartsBobWave3 = 1.5;
  UpdatePartsBoss(body, 11500, 0, 0);
  EXPECT_EQ(e.HistoryX[0], -32768);
  EXPECT_DOUBLE_EQ(PartsBobWave1, 4.4);
  EXPECT_DOUBLE_EQ(PartsBobWave2, 0.55);  // 32767 mod 60 = 7
  EXPECT_DOUBLE_EQ(PartsBobWave3, 1.45);  // 32767 mod 100 = 67
  EXPECT_EQ(e.HistoryY[0], 4);
  UpdatePartsBoss(body, 11500, 0, 0);
  EXPECT_EQ(e.HistoryX[0], -32767);
  EXPECT_NEAR(PartsBobWave1, 4.5, 1e-12);
  // The eye sits at its resting y plus wave 1.
  UpdatePartsBoss(body, 11500, 0, 0);
  EXPECT_EQ(e.Y, e.HistoryY[10] + 4);
}

// ---- the pinch ---------------------------------------------------------------------------------

TEST_F(PartsBossTest, ThePinchFlipsGravityFirstAlwaysThenSevenInTen) {
  Start(0);
  ASSERT_NO_FATAL_FAILURE(RunToFight());
  EnemySlot &e = EnemyTable[body];
  auto closeOnce = [&] {
    SetEnemyState(body, 10);
    e.StateTimer = 14;
    uint32_t before = RandomDrawCount;
    UpdatePartsBoss(body, 11500, 0, 0);
    return RandomDrawCount - before;
  };
  // Not in the pinch: no flip, no draw.
  EXPECT_EQ(closeOnce(), 0u);
  EXPECT_EQ(PlayerRecord.UpsideDown, 0);
  EXPECT_EQ(e.Orientation, 1);
  // At 14 hit points the first closing flips without a draw.
  // Hit points by hand: the closings here are run by hand (state and timer
  // set, the update called directly), and the fight cannot bring the eye to
  // 14: fought from the fight's start, every script of the harness dies with
  // the eye still at 28 (the fight keys, turned or not, on frame 976, the
  // rapid keys on 1108, firing where the player stands on 1021, jumping 20
  // frames in 44 on 891 and 6 in 16 on 1008; measured by
  // DISABLED_MeasureEachScriptsDeath).
  e.HitPoints = 14;
  EXPECT_EQ(closeOnce(), 0u);
  EXPECT_EQ(e.PinchReached, 1);
  EXPECT_EQ(e.SubCounter, 1);
  EXPECT_EQ(PlayerRecord.UpsideDown, 1);
  EXPECT_EQ(e.Orientation, 2);
  EXPECT_EQ(e.State, 33);
  // Later closings draw GetRandom(100) and flip below 70.
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    SeedRandom(seed);
    int r = GetRandom(100);
    SeedRandom(seed);
    int was = PlayerRecord.UpsideDown;
    EXPECT_EQ(closeOnce(), 1u);
    EXPECT_EQ(PlayerRecord.UpsideDown, r < 70 ? 1 - was : was) << r;
    EXPECT_EQ(e.Orientation, PlayerRecord.UpsideDown ? 2 : 1);
  }
}

TEST_F(PartsBossTest, TheEyeDrawsItsXOffsetBeforeItsY) {
  Start(0);
  ASSERT_NO_FATAL_FAILURE(RunToFight());
  EnemySlot &e = EnemyTable[body];
  SeedRandom(77);
  int a = GetRandom(24), b = GetRandom(64);
  SeedRandom(77);
  SetEnemyState(body, 11);
  e.Facing = 0;  // flips to 1: centre at view x 180
  uint32_t before = RandomDrawCount;
  UpdatePartsBoss(body, 11500, 0, 0);
  EXPECT_EQ(RandomDrawCount - before, 2u);
  EXPECT_EQ(e.Facing, 1);
  EXPECT_EQ(ScreenX(e.X), 180 - 32 + a - 12);
  EXPECT_EQ(ScreenY(e.HistoryY[10]), 208 - 32 + b);
}

TEST_F(PartsBossTest, AMissingWallCountsAsShut) {
  Start(0);
  EnemySlot &e = EnemyTable[body];
  int wall = SpawnEnemy(-1, 11590, 0, 0, 0, 5);
  ASSERT_GE(wall, 0);
  for (int parent : {wall, -1, 200}) {
    SetEnemyState(body, 36);
    e.StateTimer = 101;
    e.Parent = parent;
    UpdatePartsBoss(body, 11500, 0, 0);
    EXPECT_EQ(e.State, parent == wall ? 36 : 400) << parent;
  }
}

// ---- the collapse --------------------------------------------------------------------------------

TEST_F(PartsBossTest, BlueFlamesSpreadByTheDistanceFromTheCentreLine) {
  Start(0);
  ASSERT_NO_FATAL_FAILURE(RunToFight());
  std::vector<int> parts = LiveParts();
  ASSERT_FALSE(parts.empty());
  int s = parts[0];
  EnemySlot &p = EnemyTable[s];
  p.State = 13;
  p.StateTimer = 5;
  p.X = 300;
  p.Y = 200;
  p.Width = 32;
  p.BoxTop = 4;
  p.BoxBottom = 27;  // (27 − 4) / 2 = 11 in integers
  p.BlendParam = 1.0f;
  for (uint32_t seed = 1; seed < 40; seed++) {
    SeedRandom(seed);
    int r = GetRandom(33) - 16;
    int sv = GetRandom(9) - 4;
    SeedRandom(seed);
    ClearEffects();
    p.SpeedY = 1;
    UpdatePartsBoss(s, p.TypeId, 0, 0);
    int fx = -1, fy = -1;
    for (int i = 0; i < EffectTableSize; i++)
      if (EffectTable[i].FreeFlag == 0 && EffectTable[i].Kind == 69) fx = EffectTable[i].X, fy = EffectTable[i].Y;
    double q = r == 0 ? 1.0 : std::abs(r) * 0.5;
    EXPECT_EQ(fx, 300 + 16 + r) << seed;
    EXPECT_EQ(fy, (int)(200 + 4 + 11 + 16 + sv / q)) << seed << " r " << r << " s " << sv;
  }
  // Landed: one hop of −5, then the fall goes on at +0.23 a frame, capped at 10.
  p.Carried = 1;
  p.SpeedY = 0;
  UpdatePartsBoss(s, p.TypeId, 0, 0);
  EXPECT_EQ(p.Carried, 0);
  EXPECT_DOUBLE_EQ(p.SpeedY, -5 + 0.23);
  p.SpeedY = 9.9;
  UpdatePartsBoss(s, p.TypeId, 0, 0);
  EXPECT_DOUBLE_EQ(p.SpeedY, 10);
  // The blend falls by 0.008; below 0 the slot is flagged.
  p.BlendParam = 0.005f;
  UpdatePartsBoss(s, p.TypeId, 0, 0);
  EXPECT_EQ(p.FreeFlag, 2);
}

class PartsBossDefeat : public PartsBossTest, public ::testing::WithParamInterface<int> {};

TEST_P(PartsBossDefeat, TheBeatenEyeBurnsTheFigureAndFinishesTheFight) {
  Start(GetParam());
  ASSERT_TRUE(RunUntilAlive([] { return GamePhase == 50; }, 4000, 0));
  EnemySlot &e = EnemyTable[body];
  ASSERT_TRUE(RunUntilAlive([&] { return e.State == 2; }, 1500, 0));
  // Hit points by hand: the fight cannot beat the eye: fought from here,
  // every script of the harness dies with the eye at 27 or 28 (the fight
  // keys, turned or not, on frame 410 at 27, the rapid keys on 350 at 28,
  // firing where the player stands on 293 at 28, jumping 20 frames in 44 on
  // 248 at 27 and 6 in 16 on 350 at 28, in either story mode; measured by
  // DISABLED_MeasureEachScriptsDeath); the last hit is a shot into the open
  // eye.
  e.HitPoints = 1;
  for (int i = 0; i < 20 && e.HitPoints > 0; i++) {
    ClearPlayerShots();
    MakePlayerShot(0, 0, e.X + 24, e.Y + 24, 4, 0, 0);
    RunTraceFrame(0);
  }
  ASSERT_LE(e.HitPoints, 0);
  EXPECT_EQ(GamePhase, 98);
  std::vector<int> parts = LiveParts();
  ASSERT_EQ(parts.size(), 42u);
  int first = FindType(11510 + 30), last = FindType(11510 + 32);  // upper 1, lower 21
  // The hit came after the body's update: the ending's first frame is the
  // next (state 9, timer 0, the body hidden).
  RunTraceFrame(0);
  EXPECT_EQ(e.State, 9);
  EXPECT_EQ(e.StateTimer, 0);
  EXPECT_EQ(e.Hidden, 1);
  // After 60 frames of state 9 the collapse order and state 13; every
  // resting part starts to wait.
  int frames = 0;
  while (e.LingerCounter != 9 && frames < 600) RunTraceFrame(0), frames++;
  EXPECT_EQ(frames, 60);
  EXPECT_EQ(e.State, 13);
  RunTraceFrame(0);
  int waiting = 0;
  for (int s : parts) waiting += EnemyTable[s].State == 9 || EnemyTable[s].State == 13;
  EXPECT_EQ(waiting, 42);
  // After 300 frames of state 13, FinishBossFight: phase 100.
  int flames = 0;
  bool tinted = true;
  frames = 1;
  while (GamePhase != 100 && frames < 600) {
    RunTraceFrame(0);
    frames++;
    flames = std::max(flames, CountLiveEffects(69));
    for (int s : parts)
      if (EnemyTable[s].FreeFlag == 0 && (EnemyTable[s].TintOn != 1 || EnemyTable[s].Hidden != 0)) tinted = false;
  }
  EXPECT_EQ(frames, 300);
  EXPECT_EQ(GamePhase, 100);
  EXPECT_GT(flames, 0);
  EXPECT_TRUE(tinted);
  EXPECT_EQ(PlayerRecord.UpsideDown, 0);
  // The first part to fall (upper 1, half delay 0) has faded out after 125
  // frames and is gone; the last (lower 21, 615 / 2 = 307) still waits.
  EXPECT_NE(EnemyTable[first].FreeFlag, 0);
  EXPECT_EQ(EnemyTable[last].FreeFlag, 0);
  EXPECT_EQ(EnemyTable[last].State, 9);
}

INSTANTIATE_TEST_SUITE_P(StoryOffAndOn, PartsBossDefeat, ::testing::Values(0, 1));

// ---- the pieces in the frame buffer ---------------------------------------------------------------

// Composes every part as the pieces' table says, in layer order 13, 14, 15
// and slot order, black showing through; returns the pixels that differ
// from the back buffer (outside the eye and the player).
int CountPieceMismatches(int body, std::vector<std::string> *notes, int *compared) {
  static const BmpPicture sheets[3] = {BlockSheet(), HandSheet(), LegSheet()};
  std::vector<uint32_t> expected(640 * 480, 0);
  std::vector<uint8_t> covered(640 * 480, 0);
  for (int layer : {13, 14, 15}) {
    for (int s = 0; s < EnemyTableSize; s++) {
      const EnemySlot &p = EnemyTable[s];
      if (p.FreeFlag != 0 || p.TypeId < 11510 || p.TypeId > 11573) continue;
      int d = PlayerRecord.UpsideDown ? FlippedCell(p.TypeId - 11510) : p.TypeId - 11510;
      DrawnPiece x = ExpectedPiece(d, p.Facing, p.Orientation);
      if (x.Layer != layer) continue;
      if (p.DrawLayer != x.Layer || p.Width != x.Width || p.Height != x.Height) {
        notes->push_back("cell " + std::to_string(d) + " layer/size");
        continue;
      }
      EnemyBox b = EffectiveMainBox(p);
      if (b.Left != x.BoxL || b.Right != x.BoxR || b.Top != x.BoxT || b.Bottom != x.BoxB)
        notes->push_back("cell " + std::to_string(d) + " box");
      int x0 = ScreenX(p.X) + x.OffsetX, y0 = ScreenY(p.Y) + x.OffsetY;
      for (int j = 0; j < x.Height; j++) {
        for (int i = 0; i < x.Width; i++) {
          int sx = x.Sx + (p.Facing == 1 ? x.Width - 1 - i : i);
          int sy = x.Sy + (p.Orientation == 2 ? x.Height - 1 - j : j);
          uint32_t c = PicturePixel(sheets[x.Sheet], sx, sy);
          int vx = x0 + i, vy = y0 + j;
          if (c == 0 || vx < 0 || vx >= 640 || vy < 0 || vy >= 480) continue;
          expected[vy * 640 + vx] = c;
          covered[vy * 640 + vx] = 1;
        }
      }
    }
  }
  const EnemySlot &eye = EnemyTable[body];
  int ex = ScreenX(eye.X), ey = ScreenY(eye.Y);
  int px = (int)(PlayerRecord.X + Camera.X), py = (int)PlayerRecord.Y + Camera.Y;
  int bad = 0;
  *compared = 0;
  for (int y = 0; y < 480; y++) {
    for (int x = 0; x < 640; x++) {
      if (!covered[y * 640 + x]) continue;
      if (x >= ex && x < ex + 64 && y >= ey && y < ey + 64) continue;
      if (x >= px && x < px + 96 && y >= py && y < py + 96) continue;
      (*compared)++;
      if (BackBufferPixel(x, y) != expected[y * 640 + x]) bad++;
    }
  }
  return bad;
}

int CountPieceCells(const std::vector<int> &parts) {
  int n = 0;
  for (int s : parts) n += EnemyTable[s].State == 1;
  return n;
}

// Runs until done with the player's life held at full. Four assemblies of
// the figure, two in each gravity, outlast every player: the first is whole
// on the fight's frame 686 and each later one is whole more than 615 frames
// after the one before (its last part leaves 615 frames after the rebuild's
// order), so the second comes after frame 1,301. A player standing still
// at the start (so that every frame compared is the boss's alone) lives
// through the first assembly, its life down to 12, and dies on frame 1021;
// no script of the harness lives longer than 1108: played from the fight's
// start, the fight keys (turned toward the boss or not) die on frame 976,
// the rapid keys on 1108, firing where the player stands on 1021, jumping
// 20 frames in 44 on 891 and 6 in 16 on 1008, each after the first assembly
// (measured by DISABLED_MeasureEachScriptsDeath). So this test, and no
// fight, tops the life up by hand.
template <class F> bool RunHoldingLife(F done, int limit) {
  for (int i = 0; i < limit; i++) {
    if (done()) return true;
    PlayerRecord.Life = 28;
    RunTraceFrame(0);
  }
  return done();
}

TEST_F(PartsBossTest, EveryPieceIsDrawnInBothFacingsAndBothOrientations) {
  Start(0);
  ASSERT_NO_FATAL_FAILURE(RunToFight());
  EnemySlot &e = EnemyTable[body];
  std::vector<int> parts = LiveParts();
  ASSERT_EQ(parts.size(), 42u);
  std::vector<std::pair<int, int>> seen;  // (facing, orientation)
  for (int cycle = 0; cycle < 4; cycle++) {
    // Assembled: every part landed, the eye not yet open.
    ASSERT_TRUE(RunHoldingLife([&] { return e.State == 1 && e.HistoryIndex == 32 && CountPieceCells(parts) == 42; },
                               1500))
        << cycle;
    const EnemySlot &p0 = EnemyTable[parts[0]];
    for (int s : parts) {
      ASSERT_EQ(EnemyTable[s].Facing, p0.Facing);
      ASSERT_EQ(EnemyTable[s].Orientation, p0.Orientation);
    }
    seen.push_back({p0.Facing, p0.Orientation});
    std::vector<std::string> notes;
    int compared = 0;
    int bad = CountPieceMismatches(body, &notes, &compared);
    EXPECT_EQ(bad, 0) << "cycle " << cycle;
    EXPECT_GT(compared, 30000) << "cycle " << cycle;  // the figure is about 7 × 8 cells of 32 × 32
    if (getenv("PARTS_DUMP")) {
      BmpPicture shot = MakePicture(640, 480);
      for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) shot.Pixels[y * 640 + x] = BackBufferPixel(x, y);
      WriteBmpFile("/tmp/parts_cycle" + std::to_string(cycle) + ".bmp", shot);
    }
    for (const std::string &n : notes) ADD_FAILURE() << "cycle " << cycle << ": " << n;
    // Into the pinch before the second closing: gravity turns over and the
    // next two figures are built upside down.
    ASSERT_TRUE(RunHoldingLife([&] { return e.State == 10; }, 200));
    // Hit points by hand: a player who stands still does not wear the eye
    // down, and no fight script reaches its pinch alive (see the pinch test).
    if (cycle == 1) e.HitPoints = 14;
    ASSERT_TRUE(RunHoldingLife([&] { return e.State == 33; }, 40));
    if (cycle >= 1 && PlayerRecord.UpsideDown == 0) TogglePlayerUpsideDown();
    PlayerRecord.Life = 28;  // held at full as RunHoldingLife holds it
  }
  EXPECT_EQ(seen[0], std::make_pair(0, 1));
  EXPECT_EQ(seen[1], std::make_pair(1, 1));
  EXPECT_EQ(seen[2], std::make_pair(0, 2));
  EXPECT_EQ(seen[3], std::make_pair(1, 2));
}

// After the flip a resting part keeps its piece until it lands again.
TEST_F(PartsBossTest, APieceChangesOnlyOnLanding) {
  Start(0);
  ASSERT_NO_FATAL_FAILURE(RunToFight());
  EnemySlot &e = EnemyTable[body];
  ASSERT_TRUE(RunUntilAlive([&] { return e.State == 10; }, 1500, 0));
  // Hit points by hand: no fight script reaches the eye's pinch alive: fought
  // from here, every script of the harness dies with the eye still at 28
  // (the fight keys, turned or not, and firing where the player stands on
  // frame 252, the rapid keys on 246, jumping 20 frames in 44 on 228 and 6
  // in 16 on 224; measured by DISABLED_MeasureEachScriptsDeath); the first
  // closing after it is the one under watch.
  e.HitPoints = 14;
  ASSERT_TRUE(RunUntilAlive([&] { return e.State == 33; }, 40, 0));
  ASSERT_EQ(PlayerRecord.UpsideDown, 1);
  int part = FindType(11510 + 5);  // cell (0, 5): shows (7, 6) upside down
  ASSERT_GE(part, 0);
  const EnemySlot &p = EnemyTable[part];
  EXPECT_EQ(p.Width, 64);
  EXPECT_EQ(p.ExtraOffsetX, 160);
  EXPECT_EQ(p.ExtraOffsetY, 0);
  EXPECT_EQ(p.Orientation, 1);
  // It leaves with the delay of (7, 6), the lower half's 3: 15 × (1 + 6 − 2)
  // = 75 frames after the frame after the order.
  ASSERT_TRUE(RunUntilAlive([&] { return e.LingerCounter == 31; }, 100, 0));
  int frames = 0;
  while (p.State != 31 && frames < 200) RunTraceFrame(0), frames++;
  EXPECT_EQ(frames, 1 + 75);
  ASSERT_TRUE(RunUntilAlive([&] { return p.State == 1; }, 200, 0));
  EXPECT_EQ(p.ExtraOffsetX, 192);  // the leg piece of (7, 6)
  EXPECT_EQ(p.ExtraOffsetY, 224);
  EXPECT_EQ(p.Orientation, 2);
  EXPECT_EQ(p.DrawLayer, 15);
  // Flying left to 32 × (8 − 6) on the view.
  EXPECT_EQ(ScreenX(p.X), 64);
}

// ---- replay ---------------------------------------------------------------------------------------

TEST_F(PartsBossTest, RecordedFightReplaysFrameForFrame) {
  auto start = [this] { Start(0); };
  std::vector<TraceFrame> first;
  ASSERT_NO_FATAL_FAILURE(boss_harness::ExpectRunReplays(start, boss_harness::FightKeysWalkingRight(1800), &first));
  EXPECT_GT(first.back().RandomDraws, 2u);
}

// ---- measured lives ---------------------------------------------------------------------------------


// How long each script lives with nothing topping the life up, played from
// three points: the fight's start (RunToFight), the first eye's firing state
// 2 (in either story mode: the defeat test's start) and its first closing
// state 10. Per script: the frame of the death counted from 0 at that point
// and the eye's hit points then; from the fight's start also the frame on
// which the first assembly is whole (every part landed, the eye not yet
// open) and the lowest life by then.
const boss_harness::FigureTable PartsFigures = {
    {"start: fight keys", "died", {976, 28, 686, 12}},
    {"start: fight keys turned", "died", {976, 28, 686, 12}},
    {"start: rapid keys", "died", {1108, 28, 686, 12}},
    {"start: firing where the player stands", "died", {1021, 28, 686, 12}},
    {"start: jumping 20 in 44", "died", {891, 28, 686, 4}},
    {"start: jumping 6 in 16", "died", {1008, 28, 686, 8}},
    {"start: standing still", "died", {1021, 28, 686, 12}},
    {"state 2: fight keys", "died", {410, 27}},
    {"state 2: fight keys turned", "died", {410, 27}},
    {"state 2: rapid keys", "died", {350, 28}},
    {"state 2: firing where the player stands", "died", {293, 28}},
    {"state 2: jumping 20 in 44", "died", {248, 27}},
    {"state 2: jumping 6 in 16", "died", {350, 28}},
    {"state 2: standing still", "died", {293, 28}},
    {"state 2, story: fight keys", "died", {410, 27}},
    {"state 2, story: fight keys turned", "died", {410, 27}},
    {"state 2, story: rapid keys", "died", {350, 28}},
    {"state 2, story: firing where the player stands", "died", {293, 28}},
    {"state 2, story: jumping 20 in 44", "died", {248, 27}},
    {"state 2, story: jumping 6 in 16", "died", {350, 28}},
    {"state 2, story: standing still", "died", {293, 28}},
    {"state 10: fight keys", "died", {252, 28}},
    {"state 10: fight keys turned", "died", {252, 28}},
    {"state 10: rapid keys", "died", {246, 28}},
    {"state 10: firing where the player stands", "died", {252, 28}},
    {"state 10: jumping 20 in 44", "died", {228, 28}},
    {"state 10: jumping 6 in 16", "died", {224, 28}},
    {"state 10: standing still", "died", {252, 28}},
};

TEST_F(PartsBossTest, DISABLED_MeasureEachScriptsDeath) {
  boss_harness::FigureTable measured;
  for (int from : {1, 2, 10}) {
    for (int story : {0, 1}) {
      if (from != 2 && story == 1) continue;  // story mode only for the defeat test's start
      std::string point = from == 1 ? "start" : from == 2 ? (story ? "state 2, story" : "state 2") : "state 10";
      for (const boss_harness::NamedScript &script : boss_harness::MeasuredScripts()) {
        Start(story);
        ASSERT_NO_FATAL_FAILURE(RunToFight());
        EnemySlot &e = EnemyTable[body];
        if (from != 1) {
          ASSERT_TRUE(RunUntilAlive([&] { return e.State == from; }, 1500, 0));
        }
        std::vector<int> parts = LiveParts();
        int assembled = -1, lowest = PlayerRecord.Life;
        boss_harness::FightEnd end = boss_harness::FightToDeath(
            [&](int frame) { return script.Keys(body, frame); }, 6000, [&](int frame) {
              if (assembled >= 0) return;
              lowest = std::min(lowest, PlayerRecord.Life);
              if (e.State == 1 && e.HistoryIndex == 32 && CountPieceCells(parts) == 42) assembled = frame;
            });
        std::vector<double> figures{(double)end.LastFrame(), (double)e.HitPoints};
        if (from == 1) figures.insert(figures.end(), {(double)assembled, (double)lowest});
        measured.push_back({point + ": " + script.Name, end.Outcome(), figures});
        boss_harness::EndBossRoom();
      }
    }
  }
  boss_harness::ExpectFigures(PartsFigures, measured);
}

}  // namespace
