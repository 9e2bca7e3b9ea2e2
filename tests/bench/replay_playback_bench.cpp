// A ten-minute replay (36,000 input frames at 60 a second) of a stage run,
// played back headless through the real main loop.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "frame/input.h"
#include "frame/main_loop.h"
#include "frame/pacing.h"
#include "frame/replay.h"
#include "frame/replay_file.h"
#include "frame/replay_list.h"
#include "scene/progress.h"
#include "stage/player.h"
#include "stage/run_reset.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"
#include "support/headless.h"
#include "support/trace.h"

static const int ReplayFrames = 36000;

// Buttons held on frame i: walking both ways, jumps, shots and slides.
static unsigned HeldButtons(int i) {
  // The phase changes every 120 frames over a 480-frame cycle. For example, i = 250 gives phase 2
  // and 250 % 30 = 10, so only Left is held.
  int phase = (i / 120) % 4;
  unsigned held = 0;
  if (phase <= 1) held |= 1u << ButtonRight;
  if (phase >= 2) held |= 1u << ButtonLeft;
  if (phase == 1 && i % 40 < 10) held |= 1u << ButtonJump;
  if (phase == 2 && i % 30 < 2) held |= 1u << ButtonShot;
  if (phase == 3 && i % 50 < 2) held |= (1u << ButtonDown) | (1u << ButtonJump);
  return held;
}

// Writes the working file of the run and saves it as slot replay 1.
static void WriteBenchReplay() {
  FILE *file = fopen("replay.cache", "wb");
  ReplayHeader header = {};
  header.Version = 10502;
  header.FrameCount = ReplayFrames;
  std::memcpy(header.PlayerName, "BENCHMRK", 8);
  WriteReplayHeader(file, header);
  ReplayStageBlock block = {};
  block.TimeStamp = 12345;
  block.Progress = 0;
  block.Lives = 3;
  for (int b = 0; b < ReplayStageBlockCount; b++) WriteReplayStageBlock(file, block);
  // Each button's state carries over from frame to frame; StepButtonState folds in that frame's
  // held bit before the states are packed.
  int states[ButtonCount] = {};
  for (int i = 0; i < ReplayFrames; i++) {
    unsigned held = HeldButtons(i);
    for (int b = 0; b < ButtonCount; b++) StepButtonState((held >> b) & 1, &states[b]);
    // Time stamps advance 16 ms a frame, so frame 36000 would fall at 576000 ms.
    ReplayFrameRecord record = {PackFrameButtons(states), (uint32_t)(i * 16), 60.0f};
    WriteReplayFrameRecord(file, record);
  }
  fclose(file);
  // The working file is compressed into slot 0 and then deleted.
  CompressToSlot(0, "replay.cache");
  remove("replay.cache");
}

static void BM_PlayBackTenMinuteReplay(benchmark::State &state) {
  for (auto _ : state) {
    // Stage preparation, writing the replay, listing it, starting playback and setting the scene
    // are all untimed.
    state.PauseTiming();
    PrepareTraceStage(LongRunStage());
    WriteBenchReplay();
    ListReplayFiles(0);
    StartReplayPlayback(0, 0);
    SetScene(1);
    state.ResumeTiming();
    // Passes are counted while ReplayState stays 2; the cap of twice the frame count ends the loop
    // if playback never finishes.
    int passes = 0;
    while (ReplayState == 2 && passes < 2 * ReplayFrames) passes += RunPasses(1);
    state.PauseTiming();
    state.counters["frames"] = ReplayFrameCount;
    state.counters["passes"] = passes;
    StopTraceStage();
    state.ResumeTiming();
  }
}
// A single iteration, since each one rewrites and plays back all 36000 records.
BENCHMARK(BM_PlayBackTenMinuteReplay)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
