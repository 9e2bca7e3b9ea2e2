// The stage clear, the doors, the intro scroll and the event hold, through
// headless main-loop frames.
#include <gtest/gtest.h>

#include <vector>

#include "enemy/enemy_slot.h"
#include "frame/main_loop.h"
#include "frame/replay.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "stage/life_cycle.h"
#include "support/walk.h"
#include "stage/map.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"
#include "support/trace.h"
#include "support/play_tables.h"

namespace {

class StageClearTest : public ::testing::Test {
 protected:
  void TearDown() override { StopTraceStage(); }

  void StartStanding(int x, int number = 1, int width = 40) { StartStanding(x, FlatStage(width), number); }
  void StartStanding(int x, const StageDescription &stage, int number = 1) {
    ASSERT_GT(StartTraceStage(stage, number), 0);
    ASSERT_TRUE(WalkPlayerTo(x, 1));
    RunTraceFrame(0);
  }
  // Placed by hand: a walk past screen x 272 scrolls the view along with the
  // player, so no walk leaves him standing at screen x 400.
  void StartPlacedOffCentre(double x) {
    ASSERT_GT(StartTraceStage(FlatStage(), 1), 0);
    PlacePlayer(x, StandingY, MoveModeGround);
    RunTraceFrame(0);
  }
};

int CountLiveEffectsOfKind(int kind, int param) {
  int n = 0;
  for (const EffectSlot &e : EffectTable) n += e.FreeFlag == 0 && e.Kind == kind && e.Param == param;
  return n;
}

// Below stage 10: the walk to the band 316 < x < 324 of the view's centre,
// the jump held 18 frames, the clear music's 221 frames, the landing wait,
// the flash at 401, the beam steps 8, 4, 0 at 492, 496 and 500, and the
// rise until the count passes 600, then the weapon-get scene.
TEST_F(StageClearTest, AClearBelowStageTenWalksJumpsWarpsOutAndLeavesForTheWeaponGet) {
  StartStanding(100);
  P.PlayState = 4;
  std::vector<TraceFrame> frames;
  std::vector<int> beams;  // live beam flashes (effect kind 7, parameter 0) after each frame
  for (int i = 0; i < 900; i++) {
    frames.push_back(RunTraceFrame(KeyShotBit | KeyLeftBit));
    beams.push_back(CountLiveEffectsOfKind(7, 0));
  }
  int jump = -1;
  for (int i = 0; i < (int)frames.size() && jump < 0; i++) {
    if (frames[i].ClearCounter == 2) jump = i;
  }
  ASSERT_GT(jump, 0);
  // The centre starts at 100 + 48 = 148 with the view at 0; the walk moves
  // 0, 1, 0, 0, then 3 px a frame: 149 + 3m first passes 316 at m = 56, 317,
  // where the view has not begun to scroll.
  double centre = frames[jump].X + frames[jump].CameraX + 48;
  EXPECT_EQ(frames[jump].CameraX, 0);
  EXPECT_EQ(centre, 317);
  for (int i = 1; i < jump; i++) {
    EXPECT_EQ(frames[i].ClearCounter, 1) << i;
    EXPECT_GE(frames[i].X, frames[i - 1].X) << i;  // walking right, whatever the keys say
  }
  EXPECT_EQ(frames[jump].MoveMode, MoveModeJumping);
  for (int k = 1; k <= 18; k++) EXPECT_EQ(frames[jump + k].ClearCounter, 2 + k) << k;
  EXPECT_EQ(frames[jump + 18].MoveMode, MoveModeJumping);  // held to its full height
  // c = 20: the music starts and holds the player 221 frames.
  const int music = jump + 19;
  EXPECT_EQ(frames[music].ClearCounter, 20);
  EXPECT_EQ(P.ClearCounter >= 0, true);
  for (int i = music + 1; i <= music + 220; i++) {
    EXPECT_EQ(frames[i].Y, frames[music].Y) << i;  // hanging while the music plays
  }
  int wait = music + 221;
  EXPECT_EQ(frames[wait].ClearCounter, 21);
  int flash = -1;
  for (int i = wait; i < (int)frames.size() && flash < 0; i++) {
    if (frames[i].ClearCounter >= 401) flash = i;
  }
  ASSERT_GT(flash, wait);
  EXPECT_EQ(frames[flash].ClearCounter, 401);
  EXPECT_EQ(frames[flash].MoveMode, MoveModeGround);
  EXPECT_EQ(frames[flash + 1].ClearCounter, 402);
  EXPECT_EQ(beams[flash], 0);  // the flash comes with the count's step from 401 to 402
  EXPECT_EQ(beams[flash + 1], 1);
  EXPECT_EQ(frames[flash + 9].ClearCounter, 410);
  EXPECT_EQ(frames[flash + 10].ClearCounter, 492);
  EXPECT_EQ(frames[flash + 11].ClearCounter, 493);
  EXPECT_EQ(frames[flash + 11].WarpBeamStep, 8);
  EXPECT_EQ(frames[flash + 15].ClearCounter, 497);
  EXPECT_EQ(frames[flash + 15].WarpBeamStep, 4);
  EXPECT_EQ(frames[flash + 19].ClearCounter, 501);
  EXPECT_EQ(frames[flash + 19].WarpBeamStep, 0);
  EXPECT_EQ(frames[flash + 20].Y, frames[flash + 19].Y - 16);
  // 501 + 100 frames: the count passes 600 and the weapon-get scene follows.
  EXPECT_EQ(frames[flash + 118].Scene, SceneStagePlay);
  EXPECT_EQ(frames[flash + 119].ClearCounter, 601);
  EXPECT_EQ(frames[flash + 119].Scene, SceneWeaponGet);
}

TEST_F(StageClearTest, TheSceneAfterAClearFollowsTheStageAndThePhase) {
  struct Case {
    int Stage, Phase;
    int Scene, NextStage, Block;
  };
  const Case cases[] = {
      {1, 0, SceneWeaponGet, 1, 0},   {9, 0, SceneWeaponGet, 9, 0},      {0, 0, SceneCastleMap, 1, 1},
      {12, 0, SceneCastleMap, 13, 1}, {13, 0, SceneMapCutscene, 14, 1},  {16, 0, SceneCastleMap, 17, 1},
      {17, 0, SceneStagePlay, 17, 0}, {5, 1500, ScenePasswordShow, 5, 0}, {14, 1999, ScenePasswordShow, 14, 0},
  };
  for (const Case &c : cases) {
    StartStanding(200, c.Stage);
    ReplayBlockIndex = 0;
    StageStartPending = 0;
    GamePhase = c.Phase;
    P.PlayState = 4;
    P.ClearCounter = 600;
    TraceFrame f = RunTraceFrame(0);
    EXPECT_EQ(f.Scene, c.Scene) << c.Stage << " " << c.Phase;
    EXPECT_EQ(StageNumber, c.NextStage) << c.Stage;
    EXPECT_EQ(ReplayBlockIndex, c.Block) << c.Stage;
    EXPECT_EQ(StageStartPending, c.Block) << c.Stage;
    StopTraceStage();
  }
}

TEST_F(StageClearTest, FromStageTenOnThereIsNoWalkAndStageSeventeenWaitsForTheStaffRoll) {
  StartStanding(100, 11);
  P.PlayState = 4;
  std::vector<TraceFrame> frames = RunTraceHeld(0, 3);
  EXPECT_EQ(frames[0].ClearCounter, 20);  // standing: straight to the music
  EXPECT_EQ(frames[0].X, 100);
  EXPECT_EQ(P.PlayerHold, 2);  // the music's frames: 1 on the second frame, 2 on the third
  StopTraceStage();

  StartStanding(100, 17);
  P.PlayState = 4;
  frames = RunTraceHeld(0, 703);
  EXPECT_EQ(frames[1].ClearCounter, 20);
  EXPECT_EQ(frames[701].Scene, SceneStagePlay);
  EXPECT_EQ(frames[702].Scene, SceneStaffRoll);
}

// ---- doors -------------------------------------------------------------------------

TEST_F(StageClearTest, AHorizontalDoorOpensInTwentySevenFramesAndClosesOrEndsAtOnce) {
  for (int inView = 0; inView <= 1; inView++) {
    // The chip drawing sets DoorInView every frame: a door cell on screen
    // (column 15, far from the player) keeps it 1, none leaves it 0.
    StageDescription stage = FlatStage();
    if (inView == 1) SetCell(stage, 8, 15, 'd');
    StartStanding(100, stage);
    ASSERT_EQ(DoorInView, inView);
    P.PlayState = 11;
    std::vector<TraceFrame> frames;
    std::vector<int> steps;
    for (int i = 0; i < 70; i++) {
      frames.push_back(RunTraceFrame(KeyShotBit));
      steps.push_back(DoorStep);
    }
    for (int d = 1; d <= 27; d++) {
      EXPECT_EQ(frames[d - 1].DoorCounter, d);
      EXPECT_EQ(steps[d - 1], d / 2 + 1) << d;
      EXPECT_EQ(frames[d - 1].PlayState, 11);
    }
    EXPECT_EQ(P.SlideTimer, 30);
    if (inView == 0) {
      // The door went off screen: the door ends on the frame the player is through.
      EXPECT_EQ(frames[27].DoorCounter, 0);
      EXPECT_EQ(frames[27].PlayState, 0);
    } else {
      EXPECT_EQ(frames[27].DoorCounter, 60);
      for (int d = 61; d <= 88; d++) {
        EXPECT_EQ(frames[d - 33].DoorCounter, d);
        EXPECT_EQ(steps[d - 33], 14 - (d - 59) / 2) << d;
      }
      EXPECT_EQ(frames[55].PlayState, 11);
      EXPECT_EQ(frames[56].PlayState, 0);
      EXPECT_EQ(frames[56].DoorCounter, 0);
    }
    // The shot held through the door comes back as held.
    EXPECT_EQ(P.ShotHeldInDoor, 0);
    StopTraceStage();
  }
}

TEST_F(StageClearTest, TheDoorWalksThePlayerInUntilHeIsInsideTheLeftHalf) {
  StartPlacedOffCentre(400);  // screen x 400: outside 0 < x < 320
  DoorInView = 1;
  P.PlayState = 11;
  std::vector<TraceFrame> frames = RunTraceHeld(0, 40);
  EXPECT_EQ(frames[27].DoorCounter, 50);  // held while the player walks
  EXPECT_GT(frames[39].X, frames[27].X);
}

TEST_F(StageClearTest, AVerticalDoorHoldsAtFiftyUntilThePlayerStandsThenCloses) {
  StartStanding(200);
  ShutterActive = 1;
  P.PlayState = 12;
  std::vector<TraceFrame> frames = RunTraceHeld(0, 31);
  EXPECT_EQ(ShutterDone, 1);
  EXPECT_EQ(frames[0].DoorCounter, 60);  // standing: the shutter closes at once
  EXPECT_EQ(frames[1].DoorCounter, 61);
  EXPECT_EQ(frames[28].DoorCounter, 88);
  EXPECT_EQ(frames[28].PlayState, 12);
  EXPECT_EQ(frames[29].DoorCounter, 0);
  EXPECT_EQ(frames[29].PlayState, 0);
}

// ---- intro scroll and event hold ---------------------------------------------------------

TEST_F(StageClearTest, TheIntroScrollRunsTheCameraSixPixelsAFrameAndFiresTheInertShot) {
  StartStanding(200, 1, 100);  // 3200 px: room for the 1920-px scroll
  for (ShotSlot &s : PlayerShotTable) s.FreeFlag = 1;
  P.PlayState = 3;
  PlayStateTimer = 0;
  std::vector<TraceFrame> frames = RunTraceHeld(0, 321);
  EXPECT_EQ(frames[0].X, 2304);
  EXPECT_EQ(frames[0].CameraX, -6);
  EXPECT_EQ(frames[319].PlayState, 3);
  EXPECT_EQ(frames[320].PlayState, 0);
  EXPECT_EQ(frames[320].CameraX, -1920);
  EXPECT_EQ(IntroFade, 0.0f);
  EXPECT_EQ(P.PlayerHold, 1);
  // The kind-12 shot of frame 50 stays in Phase 0.
  EXPECT_EQ(frames[320].LivePlayerShots, 1);
  EXPECT_EQ(PlayerShotTable[0].Kind, 12);
  EXPECT_EQ(PlayerShotTable[0].Phase, 0);
}

TEST_F(StageClearTest, TheEventHoldStopsThePlayerAndMakesHimInvincible) {
  StartStanding(200);
  P.PlayState = 13;
  TraceFrame f = RunTraceFrame(KeyRightBit);
  EXPECT_EQ(f.X, 200);
  EXPECT_EQ(f.SpeedX, 0);
  EXPECT_EQ(P.Invincible, 1);
}

}  // namespace
