// Platforms and appearing blocks met in play: the digit platform's set-up
// table and its stop at the stage-5 margin, a ride on a shuttle and on a
// circling platform, the wrapping platform and the timed block.
#include <cmath>

#include "enemy/enemy_dispatch.h"
#include "enemy_test_util.h"
#include "stage/stage_load.h"

namespace {

class MovingPlatformTest : public EnemyTest {
 protected:
  static int Family(int s) { return UpdateStageGimmicks(s, EnemyTable[s].TypeId, 0, 0); }
};

TEST_F(MovingPlatformTest, DigitPlatformsTakeTheirDirectionsPicturesAndCarryFromTheDigits) {
  StartFlat();
  struct Case {
    int Type, Facing, Stage;
    int Counter, FacingAfter;
    int *Picture;
    int Carried, Height, TopOnly;
  };
  const Case cases[] = {
      {70320, 2, 1, 1, 0, &FloorLeftImage, 1, 32, 1},   // left 2, down 3
      {71000, 0, 1, 0, 0, &FloorDownImage, 0, 32, 1},   // K 1: not carried; no speed
      {70300, 0, 1, 0, 0, &FloorUpImage, 1, 32, 1},     // up only
      {70020, 1, 1, 1, 1, &FloorRightImage, 1, 32, 1},  // right
      {70020, 1, 4, 1, 1, &FloorRightImage, 1, 64, 0},  // right on stage 4: the tall variant
      {70020, 3, 8, 0, 1, &BlockImage, 1, 32, 1},       // stage 8: the block, 32 wide
  };
  for (const Case &c : cases) {
    StageNumber = c.Stage;
    int s = SpawnEnemy(-1, c.Type, 320, 200, 0, 5);
    EnemyTable[s].Facing = c.Facing;
    Family(s);
    const EnemySlot &e = EnemyTable[s];
    EXPECT_EQ(e.Counter, c.Counter) << c.Type << " " << c.Facing;
    EXPECT_EQ(e.Facing, c.FacingAfter) << c.Type;
    EXPECT_EQ(e.FrameGraphic, c.Picture) << c.Type << " " << c.Stage;
    EXPECT_EQ(e.Carried, c.Carried) << c.Type;
    EXPECT_EQ(e.Height, c.Height) << c.Type;
    EXPECT_EQ(e.TopOnly, c.TopOnly) << c.Type;
    EXPECT_EQ(e.Width, c.Stage == 8 ? 32 : 64);
    FreeEnemy(s);
  }
  // Without speed it drops 20 frames after it was triggered.
  StageNumber = 1;
  int s = SpawnEnemy(-1, 71000, 320, 200, 0, 5);
  Family(s);
  EnemyTable[s].PlayerOnTop = 1;
  Family(s);
  EXPECT_EQ(EnemyTable[s].State, 5);
  EXPECT_EQ(EnemyTable[s].Frame, 1);
  Family(s);
  EXPECT_EQ(EnemyTable[s].State, 2);
  for (int t = 0; t <= 20; t++) {
    EXPECT_EQ(EnemyTable[s].Flying, 1) << t;
    Family(s);
  }
  EXPECT_EQ(EnemyTable[s].Flying, 0);
  EXPECT_EQ(EnemyTable[s].Carried, 0);
}

TEST_F(MovingPlatformTest, ADigitPlatformStartsTheFrameAfterThePlayerStandsAndStopsAtTheStageFiveMargin) {
  StageDescription stage = FlatStage();
  stage.ObjectCells = {{9, 8, 70041}};  // right at 4 a frame, placed at x 256, y 288
  ASSERT_GT(StartTraceStage(stage, 5), 0);
  // Placed by hand: his ready drop lands him on the platform with his centre
  // on the screen's middle, so the view follows him from its first step and
  // it never meets the margin on screen; dropped 32 px further left, it does.
  PlacePlayer(256 + 32 - 48, 100, MoveModeFalling);
  int s = -1;
  bool moved = false;
  for (int frame = 0; frame < 200; frame++) {
    RunTraceFrame(0);
    if (s < 0) s = FindType(70040);
    if (s < 0) continue;
    const EnemySlot &e = EnemyTable[s];
    if (e.State == 5) moved = true;
    if (e.State == 2 && moved) break;
  }
  ASSERT_GE(s, 0);
  ASSERT_TRUE(moved);
  const EnemySlot &e = EnemyTable[s];
  EXPECT_EQ(e.X + e.BoxRight + (int)Camera.X, 576);  // exactly at the margin
  for (int frame = 0; frame < 21; frame++) RunTraceFrame(0);
  EXPECT_EQ(e.Flying, 0);  // it drops
}

// The sinking platform (9000) and the falling block (9010), from the frame
// their trigger took them to state 2, call by call: the sinking one shakes
// 2 px every two frames and lets go at 50; the block lets go at 20, on stage
// 12 at 30, shaking meanwhile and leaving a chip of debris (one draw) every
// fourth frame, then breaking (eight chips, no draw) as it drops into the
// water gravity.
TEST_F(MovingPlatformTest, SinkingPlatformsAndFallingBlocksShakeThenLetGo) {
  StartFlat();
  struct Case {
    int Type, Stage, Release;
    bool Shakes, Debris;
  } cases[] = {{9000, 1, 50, true, false}, {9010, 1, 20, false, false}, {9010, 12, 30, true, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Type * 100 + c.Stage);
    StageNumber = c.Stage;
    int s = SpawnEnemy(-1, c.Type, 320, 200, 0, 5);
    Family(s);
    EnemySlot &e = EnemyTable[s];
    ASSERT_EQ(e.State, 1);
    EXPECT_EQ(e.Height, c.Stage == 12 ? 64 : 32);
    Family(s);
    EXPECT_EQ(e.State, 1);  // waits for the player
    e.PlayerOnTop = 1;
    Family(s);
    ASSERT_EQ(e.State, 2);
    e.PlayerOnTop = 0;
    for (int t = 0; t <= c.Release; t++) {
      SCOPED_TRACE(t);
      uint32_t before = RandomDrawCount;
      Family(s);
      uint32_t draws = RandomDrawCount - before;
      bool released = t == c.Release;
      EXPECT_EQ(e.Flying, released ? 0 : 1);
      EXPECT_EQ(e.DrawOffsetY, c.Shakes && !released ? ((t / 2) % 2) * 2 : 0);
      EXPECT_EQ(draws, c.Debris && !released && t % 4 == 0 ? 1u : 0u);
    }
    if (c.Stage == 12) {
      EXPECT_EQ(e.Gravity, 0.23);
      EXPECT_EQ(e.Frame, 1);
      EXPECT_EQ(e.IgnoresWater, 1);
    }
    FreeEnemy(s);
  }
  // On stage 12 the block also falls once the player's centre has passed
  // its centre to the right, with no one on it.
  int s = SpawnEnemy(-1, 9010, 320, 200, 0, 5);
  Family(s);
  // Placed by hand: the block is stepped by direct calls, with his centre on
  // its centre (336) and then a pixel past, no frame between.
  PlacePlayer(336 - 48, StandingY, MoveModeGround);
  Family(s);
  EXPECT_EQ(EnemyTable[s].State, 1);
  PlacePlayer(337 - 48, StandingY, MoveModeGround);
  Family(s);
  EXPECT_EQ(EnemyTable[s].State, 2);
  FreeEnemy(s);
  StageNumber = 1;
}

// The tall digit platform (stage 4, moving right): it bobs a pixel every
// 30 frames, takes off when the player stands on it (its box 32 shorter for
// the take-off, six puffs at count 12, up 2 a frame for 12 frames, then down
// 2, frames 1..4), moves off at its speed with its box back, fires a shot
// 33 each way every 120 frames, and is gone when the map stops it.
TEST_F(MovingPlatformTest, TheTallDigitPlatformTakesOffFiresBothWaysAndGoesWhenStopped) {
  StartFlat();
  StageNumber = 4;
  int s = SpawnEnemy(-1, 70020, 320, 200, 1, 5);
  Family(s);
  EnemySlot &e = EnemyTable[s];
  ASSERT_EQ(e.Height, 64);
  EXPECT_EQ(e.BoxBottom, 60);
  EXPECT_EQ(e.TopOnly, 0);
  for (int t = 0; t <= 30; t++) {
    Family(s);
    EXPECT_EQ(e.DrawOffsetY, (t / 30) % 2) << t;
  }
  e.PlayerOnTop = 1;
  Family(s);
  ASSERT_EQ(e.State, 6);
  EXPECT_EQ(e.BoxBottom, 28);
  EXPECT_EQ(e.Frame, 1);
  e.PlayerOnTop = 0;
  int puffs = 0;
  for (int t = 0; t <= 24; t++) {
    SCOPED_TRACE(t);
    int before = CountLiveEffects(83);
    Family(s);
    puffs += CountLiveEffects(83) - before;
    EXPECT_EQ(puffs, t >= 12 ? 6 : 0);
    if (t < 24) {
      EXPECT_EQ(e.State, 6);
      EXPECT_EQ(e.Frame, t / 6 + 1);
      EXPECT_EQ(e.SpeedY, t / 6 + 1 < 3 ? 2.0 : -2.0);
    }
  }
  EXPECT_EQ(e.State, 5);
  EXPECT_EQ(e.Frame, 4);
  EXPECT_EQ(e.BoxBottom, 60);
  EXPECT_EQ(e.SpeedX, 2.0);
  EXPECT_EQ(e.SpeedY, 0.0);
  // The shots: when the count (raised every frame) stands at 60 mod 120.
  ClearEnemyShots();
  e.SubCounter = 60;
  Family(s);
  EXPECT_EQ(CountLiveEnemyShots(33), 2);
  int left = 0, right = 0;
  for (const ShotSlot &shot : EnemyShotTable)
    if (shot.FreeFlag == 0 && shot.Kind == 33) (shot.Direction == 1 ? right : left)++;
  EXPECT_EQ(left, 1);
  EXPECT_EQ(right, 1);
  Family(s);
  EXPECT_EQ(CountLiveEnemyShots(33), 2);  // none at 61
  // Stopped by the map: both speeds 0.
  e.SpeedX = 0;
  e.SpeedY = 0;
  Family(s);
  EXPECT_EQ(e.HitPoints, 0);
  EXPECT_EQ(e.SolidBlock, 0);
  ClearEnemyShots();
  StageNumber = 1;
}

// The crossing platform (R 1, D 2, H 4, V 0, facing 1 from its map cell at
// x 544): unseen and without size until its count passes 40, then a 64 x 32
// platform crossing right at 4 px; once wholly past the view's edge it goes
// (no size) for a count past 20 and starts again from its cell.
TEST_F(MovingPlatformTest, TheCrossingPlatformWaitsCrossesVanishesAndStartsAgainFromItsCell) {
  StartFlat();
  StageMap.ObjectLayer[5][17] = 404211;  // put in once the player is in control
  RunTraceFrame(0);  // placed and set up
  int s = FindType(404210);
  ASSERT_GE(s, 0);
  const EnemySlot &e = EnemyTable[s];
  ASSERT_EQ(e.State, 1);
  EXPECT_EQ(e.StateTimer, 0);
  // Counts 0 .. 40 raise the count; the frame that finds 41 shows it.
  for (int t = 0; t <= 40; t++) {
    RunTraceFrame(0);
    ASSERT_EQ(e.State, 1) << t;
    EXPECT_EQ(e.Width, 0);
    EXPECT_EQ(e.Frame, -1);
  }
  RunTraceFrame(0);
  ASSERT_EQ(e.State, 2);
  EXPECT_EQ(e.Width, 64);
  EXPECT_EQ(e.BoxBottom, 32);
  EXPECT_EQ(e.X, 544);
  // 4 px a frame to x 640 (24 frames); the next frame finds it outside.
  for (int k = 1; k <= 24; k++) {
    RunTraceFrame(0);
    ASSERT_EQ(e.X, 544 + 4 * k);
    ASSERT_EQ(e.State, 2);
  }
  RunTraceFrame(0);
  ASSERT_EQ(e.State, 5);
  EXPECT_EQ(e.Width, 0);
  for (int t = 0; t <= 20; t++) {
    RunTraceFrame(0);
    ASSERT_EQ(e.State, 5) << t;
  }
  RunTraceFrame(0);
  EXPECT_EQ(e.State, 2);
  EXPECT_EQ(e.X, 544);
  EXPECT_EQ(e.Y, 160);
  EXPECT_EQ(e.Width, 64);
}

TEST_F(MovingPlatformTest, ThePlayerRidesAShuttleThroughAFullCycle) {
  StageDescription stage = FlatStage();
  // Shuttle: P 1, T 3, H 5, V 2, facing 1 (right and down), at x 320, y 160.
  stage.ObjectCells = {{5, 10, 225311}};
  Start(stage);
  int s = -1;
  for (int frame = 0; frame < 5 && s < 0; frame++) {
    RunTraceFrame(0);
    s = FindType(225310);
  }
  ASSERT_GE(s, 0);
  // Let the player land on it during the first pause.
  while (EnemyTable[s].State == 1 && EnemyTable[s].StateTimer < 18) RunTraceFrame(0);
  ASSERT_EQ(PlayerRecord.MoveMode, MoveModeGround);
  // The rules worked frame by frame: pause until the timer exceeds 20, travel
  // until it exceeds 60 (the frame that turns it still moves), reverse.
  int x = EnemyTable[s].X, y = EnemyTable[s].Y;
  int state = EnemyTable[s].State, timer = EnemyTable[s].StateTimer;
  int dx = 0, dy = 0, facing = 1;
  for (int frame = 0; frame < 250; frame++) {
    if (state == 1) {
      dx = dy = 0;
      if (timer > 20) {
        state = 2;
        timer = 0;
        dx = facing ? 2 : -2;
        dy = facing ? 1 : -1;
      } else {
        timer++;
      }
    } else if (timer > 60) {
      facing = 1 - facing;
      state = 1;
      timer = 0;
    } else {
      timer++;
    }
    x += dx;
    y += dy;
    double offset = PlayerRecord.X - EnemyTable[s].X;
    RunTraceFrame(0);
    ASSERT_EQ(EnemyTable[s].X, x) << frame;
    ASSERT_EQ(EnemyTable[s].Y, y) << frame;
    ASSERT_EQ(PlayerRecord.X - EnemyTable[s].X, offset) << frame;  // carried along
    ASSERT_EQ((int)PlayerRecord.Y + PlayerRecord.BoxBottom, y) << frame;
  }
}

// Points of the circling path worked from the rules: rad(a) = a x pi / 180
// as a float, cosine and sine as floats, point = trunc(cos x r + cx) and
// trunc(sin x r + cy). Where the float cosine of 90 degrees is -4.37e-8 the
// sum falls just short of the whole number (255.9999944 -> 255).
struct PathPoint {
  int Index, X, Y;
};

TEST_F(MovingPlatformTest, ACirclingPlatformGoesRoundInSevenHundredTwentyFramesWithThePlayerOnIt) {
  StageDescription stage = FlatStage();
  // B 2 (angle 0), W 1 (half a degree a frame), R 4 (128 px), facing 1:
  // spawned at (384, 192), centre (384 - 128, 192) = (256, 192).
  stage.ObjectCells = {{6, 12, 541201}};
  Start(stage);
  // Placed by hand: the platform circles from the frame it is spawned, and he
  // must be on it from then on to ride the full round; his ready drop lands
  // him on the floor, left of it.
  PlacePlayer(12 * 32 + 32 - 48, 6 * 32 - 96, MoveModeFalling);
  int s = -1;
  for (int frame = 0; frame < 5 && s < 0; frame++) {
    RunTraceFrame(0);
    s = FindType(541200);
  }
  ASSERT_GE(s, 0);
  const EnemySlot &e = EnemyTable[s];
  EXPECT_EQ(e.HistoryIndex, 719);
  const PathPoint points[] = {{0, 384, 192},   {90, 346, 282}, {180, 255, 320}, {270, 165, 282},
                              {360, 128, 191}, {450, 165, 101}, {540, 256, 64},  {630, 346, 101}};
  for (const PathPoint &p : points) {
    EXPECT_EQ(e.HistoryX[p.Index], p.X) << p.Index;
    EXPECT_EQ(e.HistoryY[p.Index], p.Y) << p.Index;
  }
  // Each frame it moves onto the next point of its path, round in 720.
  int start = e.StateTimer;
  for (int frame = 0; frame < 720; frame++) {
    int index = e.StateTimer;
    RunTraceFrame(0);
    int next = index + 1 > 719 ? 0 : index + 1;
    ASSERT_EQ(e.StateTimer, next) << frame;
    ASSERT_EQ(e.X, e.HistoryX[next]) << frame;
    ASSERT_EQ(e.Y, e.HistoryY[next]) << frame;
  }
  EXPECT_EQ(e.StateTimer, start);
  EXPECT_GT(PlayerRecord.Life, 0);
  // Start angle 45 degrees (B 3), R 1: the diagonal radius sqrt(2048) =
  // 45.2548; the centre (640 - 31.9999995, 200 - 31.9999995), the start at
  // point 90.
  int d = SpawnEnemy(-1, 511301, 640, 200, 1, 5);
  Family(d);
  EXPECT_EQ(EnemyTable[d].StateTimer, 90);
  const PathPoint diagonal[] = {{0, 653, 168},   {90, 640, 200}, {180, 607, 213}, {270, 576, 200},
                                {360, 562, 167}, {450, 575, 136}, {540, 608, 122}, {630, 639, 135}};
  for (const PathPoint &p : diagonal) {
    EXPECT_EQ(EnemyTable[d].HistoryX[p.Index], p.X) << p.Index;
    EXPECT_EQ(EnemyTable[d].HistoryY[p.Index], p.Y) << p.Index;
  }
}

TEST_F(MovingPlatformTest, AWrappingPlatformReentersFromTheOtherSide) {
  StartFlat();
  int s = SpawnEnemy(-1, 302500, 40, 200, 0, 5);  // HH 50, VV 2, facing 0
  Family(s);
  EXPECT_EQ(EnemyTable[s].State, 2);
  Family(s);
  EXPECT_EQ(EnemyTable[s].SpeedX, -10);
  EXPECT_EQ(EnemyTable[s].SpeedY, 0);
  EnemyTable[s].X = -64 - (int)Camera.X;  // wholly left of the view
  Family(s);
  EXPECT_EQ(EnemyTable[s].PreciseX, 640 - Camera.X);
}

TEST_F(MovingPlatformTest, TimedBlocksShowAndHideByTheirDigits) {
  StartFlat();
  for (int off : {3, 0}) {
    int s = SpawnEnemy(-1, 900450 + off * 1000, 320, 200, 0, 5);
    Family(s);
    EXPECT_EQ(EnemyTable[s].State, 3);
    EXPECT_EQ(EnemyTable[s].Hidden, 1);
    int frames = 0;
    while (EnemyTable[s].State == 3) {
      Family(s);
      frames++;
    }
    EXPECT_EQ(frames, 1052);  // until the timer exceeds 50 x 20 + 50
    EXPECT_EQ(EnemyTable[s].Hidden, 1);  // shown by state 1 at its timer 0
    frames = 0;
    while (EnemyTable[s].State == 1 && frames < 500) {
      int t = EnemyTable[s].StateTimer;
      Family(s);
      int expect = t < 5 ? 1 : t < 10 ? 2 : t < 15 ? 3 : 0;
      ASSERT_EQ(EnemyTable[s].Frame, expect) << t;
      ASSERT_EQ(EnemyTable[s].Hidden, 0);
      ASSERT_EQ(EnemyTable[s].SolidBlock, 1);
      frames++;
    }
    if (off == 0) {
      EXPECT_EQ(frames, 500);  // never hides
      continue;
    }
    EXPECT_EQ(frames, 82);
    EXPECT_EQ(EnemyTable[s].State, 2);
    frames = 0;
    while (EnemyTable[s].State == 2) {
      Family(s);
      if (frames == 0) { EXPECT_EQ(EnemyTable[s].Hidden, 1); }
      frames++;
    }
    EXPECT_EQ(frames, 62);
    FreeEnemy(s);
  }
}

}  // namespace
