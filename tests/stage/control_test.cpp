// Player control as a player meets it: the headless game runs the stage-play
// scene with scripted keys and the traces of the frames are checked.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "enemy/enemy_slot.h"
#include "frame/main_loop.h"
#include "frame/random.h"
#include "frame/sound.h"
#include "platform/sound.h"
#include "platform/system.h"
#include "shots/shot_slot.h"
#include "stage/movement.h"
#include "stage/player.h"
#include "stage/run_reset.h"
#include "stage/stage_frame.h"
#include "support/trace.h"
#include "tools/sound_fixtures.h"
#include "support/walk.h"

namespace {

class ControlTest : public ::testing::Test {
 protected:
  void TearDown() override { StopTraceStage(); }

  void Start(const StageDescription &stage) { ASSERT_GT(StartTraceStage(stage), 0); }

  // The player walks to x and stands still there on the floor, facing right.
  void StartStanding(int x, const StageDescription &stage = FlatStage()) {
    Start(stage);
    ASSERT_TRUE(WalkPlayerTo(x, 1));
    RunTraceFrame(0);
  }
};

std::vector<double> Steps(double start, const std::vector<TraceFrame> &frames) {
  std::vector<double> steps;
  double last = start;
  for (const TraceFrame &f : frames) {
    steps.push_back(f.X - last);
    last = f.X;
  }
  return steps;
}

TEST_F(ControlTest, WalkingFromAStandstillRampsUpToThreePixels) {
  StartStanding(200);
  std::vector<TraceFrame> frames = RunTraceHeld(KeyRightBit, 7);
  EXPECT_EQ(Steps(200, frames), (std::vector<double>{0, 1, 0, 0, 3, 3, 3}));
  for (const TraceFrame &f : frames) EXPECT_EQ(f.Y, StandingY);
  // The release frame still walks; then the player stops.
  EXPECT_EQ(RunTraceFrame(0).X, frames.back().X + 3);
  TraceFrame stop = RunTraceFrame(0);
  EXPECT_EQ(stop.SpeedX, 0);
  EXPECT_EQ(stop.X, frames.back().X + 3);
}

TEST_F(ControlTest, ATapTurnsThePlayerWithoutMovingHim) {
  StartStanding(200);
  ASSERT_EQ(PlayerRecord.Facing, 1);
  TraceFrame tap = RunTraceFrame(KeyLeftBit);
  EXPECT_EQ(PlayerRecord.Facing, 0);
  EXPECT_EQ(tap.X, 200);
  // The release frame still reads Left: the tap moves exactly one pixel.
  EXPECT_EQ(RunTraceFrame(0).X, 199);
  EXPECT_EQ(RunTraceFrame(0).X, 199);
}

TEST_F(ControlTest, InTheAirFullWalkingSpeedComesOnTheSecondFrame) {
  Start(FlatStage());
  ASSERT_TRUE(WalkPlayerTo(200, 1));
  RunTraceFrame(KeyJumpBit);  // off the ground
  ASSERT_NE(PlayerRecord.MoveMode, MoveModeGround);
  ASSERT_EQ(PlayerRecord.X, 200);
  std::vector<TraceFrame> frames = RunTraceHeld(KeyRightBit | KeyJumpBit, 3);
  EXPECT_EQ(Steps(200, frames), (std::vector<double>{1, 3, 3}));
}

TEST_F(ControlTest, AHeldJumpRisesAtTwelveAndGravityTurnsItOnTheNineteenthFrame) {
  StartStanding(200);
  SeedRandom(1);  // reseeded as a stage block start reseeds: the first draw is 82
  uint32_t drawsBefore = CaptureTraceFrame().RandomDraws;
  std::vector<TraceFrame> frames = RunTraceHeld(KeyJumpBit, 21);
  EXPECT_EQ(frames[0].SpeedY, -12);
  EXPECT_EQ(frames[0].MoveMode, MoveModeJumping);
  EXPECT_EQ(frames[0].Y, StandingY - 12);
  // Frame k + 1 has had k frames of gravity.
  EXPECT_EQ(frames[1].SpeedY, -12 + 0.65);
  EXPECT_LT(frames[18].SpeedY, 0);
  EXPECT_GT(frames[19].SpeedY, 0);
  double rising = -12;
  for (int k = 0; k < 19; k++) rising += 0.65;  // nineteen additions, in order
  EXPECT_EQ(frames[19].SpeedY, rising);
  // The jump's voice roll: 82 is not below 20, one draw and no voice (the
  // voice's case is in JumpVoiceTest below); no draw after the jump frame.
  EXPECT_EQ(frames[0].RandomDraws - drawsBefore, 1u);
  EXPECT_EQ(frames.back().RandomDraws, frames[0].RandomDraws);
}

// The jump voices 15 to 17 (001_15 .. 001_17) as the game loads them at
// start-up, so that their plays can be seen.
void WriteJumpVoices() {
  std::filesystem::create_directories("data/voice");
  for (int n = 15; n <= 17; n++) {
    char path[64];
    std::snprintf(path, sizeof path, "data/voice/001_%02d.wav", n);
    WriteWavFixture(path, 22050, 1, 16, MakeLevelSamples(2205, 0.01f));
  }
}

// A jump from the ground and a jump out of a slide, each on a frame whose
// first draw comes from a known seed (the generator is reseeded as a stage
// block start reseeds it). Worked from the generator's rule (MT19937, 1998
// seeding, value = high half of output x n): seed 1 draws 82 first (no
// voice: one draw); seed 3 draws 17, then GetRandom(3) 2 (voice 17, entry
// 16); seed 11 draws 6, then 0 (voice 15, entry 14).
struct JumpVoiceCase {
  const char *What;
  bool OutOfSlide;
  uint32_t Seed;
  uint32_t Draws;
  int Entry;  // the PlayerVoices entry that starts, -1 none
};

class JumpVoiceTest : public ::testing::TestWithParam<JumpVoiceCase> {
 protected:
  void TearDown() override { StopTraceStage(); }
};

TEST_P(JumpVoiceTest, OneDrawAndNoVoiceOrTwoDrawsAndThatVoice) {
  const JumpVoiceCase &c = GetParam();
  SetTraceFixtureWriter(WriteJumpVoices);
  ASSERT_GT(StartTraceStage(FlatStage(60)), 0);
  SetTraceFixtureWriter(nullptr);
  ASSERT_TRUE(WalkPlayerTo(100, 1));
  RunTraceFrame(0);
  for (int e = 14; e <= 16; e++) ASSERT_GE(PlayerVoices[e], 0) << e;
  if (c.OutOfSlide) {
    // Slide frames 1 to 9; the jump on frame 10 (the timer above 6).
    RunTrace({KeyDownBit | KeyJumpBit});
    RunTraceHeld(0, 8);
    ASSERT_EQ(PlayerRecord.MoveMode, MoveModeSliding);
  }
  for (int e = 14; e <= 16; e++) SetSoundVolume255(3, PlayerVoices[e]);
  SeedRandom(c.Seed);
  uint32_t before = RandomDrawCount;
  TraceFrame jump = RunTraceFrame(KeyJumpBit);
  ASSERT_EQ(jump.MoveMode, MoveModeJumping);
  EXPECT_EQ(jump.SpeedY, -12);
  EXPECT_EQ(RandomDrawCount - before, c.Draws);
  for (int e = 14; e <= 16; e++) EXPECT_EQ(GetSoundVolume255(PlayerVoices[e]) != 3, e == c.Entry) << e;
}

std::string JumpVoiceCaseName(const ::testing::TestParamInfo<JumpVoiceCase> &info) {
  std::string name;
  for (const char *p = info.param.What; *p; p++)
    if (std::isalnum((unsigned char)*p)) name += *p;
  return name;
}

INSTANTIATE_TEST_SUITE_P(GroundAndSlide, JumpVoiceTest,
                         ::testing::Values(JumpVoiceCase{"ground, no voice", false, 1, 1, -1},
                                           JumpVoiceCase{"ground, voice 17", false, 3, 2, 16},
                                           JumpVoiceCase{"slide, no voice", true, 1, 1, -1},
                                           JumpVoiceCase{"slide, voice 15", true, 11, 2, 14}),
                         JumpVoiceCaseName);

TEST_F(ControlTest, ReleasingJumpCutsTheRiseAtOnce) {
  StartStanding(200);
  std::vector<TraceFrame> rising = RunTraceHeld(KeyJumpBit, 5);
  ASSERT_LT(rising.back().SpeedY, 0);
  TraceFrame cut = RunTraceFrame(0);
  EXPECT_EQ(cut.SpeedY, 0);
  EXPECT_EQ(cut.MoveMode, MoveModeFalling);
  EXPECT_EQ(cut.Y, rising.back().Y);
  EXPECT_EQ(RunTraceFrame(0).SpeedY, 0.65);
}

TEST_F(ControlTest, ASlideLastsTwentyOneFramesAtSixPixels) {
  StartStanding(100, FlatStage(60));
  std::vector<TraceFrame> frames = RunTrace({KeyDownBit | KeyJumpBit});
  std::vector<TraceFrame> rest = RunTraceHeld(0, 24);
  frames.insert(frames.end(), rest.begin(), rest.end());
  std::vector<double> steps = Steps(100, frames);
  for (int i = 0; i < 21; i++) EXPECT_EQ(steps[i], 6) << "frame " << i;
  EXPECT_EQ(steps[21], 0);
  EXPECT_EQ(frames[20].MoveMode, MoveModeSliding);
  EXPECT_EQ(frames[21].MoveMode, MoveModeGround);
  EXPECT_EQ(PlayerRecord.BoxTop, 50);
  for (const TraceFrame &f : frames) EXPECT_EQ(f.Y, StandingY);
}

TEST_F(ControlTest, TheOppositeDirectionEndsASlide) {
  StartStanding(100, FlatStage(60));
  RunTrace({KeyDownBit | KeyJumpBit, 0, 0});
  TraceFrame turned = RunTraceFrame(KeyLeftBit);
  EXPECT_EQ(turned.MoveMode, MoveModeGround);
  EXPECT_EQ(PlayerRecord.Facing, 0);
}

TEST_F(ControlTest, JumpingOutOfASlideNeedsMoreThanSixFrames) {
  StartStanding(100, FlatStage(60));
  RunTrace({KeyDownBit | KeyJumpBit, 0, 0});
  TraceFrame early = RunTraceFrame(KeyJumpBit);  // slide frame 3
  EXPECT_EQ(early.MoveMode, MoveModeSliding);
  RunTraceHeld(0, 3);
  TraceFrame down = RunTraceFrame(KeyDownBit | KeyJumpBit);  // slide frame 8, Down still held
  EXPECT_EQ(down.MoveMode, MoveModeSliding);
  EXPECT_EQ(down.SpeedX, 6);
  RunTraceFrame(0);
  TraceFrame late = RunTraceFrame(KeyJumpBit);  // slide frame 10
  EXPECT_EQ(late.MoveMode, MoveModeJumping);
  EXPECT_EQ(late.SpeedY, -12);
  EXPECT_EQ(late.SpeedX, 0);
}

TEST_F(ControlTest, UnderAOneCellCeilingTheSlideGoesOnUntilThereIsRoomToStand) {
  StageDescription stage = FlatStage(60);
  for (int c = 6; c < 16; c++) SetCell(stage, 10, c, '#');  // the tunnel's roof, x 192 to 511
  StartStanding(130, stage);
  std::vector<TraceFrame> frames = RunTrace({KeyDownBit | KeyJumpBit});
  int slideFrames = 1;
  while (slideFrames < 200) {
    TraceFrame f = RunTraceFrame(0);
    frames.push_back(f);
    if (f.MoveMode != MoveModeSliding) break;
    slideFrames++;
  }
  // Frame k sees the position of frame k - 1, 130 + 6 (k - 1). While the
  // standing box (x + 34 to x + 61) is under the roof (192 to 511), on frames
  // 2 to 58, the timer is held at 21 - 3 = 18. Frame 59 finds room to stand
  // (x 478): the timer runs on, 19, 20, and at 21 on frame 61 the slide ends.
  EXPECT_EQ(slideFrames, 60);
  EXPECT_EQ(frames.back().X, 130 + 6 * 60);
  // It stands up only once the standing box is clear of the roof.
  EXPECT_GE(frames.back().X + 34, 512);
  EXPECT_EQ(frames.back().Y, StandingY);
  for (const TraceFrame &f : frames) EXPECT_EQ(f.Y, StandingY);
}

TEST_F(ControlTest, DownAndJumpWithAWallAheadDoesNotSlideButKeepsTheSlideSpeed) {
  StageDescription stage = FlatStage();
  for (int r = 0; r < 12; r++) SetCell(stage, r, 10, '#');  // wall at x 320
  StartStanding(320 - 62 - 3, stage);  // box right 3 px from the wall
  TraceFrame f = RunTraceFrame(KeyDownBit | KeyJumpBit);
  EXPECT_EQ(f.MoveMode, MoveModeGround);
  EXPECT_EQ(PlayerRecord.BoxTop, 50);
  // Tries at 6, 5 and 4 pixels fail quietly; 3 succeeds: flush with the wall.
  EXPECT_EQ(f.X, 320 - 62);
  EXPECT_EQ(f.SpeedX, 6);
}

// A ladder in column 10 from the floor up to a ladder top in row 3, with a
// ledge on row 3.
StageDescription LadderStage() {
  StageDescription stage = FlatStage();
  for (int c = 0; c < 40; c++) SetCell(stage, 3, c, '#');
  SetCell(stage, 3, 10, 'T');
  for (int r = 4; r < 12; r++) SetCell(stage, r, 10, 'H');
  return stage;
}

TEST_F(ControlTest, UpGrabsTheLadderAndClimbingSpeedsUpToThree) {
  StartStanding(280, LadderStage());
  std::vector<TraceFrame> frames = RunTraceHeld(KeyUpBit, 5);
  EXPECT_EQ(frames[0].MoveMode, MoveModeClimbing);
  EXPECT_EQ(frames[0].X, 288);          // snapped to the column grid
  EXPECT_EQ(frames[0].CameraX, 320 - (288 + 48));  // the view centres on the ladder
  EXPECT_EQ(frames[0].SpeedY, -1);
  EXPECT_EQ(frames[1].SpeedY, -2);
  EXPECT_EQ(frames[2].SpeedY, -3);
  EXPECT_EQ(frames[3].SpeedY, -3);
  EXPECT_EQ(frames[0].Y, StandingY - 1);
  EXPECT_EQ(frames[1].Y, StandingY - 3);
  EXPECT_EQ(frames[4].Y, StandingY - 12);
  // No direction stops the climb; a jump lets go.
  EXPECT_EQ(RunTraceFrame(0).SpeedY, 0);
  EXPECT_EQ(RunTraceFrame(KeyJumpBit).MoveMode, MoveModeFalling);
}

TEST_F(ControlTest, JumpOnALadderLetsGoExceptOnItsTopCell) {
  struct Case {
    int BelowCentreRow;  // row of the point 32 px below the box centre
    int Mode;            // after the jump
  };
  const Case cases[] = {{3, MoveModeClimbing}, {5, MoveModeFalling}};
  for (const Case &c : cases) {
    StartStanding(280, LadderStage());
    TraceFrame f{};
    for (int i = 0; i < 200; i++) {
      f = RunTraceFrame(KeyUpBit);
      if (((int)f.Y + 72 + 32) / 32 <= c.BelowCentreRow) break;
    }
    ASSERT_EQ(f.MoveMode, MoveModeClimbing);
    ASSERT_EQ(((int)f.Y + 72 + 32) / 32, c.BelowCentreRow);
    EXPECT_EQ(RunTraceFrame(KeyJumpBit).MoveMode, c.Mode) << "row " << c.BelowCentreRow;
    StopTraceStage();
  }
}

TEST_F(ControlTest, ClimbingPastTheTopStandsOnTheLadderTop) {
  StartStanding(280, LadderStage());
  TraceFrame f{};
  for (int i = 0; i < 200; i++) {
    f = RunTraceFrame(KeyUpBit);
    if (f.MoveMode != MoveModeClimbing) break;
  }
  EXPECT_EQ(f.MoveMode, MoveModeGround);
  EXPECT_EQ(f.SpeedY, 1);
  EXPECT_EQ((int)f.Y + 95, 3 * 32);  // feet on the ladder top's surface
  // It stays there, carried by the ladder top.
  EXPECT_EQ(RunTraceFrame(0).Y, f.Y);
  // Down on the ladder top climbs down into it again.
  TraceFrame down = RunTraceFrame(KeyDownBit);
  EXPECT_EQ(down.MoveMode, MoveModeClimbing);
  EXPECT_GT(down.Y, f.Y + 31);
}

TEST_F(ControlTest, ShootingOnALadderHoldsTheClimbUntilTheShootingPoseEnds) {
  StartStanding(280, LadderStage());
  RunTraceHeld(KeyUpBit, 3);
  RunTraceFrame(KeyUpBit | KeyShotBit);
  EXPECT_GT(PlayerRecord.ShootPoseTimer, 0);
  int held = 0;
  TraceFrame f{};
  for (int i = 0; i < 40; i++) {
    f = RunTraceFrame(KeyUpBit);
    if (f.SpeedY != 0) break;
    held++;
  }
  EXPECT_EQ(held, 17);
  EXPECT_LT(f.SpeedY, 0);
}

// The kind of the shot that the release frame fires; -1 for none.
int ShotKindAfterRelease(int heldFrames) {
  RunTraceHeld(KeyShotBit, heldFrames);
  for (int i = 0; i < PlayerShotTableSize; i++) PlayerShotTable[i].FreeFlag = 1;  // what the press fired
  RunTraceFrame(0);
  for (int i = 0; i < PlayerShotTableSize; i++) {
    if (PlayerShotTable[i].FreeFlag == 0) return PlayerShotTable[i].Kind;
  }
  return -1;
}

TEST_F(ControlTest, ReleasingTheChargeFiresTheHalfOrTheFullChargedShot) {
  StartStanding(200);
  RunTraceFrame(KeyShotBit);
  EXPECT_EQ(PlayerShotTable[0].Kind, 0);  // the press fires the normal shot
  EXPECT_EQ(PlayerRecord.ChargeCounter, 0);
  RunTraceFrame(0);
  EXPECT_EQ(ShotKindAfterRelease(15), -1);  // 14 frames of charge: the normal shot of the press only
  EXPECT_EQ(ShotKindAfterRelease(30), 99);  // 29 frames: the half charge
  RunTraceHeld(0, 10);
  EXPECT_EQ(ShotKindAfterRelease(90), 100);  // 89 frames: the full charge
  EXPECT_EQ(PlayerRecord.ChargeCounter, 0);
}

// The charge at its two edges. The press frame fires the normal shot and
// does not count (Shot reads Pressed, not Held); every held frame after it
// counts one, so holding h frames in all leaves a charge of h - 1 at the
// release. Weapon 0: below 20 nothing, 20..80 the half charge (kind 99),
// from 81 (its ChargeFrames) the full charge (kind 100).
TEST_F(ControlTest, TheChargeFiresHalfFromTwentyCountedFramesAndFullFromEightyOne) {
  struct Case {
    int Held, Charge, Kind;
  } cases[] = {{20, 19, -1}, {21, 20, 99}, {81, 80, 99}, {82, 81, 100}};
  for (const Case &c : cases) {
    StopTraceStage();
    StartStanding(200);
    RunTraceHeld(KeyShotBit, c.Held);
    EXPECT_EQ(PlayerRecord.ChargeCounter, c.Charge) << c.Held;
    RunTraceFrame(0);  // the release
    int half = 0, full = 0;
    for (const ShotSlot &s : PlayerShotTable) {
      if (s.FreeFlag != 0) continue;
      half += s.Kind == 99;
      full += s.Kind == 100;
    }
    EXPECT_EQ(half, c.Kind == 99 ? 1 : 0) << c.Held;
    EXPECT_EQ(full, c.Kind == 100 ? 1 : 0) << c.Held;
    EXPECT_EQ(PlayerRecord.ChargeCounter, 0) << c.Held;
  }
}

// Two screens high. On the upper one a camera stop in row 0, column 19 holds
// the view at x 0 (a walk right scrolls it only while no stop lies just
// right of the view, in the view's top rows), and its floor (rows 12 to 15)
// ends at column 14; a player who walks on falls one screen down to the
// floor of rows 28 to 31. There the view's top rows are 15 and 16, clear of
// the stop, so a glide can carry the view right, and code 400 lies in row 25,
// column 15, above the head of a player standing under it.
StageDescription RecentreCodeStage() {
  StageDescription stage;
  for (int r = 0; r < 12; r++) stage.Rows.push_back(std::string(40, '.'));
  stage.Rows[0][19] = '+';
  for (int r = 12; r < 16; r++) stage.Rows.push_back(std::string(15, '#') + std::string(25, '.'));
  for (int r = 16; r < 28; r++) stage.Rows.push_back(std::string(40, '.'));
  for (int r = 28; r < 32; r++) stage.Rows.push_back(std::string(40, '#'));
  stage.ViewY = 32;
  stage.Events0.push_back({25, 15, 400 * 1000});
  return stage;
}

// Code 400 met as a player meets it. He walks right off the upper floor with
// the view held at x 0, falls a screen down, walks left to x 452 (his centre
// at screen x 500; a walk left scrolls only a centre left of 320) and jumps
// into the cell. His box (x + 34 .. x + 62, y + 50 .. y + 95) meets the
// cell's centre pixel (495, 815) once y + 50 < 816: standing at y 801, the
// jump rises 12, 23, 33, 43, so after its 4th frame (y 758). The codes of a
// frame run after the player control and before the frame's move, so the
// code meets that box on the 5th frame and asks for the glide, which the
// control runs from the 6th frame on: its speed goes -0.5, -1, ... down to
// -6 and the view moves by it: -0.5, -1.5, -3, -5, -7.5, -10.5, -14,
// -18, -22.5, -27.5, -33, -39 (12 frames), then -45, -51, ... -177 (23
// frames at -6); the next step, to -183, would take the centre past screen
// x 320, so the view stops at 320 - 500 = -180 and the glide ends: 36
// frames. The player's x never moves.
TEST_F(ControlTest, ACodeFourHundredCellGlidesTheViewUntilThePlayerIsCentred) {
  Start(RecentreCodeStage());
  ASSERT_EQ(PlayerRecord.X, 272);
  // Right is let go past the ledge, before the screen below, where it would
  // carry the view along.
  for (int i = 0; i < 200 && PlayerRecord.X < 480; i++) RunTraceFrame(KeyRightBit);
  ASSERT_NE(PlayerRecord.MoveMode, MoveModeGround);
  for (int i = 0; i < 200 && PlayerRecord.PlayState != 10; i++) RunTraceFrame(0);
  ASSERT_EQ(PlayerRecord.PlayState, 10) << "no fall to the screen below";
  EXPECT_EQ(Camera.X, 0);
  for (int i = 0; i < 200 && (PlayerRecord.PlayState != 0 || PlayerRecord.MoveMode != MoveModeGround); i++)
    RunTraceFrame(0);
  ASSERT_EQ(PlayerRecord.Y, 801);
  EXPECT_EQ(Camera.X, 0);
  ASSERT_GT(PlayerRecord.X, 453);  // the walk to x 452 goes left
  ASSERT_TRUE(WalkPlayerTo(452, 0));
  ASSERT_EQ(Camera.X, 0);
  ASSERT_EQ(Camera.Y, -528);
  ASSERT_EQ(PlayerRecord.CameraRecentreX, 0);
  std::vector<TraceFrame> frames = RunTraceHeld(KeyJumpBit, 20);
  for (TraceFrame &f : RunTraceHeld(0, 30)) frames.push_back(f);
  // clang-format off
  const std::vector<double> expected = {
      0, 0, 0, 0, 0,                                                           // the jump's first 5 frames
      -0.5, -1.5, -3, -5, -7.5, -10.5, -14, -18, -22.5, -27.5, -33, -39,       // speed -0.5 .. -6
      -45, -51, -57, -63, -69, -75, -81, -87, -93, -99, -105, -111, -117,      // at -6
      -123, -129, -135, -141, -147, -153, -159, -165, -171, -177,
      -180};                                                                   // the glide's end
  // clang-format on
  for (size_t i = 0; i < frames.size(); i++) {
    EXPECT_EQ(frames[i].CameraX, i < expected.size() ? expected[i] : -180) << "frame " << i;
    EXPECT_EQ(frames[i].X, 452) << "frame " << i;
  }
  EXPECT_EQ(frames[3].Y, 758);
  EXPECT_EQ(frames[2].Y, 768);
  EXPECT_EQ(PlayerRecord.CameraRecentreX, 0);
  EXPECT_EQ(frames.back().CameraY, -528);
}

TEST_F(ControlTest, AScriptedPhaseWalksThePlayerTheWayHeFaces) {
  StartStanding(200);
  GamePhase = 3000;
  std::vector<TraceFrame> frames = RunTraceHeld(0, 6);
  GamePhase = 0;
  EXPECT_EQ(Steps(200, frames), (std::vector<double>{0, 1, 0, 0, 3, 3}));
}

// A live player shot that no update pass reaches (group 2).
void KeepShotAlive(int slot, int kind, int timer) {
  ShotSlot &s = PlayerShotTable[slot];
  s.FreeFlag = 0;
  s.Kind = kind;
  s.Timer = timer;
  s.UpdateGroup = 2;
}

int CountLivePlayerShots() {
  int n = 0;
  for (int i = 0; i < PlayerShotTableSize; i++) n += PlayerShotTable[i].FreeFlag == 0;
  return n;
}

TEST_F(ControlTest, ANormalShotIsRefusedByTheLimitTheChargedShotAndAYoungHalfCharge) {
  StartStanding(200);
  struct Case {
    int Kind, Timer, Count;
    bool Fires;
  };
  const Case cases[] = {
      {0, 0, 2, true},    // two live shots, limit 3
      {0, 0, 3, false},   // the limit
      {100, 0, 1, false}, // the weapon's charged shot is alive
      {99, 4, 1, false},  // a half charge younger than 5 frames
      {99, 5, 1, true},   // an older one only counts
      {99, 5, 3, false},  // and counts against the limit
  };
  for (const Case &c : cases) {
    for (int i = 0; i < PlayerShotTableSize; i++) PlayerShotTable[i].FreeFlag = 1;
    for (int i = 0; i < c.Count; i++) KeepShotAlive(i, c.Kind, c.Timer);
    PlayerShotTable[c.Count].Kind = -1;
    RunTraceFrame(KeyShotBit);
    RunTraceFrame(0);
    EXPECT_EQ(PlayerShotTable[c.Count].Kind == 0, c.Fires) << "kind " << c.Kind << " timer " << c.Timer
                                                             << " count " << c.Count;
    EXPECT_EQ(CountLivePlayerShots(), c.Count + (c.Fires ? 1 : 0));  // the new shot flies on
  }
  for (int i = 0; i < PlayerShotTableSize; i++) PlayerShotTable[i].FreeFlag = 1;
}

TEST_F(ControlTest, AHitKnocksThePlayerBackAndIgnoresTheButtonsForThirtyFrames) {
  StartStanding(200);
  ASSERT_EQ(PlayerRecord.Facing, 1);
  EXPECT_EQ(DamagePlayer(4), 4);
  EXPECT_EQ(PlayerRecord.Life, 24);
  uint32_t drawsBefore = CaptureTraceFrame().RandomDraws;
  PlayerShotTable[0].Kind = -1;  // a shot would take the first free slot
  // Right held throughout; Start, Shot and Jump pressed on every other frame.
  std::vector<unsigned> keys;
  for (int i = 0; i < 30; i++) keys.push_back(KeyRightBit | (i % 2 == 0 ? KeyStartBit | KeyShotBit | KeyJumpBit : 0));
  std::vector<TraceFrame> knock = RunTrace(keys);
  EXPECT_EQ(knock[0].RandomDraws, drawsBefore + 1);  // the hurt voice
  for (const TraceFrame &f : knock) {
    EXPECT_EQ(f.Scene, SceneStagePlay);  // no weapon menu
    EXPECT_EQ(f.Y, StandingY);           // no jump
  }
  EXPECT_EQ(PlayerShotTable[0].Kind, -1);  // no shot
  // One pixel a frame away from the facing; on the thirtieth frame the hurt
  // counter has passed the knock-back and the player stands.
  std::vector<double> steps = Steps(200, knock);
  for (int i = 0; i < 29; i++) EXPECT_EQ(steps[i], -1) << "frame " << i;
  EXPECT_EQ(steps[29], 0);
  EXPECT_EQ(PlayerRecord.HurtFlag, 31);
  // From frame 31 the player walks again; the hurt state ends at 90.
  std::vector<TraceFrame> after = RunTraceHeld(KeyRightBit, 5);
  EXPECT_GT(after.back().X, knock.back().X);
  RunTraceHeld(0, 60);
  EXPECT_EQ(PlayerRecord.HurtFlag, 0);
}

}  // namespace
