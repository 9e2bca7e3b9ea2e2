// Edge cases of movement and control met through whole stage frames: the
// fix for a player embedded in a wall, the turn on a slippery floor, lifts
// carrying the player, the head bump, the chained slide, the slide held
// under a low ceiling, the pit edge met upside down beyond the view, and the
// chip under the box centre. Every expected number is worked out by hand
// from the movement rules; the working is in the comments.
#include <gtest/gtest.h>

#include <vector>

#include "frame/character_mode.h"
#include "stage/contact.h"
#include "stage/movement.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "support/trace.h"
#include "support/walk.h"

namespace {

class MovementEdgeTest : public ::testing::Test {
 protected:
  void TearDown() override { StopTraceStage(); }
  void Start(const StageDescription &stage) { ASSERT_GT(StartTraceStage(stage), 0); }
};

// A flat stage with solid cells in the given column, rows 0 to 11.
StageDescription StageWithWall(int column) {
  StageDescription stage = FlatStage();
  for (int r = 0; r < 12; r++) SetCell(stage, r, column, '#');
  return stage;
}

// ---- the embedding fix -----------------------------------------------------

// Standing at x 430 the box (464 to 491) reaches into the wall of column 15
// (480 to 511). The column grid left of it, s = 430 / 32 * 32 = 416, is free
// (box 450 to 477): the player is shifted there by -14 pixels, and with his
// centre at 464 - 14 right of 320 the view does not follow.
TEST_F(MovementEdgeTest, APlayerInAWallIsPutBackOnTheFreeColumnGridToItsLeft) {
  Start(StageWithWall(15));
  // Placed by hand: the player must stand inside the wall's cell, where a
  // walk would be stopped by the wall.
  PlacePlayer(430, StandingY, MoveModeGround);
  TraceFrame f = RunTraceFrame(0);
  EXPECT_EQ(f.X, 416);
  EXPECT_EQ(f.Y, StandingY);
  EXPECT_EQ(f.CameraX, 0);
}

// With the wall in column 14 (448 to 479) the grid column 416 is blocked too
// (box 450 to 477). Facing left, the player goes to the next grid column,
// (416 / 32 + 1) x 32 = 448, a shift of +18; his centre passes 320, so the
// view follows by 18. In the air the feet row is free twice: Y + 2.
// Facing right nothing is done.
TEST_F(MovementEdgeTest, WhenTheGridColumnIsBlockedOnlyAPlayerFacingLeftIsMovedRight) {
  struct Case {
    const char *Name;
    int Facing;
    double Y;
    int MoveMode;
    double X, ExpectedY, CameraX;
  };
  const Case cases[] = {
      {"standing, facing left", 0, StandingY, MoveModeGround, 448, StandingY, -18},
      {"falling, facing left", 0, 200, MoveModeFalling, 448, 202, -18},
      {"standing, facing right", 1, StandingY, MoveModeGround, 430, StandingY, 0},
  };
  for (const Case &c : cases) {
    Start(StageWithWall(14));
    // Placed by hand: the player must be inside the wall's cell, where a walk
    // or a jump would be stopped by the wall.
    PlacePlayer(430, c.Y, c.MoveMode);
    PlayerRecord.Facing = c.Facing;
    TraceFrame f = RunTraceFrame(0);
    EXPECT_EQ(f.X, c.X) << c.Name;
    EXPECT_EQ(f.Y, c.ExpectedY) << c.Name;
    EXPECT_EQ(f.CameraX, c.CameraX) << c.Name;
    StopTraceStage();
  }
}

// ---- slippery floor --------------------------------------------------------

// Walking at full speed (3) against the drift of a slippery floor: on frames
// whose counter is even the speed becomes 0, on odd frames it is cut to 1.
// Along the drift, or with no drift, the walk keeps its 3 pixels.
TEST_F(MovementEdgeTest, AgainstTheDriftTheWalkStopsOnEvenFramesAndCreepsOnOddOnes) {
  struct Case {
    unsigned Keys;
    double Drift;
    int Parity;   // of the frame counter after the frame's increment
    double Step;
  };
  const Case cases[] = {
      {KeyRightBit, -1.5, 0, 0}, {KeyRightBit, -1.5, 1, 1}, {KeyLeftBit, 1.5, 0, 0}, {KeyLeftBit, 1.5, 1, -1},
      {KeyRightBit, 1.5, 0, 3},  {KeyLeftBit, -1.5, 1, -3}, {KeyRightBit, 0, 0, 3},
  };
  Start(FlatStage());
  for (const Case &c : cases) {
    RunTraceFrame(0);   // the keys of the case before are let go
    // Placed by hand: every case steps from x 300 at full speed on a frame of
    // the parity it names, with the drift written below; the flat stage has
    // no slippery floor to walk onto.
    PlacePlayer(300, StandingY, MoveModeGround);
    PlayerRecord.WalkSteps = 5;   // already at full speed
    PlayerRecord.Facing = c.Keys == KeyRightBit ? 1 : 0;
    PlayerRecord.IceDrift = c.Drift;
    StageFrameCounter = c.Parity == 0 ? 1 : 2;   // +1 at the frame's start
    TraceFrame f = RunTraceFrame(c.Keys);
    EXPECT_EQ(f.X - 300, c.Step) << "keys " << c.Keys << " drift " << c.Drift << " parity " << c.Parity;
  }
}

// ---- lifts -----------------------------------------------------------------

// A lift rising 3 and moving 2 a frame carries a falling player: after the
// gravity step (speed 0.65, no whole pixel) the vertical carry steps him up
// 3 and the push moves him 2 to the right. The fall speed is capped at 18
// less the lift's vertical speed.
TEST_F(MovementEdgeTest, ALiftCarriesAnAirbornePlayerAndLowersTheFallCap) {
  Start(FlatStage());
  // Placed by hand, with the lift's speeds: the stage has no lift, and the
  // carry is watched on a player falling at rest at y 150.
  PlacePlayer(200, 150, MoveModeFalling);
  PlayerRecord.LiftSpeedX = 2;
  PlayerRecord.LiftSpeedY = -3;
  TraceFrame f = RunTraceFrame(0);
  EXPECT_EQ(f.X, 202);
  EXPECT_EQ(f.Y, 147);
  EXPECT_EQ(f.SpeedY, 0.65);

  // Cap: 13.9 + 0.65 = 14.55 is more than 18 - 4 = 14. Placed by hand at a
  // fall speed of 13.9, which no fall from rest reaches exactly.
  PlacePlayer(200, 100, MoveModeFalling);
  PlayerRecord.SpeedY = 13.9;
  PlayerRecord.LiftSpeedX = 0;
  PlayerRecord.LiftSpeedY = 4;
  f = RunTraceFrame(0);
  EXPECT_EQ(f.SpeedY, 14);
}

// The push tests the box widened by 2 on the right: at x 415 a push of 2
// would reach 415 + 2 + 64 = 481, into the wall at 480, so it fails and stops
// the lift speeds; the back-off by one pixel (416 + 64 = 480) passes and the
// player moves 1.
TEST_F(MovementEdgeTest, APushIntoAWallBacksOffAPixelAndStopsTheLift) {
  Start(StageWithWall(15));
  // Placed by hand, with the lift's speed: the stage has no lift to carry
  // him 1 px short of the wall.
  PlacePlayer(415, 150, MoveModeFalling);
  PlayerRecord.LiftSpeedX = 2;
  TraceFrame f = RunTraceFrame(0);
  EXPECT_EQ(f.X, 416);
  EXPECT_EQ(PlayerRecord.LiftSpeedX, 0);
  EXPECT_EQ(PlayerRecord.LiftSpeedY, 0);
}

// ---- head bump ---------------------------------------------------------------

// A ceiling in row 9 (its underside at y 320) over a player standing at
// 289 (head at 339): 19 pixels of room.
// Frame 1, the jump: speed -12, the whole move is free: Y 277.
// Frame 2, Jump held: speed -11.35, target (int)(-11 + 277) = 266 is
// blocked; the tries back off quietly until 270 (head at 320) passes.
// Frame 3: speed -10.7, target 260; the tries up to 268 are more than a
// pixel away and fail quietly; 269 is the one-pixel try: the rise stops
// (speed 0) and the jump becomes a fall, and the player stays at 270.
TEST_F(MovementEdgeTest, TheHeadBumpStopsTheRiseOnlyAtTheOnePixelTry) {
  StageDescription stage = FlatStage();
  for (int c = 0; c < 40; c++) SetCell(stage, 9, c, '#');
  Start(stage);
  // Placed by hand: under a ceiling that spans the stage, which the ready
  // drop lands on top of and no walk gets under.
  PlacePlayer(200, StandingY, MoveModeGround);
  RunTraceFrame(0);
  std::vector<TraceFrame> frames = RunTraceHeld(KeyJumpBit, 4);
  const double ys[4] = {277, 270, 270, 270};
  const double speeds[3] = {-12, -12 + 0.65, 0};
  const int modes[4] = {MoveModeJumping, MoveModeJumping, MoveModeFalling, MoveModeFalling};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(frames[i].Y, ys[i]) << "frame " << i + 1;
    EXPECT_EQ(frames[i].MoveMode, modes[i]) << "frame " << i + 1;
    if (i < 3) {
      EXPECT_EQ(frames[i].SpeedY, speeds[i]) << "frame " << i + 1;
    }
  }
  EXPECT_EQ(frames[3].SpeedY, 0.65);
}

// ---- slides ----------------------------------------------------------------

// Frame k of a slide counts the slide timer to k - 1; at 21 the slide ends.
// Down + Jump again once the timer is above 21 - 3 (frame 20, timer 19)
// chains a new slide from timer 0: it ends at timer 21 on frame 41. A press
// one frame earlier (timer 18) does not chain, and with Down held it is no
// jump either: that slide ends on frame 22.
TEST_F(MovementEdgeTest, DownAndJumpNearTheSlidesEndChainsANewSlide) {
  struct Case {
    int PressFrame, EndFrame;
  };
  for (const Case &c : {Case{20, 41}, Case{19, 22}}) {
    Start(FlatStage(60));
    ASSERT_TRUE(WalkPlayerTo(100, 1));
    RunTraceFrame(0);
    std::vector<unsigned> keys(45, KeyDownBit);
    keys[0] |= KeyJumpBit;
    keys[c.PressFrame - 1] |= KeyJumpBit;
    std::vector<TraceFrame> frames = RunTrace(keys);
    for (int k = 1; k < c.EndFrame; k++)
      ASSERT_EQ(frames[k - 1].MoveMode, MoveModeSliding) << "press " << c.PressFrame << " frame " << k;
    EXPECT_EQ(frames[c.EndFrame - 1].MoveMode, MoveModeGround) << "press " << c.PressFrame;
    StopTraceStage();
  }
}

// ---- the pit edge beyond the view -------------------------------------------

// An edge cell (5) under a pit (22) reads 2022 only while the player's box
// top is on screen (BoxTop + Y + Camera.Y <= 480), and a box beyond the view
// is tested at the view's edge instead (clipped to the top edge, or the
// strip at the bottom). The landing rule that kills on 2022 beyond the view
// (upright Y + Camera.Y > 480, upside down Y + 96 + Camera.Y < 0) therefore
// never meets a 2022; beyond the view the edge kills through its own code 5.
// Inside the view a landing on 2022 is a plain landing. Here the player is
// upside down (box rows 1 to 46) under an edge in row 3 with the pit in row
// 2, columns 20 to 30, away from the drop-in; at Y 127 the try at 126
// overlaps the edge by one pixel (the hazard pass skips 4 pixels at each
// end): 2022 within one pixel, a landing; 127 + 96 >= 0, nobody dies.
TEST_F(MovementEdgeTest, LandingOnAPitEdgeInsideTheViewIsAPlainLanding) {
  StageDescription stage = FlatStage();
  for (int col = 20; col < 31; col++) {
    SetCell(stage, 2, col, 'P');
    SetCell(stage, 3, col, 'B');
  }
  Start(stage);
  // Placed by hand: the landing step is called directly below, no frame runs,
  // upside down at y 127 under the edge.
  PlacePlayer(700, 78, MoveModeFalling);
  SetPlayerUpsideDown(1, 1);   // Y + 49, box 1 to 46
  ASSERT_EQ(PlayerRecord.BoxTop, 1);
  PlayerRecord.Y = 127;
  PlayerRecord.SpeedY = -6;
  PlayerRecord.MoveMode = MoveModeFalling;
  PlayerRecord.MoveDirection = MoveDirectionFeet;
  Camera.Y = 0;
  ASSERT_EQ(ClassifyMapContact(-1, 700, 126, PlayerRecord.BoxLeft, PlayerRecord.BoxRight, PlayerRecord.BoxTop,
                               PlayerRecord.BoxBottom, 0, 0),
            2022);
  EXPECT_EQ(MovePlayerDown(0, 700, 126), 0);
  EXPECT_EQ(PlayerRecord.Life, 28);
  EXPECT_EQ(PlayerRecord.MoveMode, MoveModeGround);
  EXPECT_EQ(PlayerRecord.SpeedY, -1);
  EXPECT_EQ(PlayerRecord.Y, 127);
  // Scrolled down so that the player is above the view, the box is tested at
  // the view's top edge: no 2022, the try simply moves.
  PlayerRecord.MoveMode = MoveModeFalling;
  Camera.Y = -512;
  EXPECT_EQ(ClassifyMapContact(-1, 700, 126, PlayerRecord.BoxLeft, PlayerRecord.BoxRight, PlayerRecord.BoxTop,
                               PlayerRecord.BoxBottom, 0, 0),
            0);
}

// ---- the chip under the box centre ----------------------------------------------

// Standing at x 200 the box is 234 to 261 by 339 to 383; its centre cell is
// row (339 + 22) / 32 = 11, column (200 + 34 + 13) / 32 = 7. A solid cell in
// the box (row 10, column 8) makes the box's contact 1, so only the centre
// test finds the chip: death (2, or 102 beside a camera stop) kills, damage
// (21, 121) costs 6. A chip in the box but not at its centre does nothing.
TEST_F(MovementEdgeTest, TheStandingCheckLooksAtTheCellUnderTheBoxCentre) {
  struct Case {
    int Row, Column, Value;
    int Life, HurtFlag;
  };
  const Case cases[] = {
      {11, 7, 2, 0, 0}, {11, 7, 102, 0, 0}, {11, 7, 21, 22, 1}, {11, 7, 121, 22, 1},
      {11, 8, 2, 28, 0},   // in the box, not under its centre
  };
  for (const Case &c : cases) {
    StageDescription stage = FlatStage();
    SetCell(stage, 10, 8, '#');
    stage.Attributes.push_back({c.Row, c.Column, c.Value});
    Start(stage);
    // Placed by hand: the block in row 10 stops a walk short of x 200, and
    // the chip must first be under the box centre on the frame watched.
    PlacePlayer(200, StandingY, MoveModeGround);
    PlayerRecord.Facing = 1;
    RunTraceFrame(0);
    EXPECT_EQ(PlayerRecord.Life, c.Life) << c.Value << " at column " << c.Column;
    EXPECT_EQ(PlayerRecord.HurtFlag > 0 ? 1 : 0, c.HurtFlag) << c.Value << " at column " << c.Column;
    StopTraceStage();
  }
}

}  // namespace
