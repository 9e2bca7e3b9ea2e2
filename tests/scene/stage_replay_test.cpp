// A stage run recorded into "replay.cache", saved as "replay/hvt001.rpy",
// loaded in a fresh game and played back: every frame's trace is the same,
// random draws included, and the run ends in the replay screen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/input.h"
#include "frame/main_loop.h"
#include "frame/random.h"
#include "frame/replay.h"
#include "frame/replay_list.h"
#include "frame/transition.h"
#include "platform/system.h"
#include "scene/progress.h"
#include "stage/map.h"
#include "stage/player.h"
#include "stage/run_reset.h"
#include "stage/stage_load.h"
#include "stage/stage_frame.h"
#include "support/headless.h"
#include "support/trace.h"

namespace {

StageDescription ReplayStage() {
  StageDescription stage = FlatStage(60);
  for (int c = 11; c < 13; c++) SetCell(stage, 11, c, '#');  // a step to jump onto
  SetCell(stage, 11, 16, '^');                                // a damage cell in the floor
  return stage;
}

// Walks right, jumps, shoots, stops and turns back.
std::vector<unsigned> ScriptedKeys() {
  std::vector<unsigned> keys;
  for (int i = 0; i < 150; i++) {
    unsigned k = 0;
    if (i < 90) k |= KeyRightBit;
    if (i >= 110) k |= KeyLeftBit;
    if ((i >= 20 && i < 34) || (i >= 60 && i < 64)) k |= KeyJumpBit;
    if (i % 9 == 4) k |= KeyShotBit;
    keys.push_back(k);
  }
  return keys;
}

// Starts the game and prepares stage 1 as a scene that starts a stage does.
void PrepareStage() { ASSERT_EQ(PrepareTraceStage(ReplayStage()), 0); }

// Random draw counts from the start of the run, so two runs compare.
std::vector<TraceFrame> RunFrames(const std::vector<unsigned> &keys) {
  uint32_t random0 = RandomDrawCount, rand0 = RuntimeRandDrawCount;
  SetScene(1);
  std::vector<TraceFrame> trace;
  for (unsigned k : keys) {
    TraceFrame f = RunTraceFrame(k);
    f.RandomDraws -= random0;
    f.RandDraws -= rand0;
    trace.push_back(f);
  }
  return trace;
}

}  // namespace

TEST(StageReplayTest, PlaybackGivesTheRecordedTraceFrameForFrame) {
  std::vector<unsigned> keys = ScriptedKeys();

  PrepareStage();
  BeginRecording();
  StageBlockTable[0].Progress = (uint32_t)PackProgressFlags();
  ASSERT_EQ(ReplayState, 1);
  std::vector<TraceFrame> recorded = RunFrames(keys);
  uint32_t recordedFrames = ReplayFrameCount;
  // Every input-reading frame wrote a record (the entry frame reads none; the
  // nested frames of a transition read one each).
  EXPECT_GE(recordedFrames, keys.size() - 1);
  CloseReplayCache();
  std::memcpy(ReplaySaveName, "PLAYER\0\0", 9);
  ReplayState = -1;
  ReplayIoEnabled = 0;
  ASSERT_EQ(SaveReplay(0), 0);
  std::string saved = ReadTestFile("replay/hvt001.rpy");
  ASSERT_FALSE(saved.empty());
  // The run moved: it is worth comparing.
  EXPECT_GT(recorded.back().RandDraws + recorded.back().RandomDraws + (uint32_t)recorded.back().X, 0u);
  StopTraceStage();

  PrepareStage();  // a fresh game in a fresh folder
  ASSERT_EQ(system("mkdir -p replay"), 0);
  WriteTestFile("replay/hvt001.rpy", saved);
  ASSERT_GE(ListReplayFiles(0), 1);
  ASSERT_EQ(StartReplayPlayback(0, 0), 0);
  std::vector<TraceFrame> played = RunFrames(std::vector<unsigned>(keys.size(), 0));
  for (size_t i = 0; i < keys.size(); i++) {
    ASSERT_TRUE(played[i] == recorded[i]) << "frame " << i << "\nrecorded " << FormatTraceFrame(recorded[i])
                                          << "\nplayed   " << FormatTraceFrame(played[i]);
  }
  EXPECT_EQ(ReplayFrameCount, recordedFrames);
  // The next input frame finds no record: playback ends in the replay screen.
  RunTraceFrame(0);
  EXPECT_EQ(ReplayState, 0);
  EXPECT_EQ(CurrentScene, 16);
  StopTraceStage();
}

TEST(StageReplayTest, EveryNestedFrameOfATransitionConsumesOneRecordDuringPlayback) {
  ASSERT_EQ(StartHeadlessGame(), 0);
  ResetNewGame();
  BeginRecording();
  for (int i = 0; i < 40; i++) UpdateInput();
  CloseReplayCache();
  ReplayState = -1;
  ReplayIoEnabled = 0;
  ASSERT_EQ(SaveReplay(0), 0);
  ASSERT_GE(ListReplayFiles(0), 1);
  ASSERT_EQ(StartReplayPlayback(0, 0), 0);
  uint32_t before = ReplayFrameCount;
  EXPECT_EQ(ScreenTransition(0, 5), 0);  // twenty faded frames and a black one
  EXPECT_EQ(ReplayFrameCount, before + 21);
  // A transition whose nested frame finds the end of the replay is abandoned.
  ReplayFrameCount = 0;
  EXPECT_EQ(ScreenTransition(0, 5), 1);
  EXPECT_EQ(ReplayState, 0);
  StopHeadlessGame();
}
