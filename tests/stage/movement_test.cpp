// Player movement and collision: falls, walls, death and damage cells, doors,
// water and the direct primitives.
#include <gtest/gtest.h>

#include <vector>

#include "frame/character_mode.h"
#include "shots/effect.h"
#include "stage/movement.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "support/trace.h"


namespace {

class MovementTest : public ::testing::Test {
 protected:
  void TearDown() override {
    CharacterMode = 0;
    StopTraceStage();
  }
  void Start(const StageDescription &stage) { ASSERT_GT(StartTraceStage(stage), 0); }
};

// A stage with a wall of the given attribute in column 15 (x 480 to 511),
// clear of the player's drop-in at x 272.
enum : int { WallX = 480 };
StageDescription WallStage(char wall) {
  StageDescription stage = FlatStage();
  for (int r = 0; r < 12; r++) SetCell(stage, r, 15, wall);
  return stage;
}

// Runs frames until the player has died (Life 0 seen after a frame).
bool DiesWithin(int frames, unsigned keys) {
  for (int i = 0; i < frames; i++) {
    RunTraceFrame(keys);
    if (PlayerRecord.Life <= 0) return true;
  }
  return false;
}

TEST_F(MovementTest, FallingGainsPointSixFiveAFrameUpToEighteenAndLands) {
  Start(FlatStage());
  PlacePlayer(200, 0, MoveModeFalling);
  std::vector<TraceFrame> frames = RunTraceHeld(0, 34);
  for (int i = 0; i < 27; i++) EXPECT_NEAR(frames[i].SpeedY, 0.65 * (i + 1), 1e-9) << "frame " << i;
  EXPECT_EQ(frames[27].SpeedY, 18);
  EXPECT_EQ(frames[28].SpeedY, 18);
  // Each frame moves by the truncated speed (position truncated too).
  EXPECT_EQ(frames[1].Y, 1);
  EXPECT_EQ(frames[4].Y, 7);
  // It lands on the floor (row 12, y 384): feet flush, walking mode, speed 1.
  const TraceFrame &last = frames.back();
  EXPECT_EQ(last.Y, StandingY);
  EXPECT_EQ(last.MoveMode, MoveModeGround);
  EXPECT_EQ(last.SpeedY, 1);
  EXPECT_EQ(PlayerRecord.JustLanded, 0);  // counted back to 0 by the ambience
}

TEST_F(MovementTest, WalkingOffALedgeStartsAFall) {
  StageDescription stage = FlatStage();
  for (int c = 12; c < 40; c++) SetCell(stage, 12, c, '.');  // the floor ends at x 384
  Start(stage);
  PlacePlayer(384 - 34 - 2, StandingY, MoveModeGround);
  PlayerRecord.WalkSteps = 5;
  TraceFrame f = RunTraceFrame(KeyRightBit);
  EXPECT_EQ(f.MoveMode, MoveModeFalling);
  EXPECT_EQ(f.SpeedY, 0);
  EXPECT_EQ(f.Y, StandingY + 1);
  EXPECT_NEAR(RunTraceFrame(KeyRightBit).SpeedY, 0.65, 1e-9);
}

TEST_F(MovementTest, WalkingIntoAWallStopsFlushAndZeroesTheSpeed) {
  Start(WallStage('#'));
  PlacePlayer(WallX - 62 - 7, StandingY, MoveModeGround);
  PlayerRecord.WalkSteps = 5;  // already at full speed
  std::vector<TraceFrame> frames = RunTraceHeld(KeyRightBit, 4);
  EXPECT_EQ(frames[0].X, WallX - 62 - 4);
  EXPECT_EQ(frames[1].X, WallX - 62 - 1);
  EXPECT_EQ(frames[2].X, WallX - 62);  // 3 fails, 2 fails, 1 succeeds: flush
  EXPECT_EQ(frames[2].SpeedX, 3);    // the failed tries were further than a pixel
  EXPECT_EQ(frames[3].X, WallX - 62);
  EXPECT_EQ(frames[3].SpeedX, 0);    // the try next to the wall stops the speed
}

TEST_F(MovementTest, ADeathCellMetSidewaysKillsOnlyAtTheOnePixelTry) {
  Start(WallStage('X'));
  // One pixel short of flush: the tries at 3 and 2 pixels meet the cell
  // quietly and the try at 1 pixel moves the player flush.
  PlacePlayer(WallX - 62 - 1, StandingY, MoveModeGround);
  PlayerRecord.WalkSteps = 5;
  TraceFrame near = RunTraceFrame(KeyRightBit);
  EXPECT_EQ(near.X, WallX - 62);
  EXPECT_EQ(PlayerRecord.Life, 28);
  RunTraceFrame(KeyRightBit);
  EXPECT_EQ(PlayerRecord.Life, 0);
}

TEST_F(MovementTest, AnInvinciblePlayerIsNotKilledByADeathCell) {
  Start(WallStage('X'));
  PlacePlayer(WallX - 62 - 1, StandingY, MoveModeGround);
  PlayerRecord.WalkSteps = 5;
  PlayerRecord.Invincible = 1;
  RunTraceHeld(KeyRightBit, 3);
  EXPECT_EQ(PlayerRecord.Life, 28);
}

TEST_F(MovementTest, ADamageCellCostsSixLifeAndStartsTheHurtState) {
  Start(WallStage('^'));
  PlacePlayer(WallX - 62, StandingY, MoveModeGround);
  PlayerRecord.WalkSteps = 5;
  TraceFrame hit = RunTraceFrame(KeyRightBit);
  EXPECT_EQ(PlayerRecord.Life, 22);
  EXPECT_EQ(PlayerRecord.HurtFlag, 1);
  EXPECT_EQ(hit.SpeedX, 0);
  // The next frame starts the knock-back away from the cell; no second hit.
  TraceFrame back = RunTraceFrame(KeyRightBit);
  EXPECT_EQ(back.X, hit.X - 1);
  RunTraceHeld(KeyRightBit, 20);
  EXPECT_EQ(PlayerRecord.Life, 22);
}

TEST_F(MovementTest, LandingOnSpikesKills) {
  StageDescription stage = FlatStage();
  for (int c = 0; c < 40; c++) SetCell(stage, 12, c, 'X');
  Start(stage);
  PlacePlayer(200, 200, MoveModeFalling);
  EXPECT_TRUE(DiesWithin(40, 0));
}

TEST_F(MovementTest, FallingBelowTheViewOntoAnEdgeKills) {
  StageDescription stage = FlatStage();
  for (int c = 4; c < 12; c++) {
    for (int r = 12; r < 15; r++) SetCell(stage, r, c, '.');
    SetCell(stage, 15, c, 'B');  // the edge under the view's bottom row
  }
  Start(stage);
  PlacePlayer(200, 200, MoveModeFalling);
  bool died = false;
  for (int i = 0; i < 40 && !died; i++) {
    RunTraceFrame(0);
    died = PlayerRecord.Life <= 0;
    ASSERT_NE(PlayerRecord.PlayState, 10) << "a fall onto an edge is no screen scroll";
  }
  EXPECT_TRUE(died);
}

TEST_F(MovementTest, MovingRightIntoADoorStartsTheDoorAtOnceAndLeftDoesNot) {
  Start(WallStage('D'));
  PlacePlayer(WallX - 62 - 1, StandingY, MoveModeGround);
  PlayerRecord.WalkSteps = 5;
  TraceFrame door = RunTraceFrame(KeyRightBit);
  EXPECT_EQ(door.PlayState, 11);
  EXPECT_EQ(door.X, WallX - 62 + 2);  // the door cell is passable

  Start(WallStage('D'));
  PlacePlayer(WallX + 32 - 34 + 1, StandingY, MoveModeGround);
  PlayerRecord.Facing = 0;
  PlayerRecord.WalkSteps = 5;
  TraceFrame left = RunTraceFrame(KeyLeftBit);
  EXPECT_EQ(left.PlayState, 0);
  EXPECT_EQ(left.X, WallX + 32 - 34);  // stopped flush against the door from the left side
}

int CountEffects(int kind) {
  int n = 0;
  for (int i = 0; i < EffectTableSize; i++) n += EffectTable[i].Kind == kind;
  return n;
}

TEST_F(MovementTest, EnteringWaterCapsTheFallAtTenSplashesAndFallsAtPointTwoThree) {
  StageDescription stage = FlatStage();
  for (int r = 6; r < 12; r++) stage.Rows[r] = std::string(40, 'W');
  Start(stage);
  PlacePlayer(200, 0, MoveModeFalling);
  int splashBefore = CountEffects(35);
  TraceFrame f{};
  int frames = 0;
  while (PlayerRecord.CurrentGravity == PlayerRecord.Gravity && frames < 40) {
    f = RunTraceFrame(0);
    frames++;
  }
  ASSERT_EQ(PlayerRecord.CurrentGravity, 0.23);
  EXPECT_EQ(f.SpeedY, 10);
  EXPECT_EQ(CountEffects(35), splashBefore + 50);
  TraceFrame next = RunTraceFrame(0);
  EXPECT_NEAR(next.SpeedY, 10.23, 1e-9);
}

TEST_F(MovementTest, DamageDependsOnTheCharacterAndIsRefusedWhileHurtOrInvincible) {
  struct Case {
    int Mode, Amount, Expected;
  };
  const Case cases[] = {{0, 4, 4}, {1, 4, 6}, {2, 4, 5}, {1, 10, 8}, {1, 26, 28}, {1, 6, 8}};
  for (const Case &c : cases) {
    CharacterMode = c.Mode;
    PlayerRecord.HurtFlag = 0;
    PlayerRecord.Invincible = 0;
    PlayerRecord.Life = 28;
    EXPECT_EQ(DamagePlayer(c.Amount), c.Expected) << "mode " << c.Mode << " amount " << c.Amount;
    EXPECT_EQ(PlayerRecord.Life, 28 - c.Expected);
    EXPECT_EQ(PlayerRecord.HurtFlag, 1);
    EXPECT_EQ(DamagePlayer(c.Amount), -1);
    EXPECT_EQ(PlayerRecord.Life, 28 - c.Expected);
  }
  CharacterMode = 0;
  PlayerRecord.HurtFlag = 0;
  PlayerRecord.Invincible = 1;
  PlayerRecord.Life = 28;
  EXPECT_EQ(DamagePlayer(4), -1);
  EXPECT_EQ(PlayerRecord.Life, 28);
  PlayerRecord.Invincible = 0;
}

TEST_F(MovementTest, TurningUpsideDownTwiceMovesThePlayerOnce) {
  Start(FlatStage());
  PlacePlayer(200, 100, MoveModeFalling);
  SetPlayerUpsideDown(1, 1);
  SetPlayerUpsideDown(1, 1);
  EXPECT_EQ(PlayerRecord.Y, 149);
  EXPECT_EQ(PlayerRecord.BoxTop, 1);
  EXPECT_EQ(PlayerRecord.BoxBottom, 46);
  TogglePlayerUpsideDown();
  EXPECT_EQ(PlayerRecord.Y, 100);
  EXPECT_EQ(PlayerRecord.BoxTop, 50);
  EXPECT_EQ(PlayerRecord.BoxBottom, 95);
  EXPECT_EQ(PlayerRecord.UpsideDown, 0);
}

TEST_F(MovementTest, TheMapClampKeepsPlayerAndCameraInsideTheMap) {
  Start(FlatStage());
  PlayerRecord.X = -5;
  PlayerRecord.Y = 5000;
  Camera.X = 12;
  Camera.Y = 20;
  ClampPlayerToMap();
  EXPECT_EQ(PlayerRecord.X, 0);
  EXPECT_EQ(PlayerRecord.Y, 16 * 32);
  EXPECT_EQ(Camera.X, 0);
  EXPECT_EQ(Camera.Y, 20 - 512);  // one screen at a time
  Camera.X = -5000;
  ClampPlayerToMap();
  EXPECT_EQ(Camera.X, -40 * 32);
}

TEST_F(MovementTest, PushesStopAtWallsAndAreRefusedDuringTheKnockBack) {
  Start(WallStage('#'));
  PlacePlayer(WallX - 62 - 10, StandingY, MoveModeGround);
  PushPlayerHorizontally(6, 0, 0, 0);
  EXPECT_EQ(PlayerRecord.X, WallX - 62 - 4);
  // The probe box is two pixels wider on the pushed side: the push stops
  // two pixels short of the wall.
  PushPlayerHorizontally(6, 0, 0, 0);
  EXPECT_EQ(PlayerRecord.X, WallX - 62 - 2);
  PlayerRecord.HurtFlag = 10;
  PushPlayerHorizontally(-6, 0, 0, 0);
  EXPECT_EQ(PlayerRecord.X, WallX - 62 - 2);
  PushPlayerHorizontally(-6, 0, 0, 1);  // a forced push goes through
  EXPECT_EQ(PlayerRecord.X, WallX - 62 - 8);
  PlayerRecord.HurtFlag = 0;
}

}  // namespace
