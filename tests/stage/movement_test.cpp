// Player movement and collision: falls, walls, death and damage cells, doors,
// water and the direct primitives.
#include <gtest/gtest.h>

#include <vector>

#include "enemy/enemy_slot.h"
#include "frame/character_mode.h"
#include "frame/input.h"
#include "shots/effect.h"
#include "stage/stage_globals.h"
#include "stage/movement.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"
#include "support/trace.h"
#include "support/walk.h"
#include "support/play_tables.h"


namespace {

class MovementTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SwitchCharacterMode(0, CharacterMode);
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
  // Placed by hand: a fall from rest at y 0, the start the sums below are
  // worked from; the ready drop falls at its own fixed speed.
  PlacePlayer(200, 0, MoveModeFalling);
  std::vector<TraceFrame> frames = RunTraceHeld(0, 34);
  double falling = 0;
  for (int i = 0; i < 27; i++) {
    falling += 0.65;  // one addition a frame, in order
    EXPECT_EQ(frames[i].SpeedY, falling) << "frame " << i;
  }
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
  ASSERT_TRUE(WalkPlayerTo(384 - 34 - 2, 1));
  PlayerRecord.WalkSteps = 5;
  TraceFrame f = RunTraceFrame(KeyRightBit);
  EXPECT_EQ(f.MoveMode, MoveModeFalling);
  EXPECT_EQ(f.SpeedY, 0);
  EXPECT_EQ(f.Y, StandingY + 1);
  EXPECT_EQ(RunTraceFrame(KeyRightBit).SpeedY, 0.65);
}

TEST_F(MovementTest, WalkingIntoAWallStopsFlushAndZeroesTheSpeed) {
  Start(WallStage('#'));
  ASSERT_TRUE(WalkPlayerTo(WallX - 62 - 7, 1));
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
  ASSERT_TRUE(WalkPlayerTo(WallX - 62 - 1, 1));
  PlayerRecord.WalkSteps = 5;
  TraceFrame near = RunTraceFrame(KeyRightBit);
  EXPECT_EQ(near.X, WallX - 62);
  EXPECT_EQ(PlayerRecord.Life, 28);
  RunTraceFrame(KeyRightBit);
  EXPECT_EQ(PlayerRecord.Life, 0);
}

TEST_F(MovementTest, AnInvinciblePlayerIsNotKilledByADeathCell) {
  Start(WallStage('X'));
  ASSERT_TRUE(WalkPlayerTo(WallX - 62 - 1, 1));
  PlayerRecord.WalkSteps = 5;
  // Invincible by hand: play makes him invincible only after a hit, whose
  // knock-back would move him off the pixel the walk into the cell starts from.
  PlayerRecord.Invincible = 1;
  RunTraceHeld(KeyRightBit, 3);
  EXPECT_EQ(PlayerRecord.Life, 28);
}

TEST_F(MovementTest, ADamageCellCostsSixLifeAndStartsTheHurtState) {
  Start(WallStage('^'));
  ASSERT_TRUE(WalkPlayerTo(WallX - 62, 1));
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
  // Placed by hand: falling from mid-air onto the floor of spikes; the ready
  // drop's own landing on them is not the landing this test watches.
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
  // Placed by hand: the fall is watched from mid-air at y 200 over the
  // pit's middle, a start no walk off the pit's edge gives.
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
  ASSERT_TRUE(WalkPlayerTo(WallX - 62 - 1, 1));
  PlayerRecord.WalkSteps = 5;
  TraceFrame door = RunTraceFrame(KeyRightBit);
  EXPECT_EQ(door.PlayState, 11);
  EXPECT_EQ(door.X, WallX - 62 + 2);  // the door cell is passable

  Start(WallStage('D'));
  // Placed by hand: beyond the door, which a walk from the drop-in can only
  // pass through the door's own sequence.
  PlacePlayer(WallX + 32 - 34 + 1, StandingY, MoveModeGround);
  PlayerRecord.Facing = 0;
  PlayerRecord.WalkSteps = 5;
  TraceFrame left = RunTraceFrame(KeyLeftBit);
  EXPECT_EQ(left.PlayState, 0);
  EXPECT_EQ(left.X, WallX + 32 - 34);  // stopped flush against the door from the left side
}

TEST_F(MovementTest, EnteringWaterCapsTheFallAtTenSplashesAndFallsAtPointTwoThree) {
  StageDescription stage = FlatStage();
  for (int r = 6; r < 12; r++) stage.Rows[r] = std::string(40, 'W');
  Start(stage);
  // Placed by hand, with the land gravity: above the water, which fills the
  // view's width down to the floor the ready drop ended on.
  PlacePlayer(200, 0, MoveModeFalling);
  PlayerRecord.CurrentGravity = PlayerRecord.Gravity;  // the ready drop ended in the water
  int splashBefore = CountEffectSlots(35);
  TraceFrame f{};
  int frames = 0;
  while (PlayerRecord.CurrentGravity == PlayerRecord.Gravity && frames < 40) {
    f = RunTraceFrame(0);
    frames++;
  }
  ASSERT_EQ(PlayerRecord.CurrentGravity, 0.23);
  EXPECT_EQ(f.SpeedY, 10);
  EXPECT_EQ(CountEffectSlots(35), splashBefore + 50);
  TraceFrame next = RunTraceFrame(0);
  EXPECT_EQ(next.SpeedY, 10 + 0.23);
}

TEST_F(MovementTest, DamageDependsOnTheCharacterAndIsRefusedWhileHurtOrInvincible) {
  struct Case {
    int Mode, Amount, Expected;
  };
  const Case cases[] = {{0, 4, 4}, {1, 4, 6}, {2, 4, 5}, {1, 10, 8}, {1, 26, 28}, {1, 6, 8}};
  for (const Case &c : cases) {
    SwitchCharacterMode(c.Mode, CharacterMode);
    PlayerRecord.HurtFlag = 0;
    PlayerRecord.Invincible = 0;
    // Life by hand: the damage call is made on its own for each row; no frame of play runs between.
    PlayerRecord.Life = 28;
    EXPECT_EQ(DamagePlayer(c.Amount), c.Expected) << "mode " << c.Mode << " amount " << c.Amount;
    EXPECT_EQ(PlayerRecord.Life, 28 - c.Expected);
    EXPECT_EQ(PlayerRecord.HurtFlag, 1);
    EXPECT_EQ(DamagePlayer(c.Amount), -1);
    EXPECT_EQ(PlayerRecord.Life, 28 - c.Expected);
  }
  SwitchCharacterMode(0, CharacterMode);
  PlayerRecord.HurtFlag = 0;
  PlayerRecord.Invincible = 1;  // by hand: the damage call is made on its own
  // Life by hand: the damage call is made on its own; no frame of play runs here.
  PlayerRecord.Life = 28;
  EXPECT_EQ(DamagePlayer(4), -1);
  EXPECT_EQ(PlayerRecord.Life, 28);
  PlayerRecord.Invincible = 0;
}

TEST_F(MovementTest, TurningUpsideDownTwiceMovesThePlayerOnce) {
  Start(FlatStage());
  // Placed by hand: the turn is called directly, no frame runs.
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
  // Placed by hand outside the map: the clamp is called directly on a place
  // that play never leaves him at.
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
  // Placed by hand: the pushes are called directly, no frame runs.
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

// A ladder top (contact 4) under the feet: it carries feet that are above it,
// also with water on both foot pixels, and lets feet inside it pass.
TEST_F(MovementTest, ALadderTopCarriesFeetAboveItAndLetsFeetInsideItPass) {
  struct Case {
    const char *Name;
    int X;     // the box spans X + 34 to X + 61
    double Y;  // feet at Y + 95
    int Result;
    double NewY;
    int Mode;
  };
  // Ladders in columns 9 (x 288 to 319) and 14 (x 448 to 479), water above
  // the second one's top.
  const Case cases[] = {
      {"feet above, air", 256, StandingY, 0, StandingY, MoveModeGround},
      {"feet above, water", 416, StandingY, 0, StandingY, MoveModeGround},
      {"feet inside", 256, StandingY + 6, 1, StandingY + 7, MoveModeFalling},
  };
  StageDescription stage = FlatStage();
  for (int column : {9, 14}) {
    SetCell(stage, 12, column, 'T');
    for (int r = 13; r < 16; r++) SetCell(stage, r, column, 'H');
  }
  SetCell(stage, 11, 14, 'W');
  Start(stage);
  for (const Case &c : cases) {
    // Placed by hand: the downward step is called directly, no frame runs.
    PlacePlayer(c.X, c.Y, MoveModeFalling);
    PlayerRecord.SpeedY = 1;
    PlayerRecord.MoveDirection = MoveDirectionFeet;
    EXPECT_EQ(MovePlayerDown(0, c.X, (int)c.Y + 1), c.Result) << c.Name;
    PlayerRecord.MoveDirection = MoveDirectionNone;
    EXPECT_EQ(PlayerRecord.Y, c.NewY) << c.Name;
    EXPECT_EQ(PlayerRecord.MoveMode, c.Mode) << c.Name;
  }
}

// In water the player leaves it only when both the head row and the feet row
// are in air; one of them in air keeps the water gravity.
TEST_F(MovementTest, LeavingWaterNeedsBothTheHeadAndTheFeetInAir) {
  struct Case {
    const char *Name;
    double Y;  // water rows 2 to 5 (y 64 to 191); head row Y + 50, feet row Y + 94
    double Gravity;
  };
  const Case cases[] = {
      {"head in air, feet in water", 0, 0.23},
      {"head in water, feet in air", 120, 0.23},
      {"both in air", 200, 0.65},
  };
  StageDescription stage = FlatStage();
  for (int r = 2; r < 6; r++) stage.Rows[r] = std::string(40, 'W');
  Start(stage);
  for (const Case &c : cases) {
    // Placed by hand: the water check is called directly, no frame runs.
    PlacePlayer(200, c.Y, MoveModeFalling);
    PlayerRecord.CurrentGravity = PlayerRecord.WaterGravity;
    auto liveSplashes = [] {
      int n = 0;
      for (int i = 0; i < EffectTableSize; i++) n += EffectTable[i].FreeFlag == 0 && EffectTable[i].Kind == 35;
      return n;
    };
    int splashes = liveSplashes();
    CheckPlayerWater();
    bool left = PlayerRecord.CurrentGravity == PlayerRecord.Gravity;
    EXPECT_EQ(left ? 0.65 : 0.23, c.Gravity) << c.Name;
    EXPECT_EQ(liveSplashes(), splashes + (left ? 50 : 0)) << c.Name;
  }
}

// Upside down the player falls upwards, through the moves towards the feet,
// and lands with the box top flush under the ceiling.
TEST_F(MovementTest, UpsideDownThePlayerFallsUpAndLandsUnderTheCeiling) {
  StageDescription stage = FlatStage();
  for (int r = 0; r < 3; r++) stage.Rows[r] = std::string(40, '#');  // the ceiling ends at y 96
  Start(stage);
  // Placed by hand: in mid-air at rest when turned upside down (the turn is
  // called directly), so the fall up to the ceiling is watched from rest.
  PlacePlayer(200, 200, MoveModeFalling);
  SetPlayerUpsideDown(1, 1);
  TraceFrame f{};
  for (int i = 0; i < 40 && PlayerRecord.MoveMode != MoveModeGround; i++) {
    f = RunTraceFrame(0);
    ASSERT_LE(f.SpeedY, 0) << "frame " << i;
  }
  EXPECT_EQ(f.MoveMode, MoveModeGround);
  EXPECT_EQ(f.Y + PlayerRecord.BoxTop, 96);
  EXPECT_EQ(f.SpeedY, -1);
  EXPECT_EQ(RunTraceFrame(0).Y, f.Y);  // it stays there
}

// With vertical following the view moves with a falling player once the box
// centre passes screen y 314 (336 - 22), keeping it where it was, until a
// surface cell (attribute 5) comes up just below the view; then the camera
// snaps to the grid and stays.
TEST_F(MovementTest, VerticalFollowingMovesTheViewUntilASurfaceCellBelowTheView) {
  StageDescription stage = FlatStage();
  stage.Rows.resize(40, std::string(40, '.'));
  for (int r = 12; r < 40; r++) stage.Rows[r] = std::string(40, '.');
  for (int r = 36; r < 40; r++) stage.Rows[r] = std::string(40, '#');
  SetCell(stage, 30, 9, 'B');  // under screen x 304 to 335
  Start(stage);
  // Placed by hand: the fall is watched from rest near the top of the view;
  // the ready drop has already fallen to the floor 24 rows below.
  PlacePlayer(200, 100, MoveModeFalling);
  PlayerRecord.VerticalFollowFlag = 1;
  std::vector<TraceFrame> frames;
  for (int i = 0; i < 60 && PlayerRecord.PlayState == 0; i++) frames.push_back(RunTraceFrame(0));
  PlayerRecord.VerticalFollowFlag = 0;
  auto centre = [](const TraceFrame &f) { return (int)(f.Y + 50 + 22) + f.CameraY; };
  int followed = 0, held = 0, stopY = 0;
  for (size_t i = 1; i < frames.size(); i++) {
    const TraceFrame &f = frames[i];
    if (f.CameraY == frames[i - 1].CameraY) {
      EXPECT_TRUE(followed == 0 || stopY != 0) << "the view stopped early at frame " << i;
      continue;
    }
    if (followed == 0) {
      held = centre(frames[i - 1]);
      EXPECT_LE(held, 314);
      EXPECT_GT(centre(frames[i - 1]) + (f.Y - frames[i - 1].Y), 314);
    }
    if (centre(f) == held) {
      followed++;
    } else {
      stopY = f.CameraY;  // the frame of the snap
    }
  }
  EXPECT_GT(followed, 10);
  ASSERT_NE(stopY, 0);
  EXPECT_EQ((stopY + 16) % 32, 0);
  EXPECT_LT(-stopY + 480, 30 * 32 + 32);  // the surface row is at the view's bottom edge
  EXPECT_GT(-stopY + 480, 30 * 32);
  EXPECT_EQ(frames.back().CameraY, stopY);
  EXPECT_EQ(frames.back().PlayState, 10);  // the player falls on out of the view
}

// The second character clings to a wall met while falling with Left or Right
// held, except in the boss entrances and the final rooms, and never to a
// solid stop.
TEST_F(MovementTest, TheSecondCharacterClingsToWallsOutsideTheBossRooms) {
  StageDescription stage = WallStage('#');
  for (int r = 0; r < 12; r++) SetCell(stage, r, 5, '|');  // a solid stop at x 160 to 191
  Start(stage);
  struct Case {
    const char *Name;
    int Phase, Stage, RushRoom, BossType;
    double SpeedY;
    int Mode, Left, X, Dx;
    int Allowed;  // the room lets the character cling and kick off walls
    int Clings;
  };
  const int nearWall = WallX - 62, nearStop = 192 - 34;
  const Case cases[] = {
      {"falling at a wall", 0, 1, 0, 0, 2, MoveModeFalling, 2, nearWall, 1, 1, 1},
      {"jumping but falling", 0, 1, 0, 0, 2, MoveModeJumping, 2, nearWall, 1, 1, 1},
      {"rising", 0, 1, 0, 0, -2, MoveModeJumping, 2, nearWall, 1, 1, 0},
      {"on the ground", 0, 1, 0, 0, 2, MoveModeGround, 2, nearWall, 1, 1, 0},
      {"no direction held", 0, 1, 0, 0, 2, MoveModeFalling, 0, nearWall, 1, 1, 0},
      {"a solid stop", 0, 1, 0, 0, 2, MoveModeFalling, 2, nearStop, -1, 1, 0},
      {"boss entrance", 10, 1, 0, 0, 2, MoveModeFalling, 2, nearWall, 1, 0, 0},
      {"phase 260 in stage 8", 260, 8, 0, 0, 2, MoveModeFalling, 2, nearWall, 1, 1, 1},
      {"phase 260 in stage 3", 260, 3, 0, 0, 2, MoveModeFalling, 2, nearWall, 1, 0, 0},
      {"final stage, boss phase", 98, 11, 0, 0, 2, MoveModeFalling, 2, nearWall, 1, 0, 0},
      {"boss-rush room", 98, 11, 1, 0, 2, MoveModeFalling, 2, nearWall, 1, 1, 1},
      {"boss-rush room, last boss", 98, 11, 1, 12110, 2, MoveModeFalling, 2, nearWall, 1, 0, 0},
  };
  for (const Case &c : cases) {
    SwitchCharacterMode(1, CharacterMode);
    GamePhase = c.Phase;
    StageNumber = c.Stage;
    BossRushRoom = c.RushRoom;
    EnemyTable[0].FreeFlag = c.BossType ? 0 : 1;
    EnemyTable[0].TypeId = c.BossType;
    FrameButtons[ButtonLeft] = c.Left;
    // Placed by hand: the cling check is called directly, no frame runs.
    PlacePlayer(c.X, 200, c.Mode);
    PlayerRecord.SpeedY = c.SpeedY;
    PlayerRecord.WallClinging = 0;
    PlayerRecord.ClingTimer = 0;
    StartWallCling(c.Dx);
    EXPECT_EQ(PlayerRecord.WallClinging, c.Clings) << c.Name;
    EXPECT_EQ(PlayerRecord.ClingTimer, c.Clings ? 5 : 0) << c.Name;
    EXPECT_EQ(IsWallKickSurface(1), c.Allowed) << c.Name;
    EXPECT_EQ(IsWallKickSurface(-1), 0) << c.Name;
  }
  SwitchCharacterMode(0, CharacterMode);
  GamePhase = 0;
  BossRushRoom = 0;
  EnemyTable[0].FreeFlag = 1;
  FrameButtons[ButtonLeft] = 0;
}

// The try next to a wall ends a slide, unless the slide's end is pending or
// the wall is a solid stop; the speed stops in every case.
TEST_F(MovementTest, TheTryNextToAWallEndsASlide) {
  StageDescription stage = WallStage('#');
  for (int r = 0; r < 12; r++) SetCell(stage, r, 5, '|');  // a solid stop at x 160 to 191
  Start(stage);
  struct Case {
    const char *Name;
    int X;
    int EndPending;
    int Mode;
  };
  const Case cases[] = {
      {"wall", WallX - 62, 0, MoveModeGround},
      {"wall, end pending", WallX - 62, 1, MoveModeSliding},
      {"solid stop", 160 - 62, 0, MoveModeSliding},
  };
  for (const Case &c : cases) {
    // Placed by hand: the sideways step is called directly, no frame runs.
    PlacePlayer(c.X, StandingY, MoveModeSliding);
    PlayerRecord.BoxTop = 66;  // a lower box, as while sliding
    PlayerRecord.SpeedX = 6;
    PlayerRecord.SlideEndPending = c.EndPending;
    EXPECT_EQ(MovePlayerRight(0, c.X + 1), 0) << c.Name;
    EXPECT_EQ(PlayerRecord.X, c.X) << c.Name;
    EXPECT_EQ(PlayerRecord.SpeedX, 0) << c.Name;
    EXPECT_EQ(PlayerRecord.MoveMode, c.Mode) << c.Name;
    EXPECT_EQ(PlayerRecord.BoxTop, c.Mode == MoveModeGround ? 50 : 66) << c.Name;
  }
  PlayerRecord.SlideEndPending = 0;
}

// A slide carries the player on over a ledge without sinking; once the box is
// wholly past the floor and no floor lies ahead, the slide is cut to its last
// five frames, and the player falls when it ends.
TEST_F(MovementTest, ASlideOverALedgeIsCutShortAndThenFalls) {
  StageDescription stage = FlatStage();
  for (int c = 12; c < 40; c++) {
    for (int r = 12; r < 15; r++) SetCell(stage, r, c, '.');  // the floor ends at x 384
  }
  Start(stage);
  ASSERT_TRUE(WalkPlayerTo(290, 1));
  std::vector<TraceFrame> frames = RunTrace({KeyDownBit | KeyJumpBit});
  std::vector<int> timers = {PlayerRecord.SlideTimer};
  for (int i = 0; i < 20 && PlayerRecord.MoveMode != MoveModeFalling; i++) {
    frames.push_back(RunTraceFrame(0));
    timers.push_back(PlayerRecord.SlideTimer);
  }
  size_t past = 0;  // the first frame with the box wholly past x 384
  while (past < frames.size() && frames[past].X + 34 < 384) past++;
  ASSERT_LT(past + 5, frames.size());
  EXPECT_LT(timers[past - 1], SlideLength - SlideTimerCutC);
  EXPECT_EQ(timers[past], SlideLength - SlideTimerCutC);
  for (size_t i = 0; i < past + 5; i++) {
    EXPECT_EQ(frames[i].MoveMode, MoveModeSliding) << "frame " << i;
    EXPECT_EQ(frames[i].Y, StandingY) << "frame " << i;
  }
  EXPECT_EQ(frames[past + 5].MoveMode, MoveModeFalling);  // the slide's end walks off the ledge
  EXPECT_EQ(frames[past + 5].Y, StandingY + 1);
}

}  // namespace
