// The glass boss met through the real main loop: the window is set up whole
// from its 48 pieces, the room is walled in, the seven cores wake in turn,
// their pieces burst into fragments that gather and circle, each destroyed
// core costs the controller 4 hit points, and the seventh core's wake opens
// the room again. A recorded fight replays to the same per-frame trace.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "boss/boss_assets.h"
#include "boss/fortress_bosses.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "scene/talk.h"
#include "shots/shot_slot.h"
#include "stage/background_layers.h"
#include "stage/boss_event.h"
#include "stage/map.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "support/trace.h"
#include "enemy/enemy_test_util.h"
#include "scene/talk_fixture.h"
#include "support/headless.h"
#include "boss_fight_harness.h"
#include "measuring_run.h"
#include "support/play_tables.h"

namespace {

using boss_harness::FindType;

const uint32_t GlassGreen = 0x00FF00u;

void WriteGlassFixtures() {
  WriteTalkFixtures();
  WriteSolidPicture("data/graphic/bg/bg429.bmp", 640, 480, GlassGreen);
  WriteSolidPicture("data/graphic/effect/glass_black.bmp", 640, 480, 0x101010u);  // pure black is the see-through key
  WriteSolidPicture("data/graphic/bg/bg428.bmp", 700, 480, 0x202020u);
}


// Hand-worked layout: left edges, tops by row and column, widths, heights.
const int Left[10] = {73, 108, 150, 205, 267, 322, 386, 440, 519, 555};
const int Width[10] = {11, 13, 45, 45, 45, 45, 45, 45, 13, 10};
const int Top[6][10] = {{38, 46, 76, 76, 76, 76, 76, 76, 46, 34},        {138, 140, 122, 122, 122, 122, 122, 122, 140, 133},
                        {245, 243, 168, 168, 168, 168, 168, 168, 241, 241}, {0, 0, 216, 216, 216, 216, 216, 216, 0, 0},
                        {0, 0, 262, 262, 262, 262, 262, 262, 0, 0},         {0, 0, 310, 310, 310, 310, 310, 310, 0, 0}};
const int Height[6][10] = {{111, 104, 46, 46, 46, 46, 46, 46, 104, 108}, {113, 108, 46, 46, 46, 46, 46, 46, 110, 112},
                           {118, 111, 48, 48, 48, 48, 48, 48, 113, 117}, {0, 0, 46, 46, 46, 46, 46, 46, 0, 0},
                           {0, 0, 48, 48, 48, 48, 48, 48, 0, 0},         {0, 0, 48, 48, 48, 48, 48, 48, 0, 0}};

// The boss room: 20 columns, the floor from row 13 and the view one row
// and a half down (a stage view at y 0 puts the camera at y -48), so that
// the room fills the view as a flat stage's does, with a boss room's camera
// stops (100) at both ends of row 0, the row above the view: there the
// scroll probes read them (probe y -48 + 48 = 0 to 31, columns 0 and 18 to
// 19 with the view at x 0) and the controller's walls, rows 0 to 12 counted
// from the view's top row (map rows 1 to 13), leave them. (With the view at
// the map's top the walls would write over stops in row 0.)
StageDescription GlassRoom() {
  StageDescription stage = FlatStage(20);
  stage.Rows.insert(stage.Rows.begin(), std::string(20, '.'));
  SetCell(stage, 0, 0, '+');
  SetCell(stage, 0, 19, '+');
  stage.ViewY = 0;
  return stage;
}

class GlassWindowTest : public ::testing::Test {
 protected:
  void TearDown() override { boss_harness::EndBossRoom(); }
  void Start(int story) {
    SetTraceFixtureWriter(WriteGlassFixtures);
    StoryMode = (uint8_t)story;
    StageDescription stage = GlassRoom();
    stage.ObjectCells = {{10, 10, 11400}};
    ASSERT_GT(StartTraceStage(stage, 1), 0);
    StoryMode = (uint8_t)story;
    ASSERT_TRUE(RunUntil([] { return FindType(11400) >= 0 && FindType(21422) >= 0 &&
                                     EnemyTable[FindType(21422)].State != 0; }, 50, 0));
    controller = FindType(11400);
  }
  // Runs frames until done (at most limit), counting them; in a test that
  // sets holdLife the player's life is filled before each frame.
  template <class F> bool RunUntil(F done, int limit, unsigned keys) {
    for (int i = 0; i < limit; i++) {
      if (done()) return true;
      if (holdLife) PlayerRecord.Life = 28;
      RunTraceFrame(keys);
      frames++;
      if (Camera.X != 0) viewMoved = true;
    }
    return done();
  }
  // One frame.
  void Step() { RunUntil([] { return false; }, 1, 0); }
  int WallCell(int row, int column) {
    return GetAttributeCell((-Camera.Y) / 32 + row, (int)(-Camera.X) / 32 + column);
  }
  int controller = -1;
  int frames = 0;  // frames run by RunUntil
  bool holdLife = false;
  bool viewMoved = false;  // the view left x 0 after a frame run by RunUntil
};

TEST(GlassLayout, TheFortyEightRectanglesOfTheWindow) {
  int count = 0;
  bool seen[60] = {};
  for (int k = 0; k < 6; k++)
    for (int i = 0; i < 8; i++) {
      int n = GlassCorePiece(k, i);
      ASSERT_TRUE(n >= 0 && n < 60);
      EXPECT_FALSE(seen[n]) << n;
      seen[n] = true;
      count++;
      int r = n / 10, c = n % 10;
      EXPECT_TRUE(r <= 2 || (c >= 2 && c <= 7)) << n;
      EXPECT_EQ(GlassPieceLeft(c), Left[c]) << n;
      EXPECT_EQ(GlassPieceTop(r, c), Top[r][c]) << n;
      EXPECT_EQ(GlassPieceWidth(c), Width[c]) << n;
      EXPECT_EQ(GlassPieceHeight(r, c), Height[r][c]) << n;
    }
  EXPECT_EQ(count, 48);
}

TEST_F(GlassWindowTest, TheWindowIsSetUpWholeAndTheRoomWalledIn) {
  Start(0);
  // Every piece at its place, showing its own rectangle (row 1's outer
  // columns 16 pixels further right in the picture).
  for (int k = 0; k < 6; k++)
    for (int i = 0; i < 8; i++) {
      int n = GlassCorePiece(k, i), r = n / 10, c = n % 10;
      int s = FindType(21400 + n);
      ASSERT_GE(s, 0) << n;
      const EnemySlot &p = EnemyTable[s];
      EXPECT_EQ(p.X + (int)Camera.X, Left[c]) << n;
      EXPECT_EQ(p.Y + Camera.Y, Top[r][c]) << n;
      EXPECT_EQ(p.Width, Width[c]) << n;
      EXPECT_EQ(p.Height, Height[r][c]) << n;
      bool shifted = r == 1 && (c <= 1 || c >= 8);
      EXPECT_EQ(p.ExtraOffsetX, Left[c] + (shifted ? 16 : 0)) << n;
      EXPECT_EQ(p.ExtraOffsetY, Top[r][c]) << n;
      EXPECT_EQ(p.DrawLayer, 10);
    }
  for (int r = 0; r <= 12; r++)
    for (int c : {0, 1, 18, 19}) EXPECT_EQ(WallCell(r, c), 1) << r << "," << c;
  EXPECT_EQ(WallCell(5, 2), 0);
  // The view's top row is map row 1 (camera y = 0 / 32 × 32 - 32 - 16 =
  // -48), so the walls leave the camera stops in row 0 above it.
  EXPECT_EQ(Camera.Y, -48);
  EXPECT_EQ(GetAttributeCell(0, 0), 100);
  EXPECT_EQ(GetAttributeCell(0, 19), 100);
  EXPECT_EQ(GamePhase >= 10, true);
  // The frame buffer: the window whole (green) under the overlay's near
  // black (16, 16, 16) resting at its alpha 0.4: green 255 × 0.6 + 16 × 0.4
  // = 159.4, red 16 × 0.4 = 6.4.
  int overlay = FindType(11420);
  ASSERT_GE(overlay, 0);
  ASSERT_TRUE(RunUntil([&] { return EnemyTable[overlay].State == 2; }, 400, 0));
  RunTraceFrame(0);
  float a = EnemyTable[overlay].BlendParam;
  uint32_t pixel = BackBufferPixel(172, 192);  // inside piece 22
  EXPECT_FLOAT_EQ(a, 0.4f);
  EXPECT_NEAR((int)(pixel >> 8 & 0xFF), 159, 1);
  EXPECT_NEAR((int)(pixel >> 16 & 0xFF), 6, 1);
  EXPECT_EQ(CountLiveEnemyShots(1400), 0);
}

TEST_F(GlassWindowTest, CoresWakeInTurnAndEachCostsFourHitPoints) {
  Start(0);
  // The life held full while the cores wake and gather, the player standing
  // still: no script of keys lives through the seven cores. Played with no
  // hold, each script aimed at the window while a core wakes and gathers
  // and at the core while it can be hit, every script of the harness dies
  // with one core broken, on these frames after Start: the fight keys 596,
  // turned toward the target 549, the rapid keys 611, firing where the
  // player stands 665, jumping 20 frames in 44 on 625 and 6 in 16 on 533; a
  // player standing still dies on 466 with none broken (measured by
  // DISABLED_MeasureEachScriptsDeath, below). Each core is broken by the
  // player's shots on a life so filled.
  holdLife = true;
  EnemySlot &c = EnemyTable[controller];
  int pauseStart = -1;
  for (int k = 0; k < 7; k++) {
    int core = FindType(11410 + k);
    ASSERT_GE(core, 0) << k;
    const EnemySlot &e = EnemyTable[core];
    ASSERT_TRUE(RunUntil([&] { return e.State != 3; }, 3000, 0)) << k;
    // The pause lasts 60 frames (timer 0..59), the wake at the end of the
    // 60th; the controller runs before the cores (update group 6), so the
    // core wakes in that same frame, 60 frames after the one that began it.
    if (pauseStart >= 0) { EXPECT_EQ(frames - pauseStart, 60) << k; }
    EXPECT_EQ(c.HistoryIndex, k + 1);
    if (k < 6) {
      EXPECT_EQ(e.State, 18);
      EXPECT_EQ(CountLiveEnemyShots(1400), 80);  // eight pieces burst, ten fragments each
    } else {
      EXPECT_EQ(e.State, 7);
      EXPECT_EQ(CountLiveEnemyShots(1401), 200);
      for (int r = 0; r <= 12; r++)
        for (int col : {0, 1, 18, 19}) EXPECT_EQ(WallCell(r, col), 0) << r << "," << col;
      EXPECT_EQ(GetAttributeCell(0, 0), 100);  // the stops above the view stay
      EXPECT_EQ(GetAttributeCell(0, 19), 100);
      EXPECT_EQ(BackgroundLayer[1].Picture, 0);
      ASSERT_TRUE(RunUntil([] { return FindType(11420) == -1; }, 1, 0));
    }
    ASSERT_TRUE(RunUntil([&] { return e.State == 28; }, 3000, 0)) << k;
    int hp = c.HitPoints;
    // The player's shots break the core.
    ASSERT_TRUE(boss_harness::WearDownWith(core, 0, 1000, [&](int f) {
      if (Camera.X != 0) viewMoved = true;
      return boss_harness::RapidFightKeysTowards(core, f);
    })) << k;
    ASSERT_TRUE(RunUntil([&] { return c.HitPoints != hp; }, 5, 0)) << k;
    pauseStart = frames;  // the controller's pause begins in this frame
    EXPECT_EQ(c.HitPoints, hp - 4);
    EXPECT_EQ(e.State, k == 6 ? 13 : 9);
    // The pinch is taken at the start of the controller's next frame, at 12.
    RunTraceFrame(0);
    frames++;
    EXPECT_EQ(c.PinchReached, c.HitPoints <= 12 ? 1 : 0) << c.HitPoints;
    if (k < 6) {
      // The core's slot is freed; its pieces flag themselves the frame after.
      ASSERT_TRUE(RunUntil([&] { return FindType(21400 + GlassCorePiece(k, 0)) == -1; }, 3, 0)) << k;
      EXPECT_NE(EnemyTable[core].TypeId == 11410 + k && EnemyTable[core].FreeFlag == 0, true);
    }
  }
  // Knocked about by the cores, the player never moved the view: the
  // room's camera stops hold it at x 0.
  EXPECT_FALSE(viewMoved);
  // The seventh core stays in its slot, and the controller is beaten.
  EXPECT_GE(FindType(11416), 0);
  // The ending's first frame ran in the frame after the last hit (state 9,
  // its timer 0); after 50 more frames (the 51st call) FinishBossFight, the
  // glass sound and LingerCounter 9.
  EXPECT_EQ(c.State, 9);
  EXPECT_EQ(c.StateTimer, 0);
  int ending = 0;
  while (c.LingerCounter != 9 && ending < 600) {
    RunTraceFrame(0);
    ending++;
  }
  EXPECT_EQ(ending, 50);
  EXPECT_EQ(GamePhase, 100);
  EXPECT_EQ(c.HitPoints <= 0, true);
}

TEST_F(GlassWindowTest, RecordedFightReplaysFrameForFrame) {
  auto record = [this] {
    Start(0);
    std::vector<unsigned> keys;
    for (int i = 0; i < 900; i++) keys.push_back(i % 30 < 5 ? KeyShotBit : (i % 90 < 40 ? KeyRightBit : KeyLeftBit));
    std::vector<TraceFrame> trace = RunTrace(keys);
    StopTraceStage();
    boss_harness::RebaseDrawCounts(trace);
    return trace;
  };
  std::vector<TraceFrame> first = record();
  std::vector<TraceFrame> second = record();
  ASSERT_NO_FATAL_FAILURE(boss_harness::ExpectSameTrace(first, second));
  EXPECT_GT(first.back().RandomDraws, 900u);  // 80 fragments × 12 set-up draws
}

// The first core's pieces: once the core is in place (its phase 5) each
// piece flies at it at 6 a frame, stopping on each axis when it reaches
// the core's centre; with both speeds 0 it circles: radius 0 and angle
// (row - 1) × 2π / 3 at first, then 1 more a frame up to 16, after that 1
// more while its timer mod 40 is below 20 and 1 less otherwise, the angle
// 0.05 more a frame, its centre that far from the core's.
TEST_F(GlassWindowTest, ThePiecesFlyToTheirCoreAndCircleIt) {
  Start(0);
  int core = FindType(11410);
  ASSERT_GE(core, 0);
  const EnemySlot &c = EnemyTable[core];
  ASSERT_TRUE(RunUntil([&] { return c.LingerCounter == 5; }, 3000, 0));
  int piece = FindType(21400 + GlassCorePiece(0, 2));  // row 1, column 6
  ASSERT_GE(piece, 0);
  const EnemySlot &p = EnemyTable[piece];
  auto centreX = [](const EnemySlot &e) { return e.X + e.Width / 2; };
  auto centreY = [](const EnemySlot &e) { return e.Y + e.BoxTop + (e.BoxBottom - e.BoxTop) / 2; };
  ASSERT_TRUE(RunUntil([&] { return p.State == 5 && p.StateTimer > 0; }, 400, 0));
  EXPECT_NEAR(std::hypot(p.SpeedX, p.SpeedY), 6.0, 1e-4);
  bool xStopped = false, yStopped = false;
  while (p.State == 5) {
    Step();
    if (p.SpeedX == 0 && !xStopped) {
      xStopped = true;
      EXPECT_EQ(centreX(p), centreX(c));
    }
    if (p.SpeedY == 0 && !yStopped) {
      yStopped = true;
      EXPECT_EQ(centreY(p), centreY(c));
    }
    ASSERT_LT(frames, 5000);
  }
  ASSERT_EQ(p.State, 22);
  EXPECT_EQ(p.SubCounter, 0);
  EXPECT_EQ(p.Angle, (float)((1 - 1) * 6.283185307179586 / 3));
  EXPECT_EQ(centreX(p), centreX(c));
  EXPECT_EQ(centreY(p), centreY(c));
  int radius = 0;
  float angle = p.Angle;
  for (int i = 0; i < 80; i++) {
    int t = p.StateTimer;
    Step();
    ASSERT_EQ(p.State, 22);
    radius += radius < 16 ? 1 : (t % 40 < 20 ? 1 : -1);
    angle += 0.05;
    if (angle > 6.283185307179586) angle -= (float)6.283185307179586;
    ASSERT_EQ(p.SubCounter, radius) << i;
    ASSERT_EQ(p.Angle, angle) << i;
    double d = std::hypot(centreX(p) - centreX(c), centreY(p) - centreY(c));
    ASSERT_NEAR(d, radius, 1.5) << i;
  }
}

// ---- measured lives ----------------------------------------------------------------------


// How long each script lives in the fight with nothing topping the life up,
// aimed at the window (the controller) while a core wakes and gathers and at
// the core while it can be hit (states 28 and 22). Per script: the frame of
// the death, counted from 0 at the end of Start, and the cores broken by
// then.
const boss_harness::FigureTable GlassFigures = {
    {"fight keys", "died", {596, 1}},
    {"fight keys turned", "died", {549, 1}},
    {"rapid keys", "died", {611, 1}},
    {"firing where the player stands", "died", {665, 1}},
    {"jumping 20 in 44", "died", {625, 1}},
    {"jumping 6 in 16", "died", {533, 1}},
    {"standing still", "died", {466, 0}},
};

TEST_F(GlassWindowTest, DISABLED_MeasureEachScriptsDeath) {
  boss_harness::FigureTable measured;
  for (const boss_harness::NamedScript &script : boss_harness::MeasuredScripts()) {
    Start(0);
    const EnemySlot &c = EnemyTable[controller];
    auto target = [&] {
      if (c.SubCounter < 7) {
        int core = c.HistoryX[c.SubCounter];
        const EnemySlot &e = EnemyTable[core];
        if (e.FreeFlag == 0 && (e.State == 28 || e.State == 22)) return core;
      }
      return controller;
    };
    boss_harness::FightEnd end = boss_harness::FightOnOwnLife(
        [&](int frame) { return script.Keys(target(), frame); }, [&] { return c.HitPoints <= 0; }, 6000);
    measured.push_back({script.Name, end.Outcome(), {(double)end.LastFrame(), (double)c.SubCounter}});
    boss_harness::EndBossRoom();
  }
  boss_harness::ExpectFigures(GlassFigures, measured);
}

}  // namespace
