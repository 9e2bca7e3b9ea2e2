// A page of fifteen saved ten-minute replays (36,000 records each): reading
// the page (each one inflated into the scratch file for its header) and
// drawing the list.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "frame/input.h"
#include "frame/replay.h"
#include "frame/replay_file.h"
#include "frame/replay_list.h"
#include "support/headless.h"

static const int ReplayFrames = 36000;

// The working file of a ten-minute run, saved into slot n + 1.
static void WriteTenMinuteReplay(int slot) {
  FILE *file = fopen("replay.cache", "wb");
  ReplayHeader header = {};
  header.Version = 10502;
  header.FrameCount = ReplayFrames;
  std::memcpy(header.PlayerName, "BENCHMRK", 8);
  header.PlayTimeMs = ReplayFrames * 16;
  WriteReplayHeader(file, header);
  ReplayStageBlock block = {};
  block.Progress = 0x803;
  for (int b = 0; b < ReplayStageBlockCount; b++) WriteReplayStageBlock(file, block);
  int states[ButtonCount] = {};
  for (int i = 0; i < ReplayFrames; i++) {
    for (int b = 0; b < ButtonCount; b++) StepButtonState(((i / (7 + b)) + slot) % 3 == 0, &states[b]);
    ReplayFrameRecord record = {PackFrameButtons(states), (uint32_t)(i * 16), 60.0f};
    WriteReplayFrameRecord(file, record);
  }
  fclose(file);
  CompressToSlot(slot, "replay.cache");
  remove("replay.cache");
}

static void BM_LoadAndDrawReplayListPage(benchmark::State &state) {
  StartHeadlessGame();
  for (int slot = 0; slot < 15; slot++) WriteTenMinuteReplay(slot);
  ReplayState = -1;
  CurrentReplayPage = 0;
  for (auto _ : state) {
    LoadReplayListPage(0, -1);
    DrawReplayList();
  }
  state.counters["listed"] = ReplayListRow[14].FrameCount;
  StopHeadlessGame();
}
BENCHMARK(BM_LoadAndDrawReplayListPage)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
