// The stage-play scene in the headless game: its entry frame, the weapon
// menu on START, the screen shake's random draws, the return from the weapon
// menu, the stage-run fades and the determinism of a scripted run.
#include <gtest/gtest.h>

#include <vector>

#include "frame/main_loop.h"
#include "frame/overlay.h"
#include "frame/pacing.h"
#include "shots/shot_slot.h"
#include "stage/map.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "support/headless.h"
#include "support/trace.h"

namespace {

class StagePlayTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ShakeTimer = 0;
    ShakeFlag = 0;
    ShakeAmplitude = 0;
    DrawInterval = 1;
    StopTraceStage();
  }
};

TEST_F(StagePlayTest, TheEntryFrameLoadsTheStageAndIgnoresStart) {
  // The ready drop takes its 80 waiting frames and the drop first.
  ASSERT_GT(StartTraceStage(FlatStage(), 1, KeyStartBit), 80);
  EXPECT_EQ(CurrentScene, SceneStagePlay);
  EXPECT_EQ(StageRunState, 2);
  EXPECT_EQ(StageMap.Width, 40);
  // Still held on the next frame: held, not pressed, so no menu either.
  EXPECT_EQ(RunTraceFrame(KeyStartBit).Scene, SceneStagePlay);
}

TEST_F(StagePlayTest, StartInControlOpensTheWeaponMenu) {
  ASSERT_GT(StartTraceStage(FlatStage()), 0);
  RunTraceFrame(0);
  TraceFrame f = RunTraceFrame(KeyStartBit);
  EXPECT_EQ(CurrentScene, SceneWeaponMenu);
  EXPECT_EQ(f.Scene, SceneWeaponMenu);
}

TEST_F(StagePlayTest, StartDoesNotOpenTheMenuOutsideControlOrWhileBlocked) {
  ASSERT_GT(StartTraceStage(FlatStage()), 0);
  PlayerRecord.PlayState = 13;  // an event hold
  RunTraceFrame(KeyStartBit);
  EXPECT_EQ(CurrentScene, SceneStagePlay);
  RunTraceFrame(0);
  PlayerRecord.PlayState = 0;
  // A live time-stopping shot blocks the menu.
  PlayerShotTable[0].FreeFlag = 0;
  PlayerShotTable[0].StopsWorld = 1;
  PlayerShotTable[0].UpdateGroup = 2;  // not updated, stays alive
  RunTraceFrame(KeyStartBit);
  EXPECT_EQ(CurrentScene, SceneStagePlay);
  EXPECT_EQ(StartBlocked, 1);
  PlayerShotTable[0].FreeFlag = 1;
}

TEST_F(StagePlayTest, AShakingFrameDrawsTwoRuntimeRandomNumbersEvenWhenNotDrawn) {
  ASSERT_GT(StartTraceStage(FlatStage()), 0);
  TraceFrame before = RunTraceFrame(0);
  TraceFrame still = RunTraceFrame(0);
  EXPECT_EQ(still.RandDraws, before.RandDraws);
  DrawInterval = 3;  // two frames in three are skipped
  ShakeTimer = 5;
  std::vector<TraceFrame> frames = RunTraceHeld(0, 7);
  uint32_t last = still.RandDraws;
  std::vector<uint32_t> draws;
  for (const TraceFrame &f : frames) {
    draws.push_back(f.RandDraws - last);
    last = f.RandDraws;
  }
  EXPECT_EQ(draws, (std::vector<uint32_t>{2, 2, 2, 2, 2, 0, 0}));
  EXPECT_EQ(ShakeTimer, 0);
  EXPECT_EQ(ShakeFlag, 0);
  // ShakeFlag shakes until it is cleared.
  ShakeFlag = 1;
  TraceFrame flagged = RunTraceFrame(0);
  EXPECT_EQ(flagged.RandDraws - last, 2u);
}

TEST_F(StagePlayTest, BackFromTheWeaponMenuTheStageGoesOnInTheSamePass) {
  ASSERT_GT(StartTraceStage(FlatStage()), 0);
  RunTraceFrame(0);
  int counter = StageFrameCounter;
  StageRunState = 6;
  TraceFrame f = RunTraceFrame(0);
  EXPECT_EQ(f.StageRunState, 2);
  EXPECT_EQ(StageFrameCounter, counter + 1);
  // Not reloaded: still where the drop landed him, 320 - 96 / 2 from the view's left edge at 0.
  EXPECT_EQ(f.X, 272);
}

TEST_F(StagePlayTest, TheStageRunFadesMoveTheRunStateOnEveryFrame) {
  ASSERT_GT(StartTraceStage(FlatStage()), 0);
  StageRunState = 3;
  EXPECT_EQ(RunTraceFrame(0).StageRunState, 4);
  EXPECT_EQ(RunTraceFrame(0).StageRunState, 4);
  StageRunState = 5;
  EXPECT_EQ(RunTraceFrame(0).StageRunState, 2);
}

// The frame overlay (here a notice) is drawn by EndFrame only: a frame that
// ends without it leaves the cleared back buffer black.
TEST_F(StagePlayTest, InTheGameOverStateTheFrameEndsWithoutBeingPresented) {
  ASSERT_GT(StartTraceStage(FlatStage()), 0);
  RunTraceFrame(0);
  struct Case {
    int PlayState;
    bool Presented;
  };
  const Case cases[] = {{0, true}, {5, false}};
  for (const Case &c : cases) {
    PlayerRecord.PlayState = c.PlayState;
    ShowNotice(100, "NOTICE");
    RunTraceFrame(0);
    EXPECT_EQ(CountLitPixels(0, 0, 640, 480) > 0, c.Presented) << "PlayState " << c.PlayState;
  }
}

std::vector<TraceFrame> ScriptedRun() {
  EXPECT_GT(StartTraceStage(FlatStage(60)), 0);
  std::vector<unsigned> keys;
  for (int i = 0; i < 30; i++) keys.push_back(0);
  for (int i = 0; i < 20; i++) keys.push_back(KeyRightBit);
  for (int i = 0; i < 6; i++) keys.push_back(KeyRightBit | KeyJumpBit);
  for (int i = 0; i < 20; i++) keys.push_back(i % 3 == 0 ? KeyShotBit : KeyLeftBit);
  keys.push_back(KeyDownBit | KeyJumpBit);
  for (int i = 0; i < 25; i++) keys.push_back(0);
  std::vector<TraceFrame> frames = RunTrace(keys);
  StopTraceStage();
  // Draw counts relative to the run's start.
  TraceFrame first = frames.front();
  for (TraceFrame &f : frames) {
    f.RandomDraws -= first.RandomDraws;
    f.RandDraws -= first.RandDraws;
  }
  return frames;
}

TEST_F(StagePlayTest, AScriptedRunGivesTheSameTraceFrameForFrame) {
  std::vector<TraceFrame> a = ScriptedRun();
  std::vector<TraceFrame> b = ScriptedRun();
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); i++) {
    EXPECT_TRUE(a[i] == b[i]) << "frame " << i << "\n" << FormatTraceFrame(a[i]) << "\n" << FormatTraceFrame(b[i]);
  }
  // The run did move: it landed, walked, jumped and slid.
  EXPECT_NE(a.back().X, a.front().X);
  EXPECT_GT(a.back().RandomDraws, 0u);
}

}  // namespace
