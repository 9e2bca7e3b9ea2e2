// A recorded run through a stage full of the later cast replays to the same
// per-frame traces (enemy table digest and random draws included).
#include "enemy_test_util.h"

namespace {

class StageCastReplayTest : public EnemyTest {};

// Builds a 60-column flat stage with a block of W cells (rows 8 to 11, columns 40 to 45) and a
// column of H cells at column 30 (rows 6 to 11), then places the cast by row, column and type
// code.
StageDescription CastStage() {
  StageDescription stage = FlatStage(60);
  for (int r = 8; r < 12; r++)
    for (int c = 40; c < 46; c++) SetCell(stage, r, c, 'W');
  for (int r = 6; r < 12; r++) SetCell(stage, r, 30, 'H');
  stage.ObjectCells = {
      {6, 14, 301},   {11, 16, 311},  {9, 18, 360},  {10, 20, 370},  {10, 22, 380},   {9, 24, 410},
      {10, 26, 460},  {10, 28, 470},  {10, 29, 480}, {10, 32, 490},  {5, 34, 510},    {10, 36, 520},
      {8, 38, 530},   {10, 47, 540},  {10, 50, 550}, {5, 9, 225311}, {4, 12, 541201}, {3, 20, 302500},
      {11, 8, 900},   {11, 10, 850},  {6, 44, 710},  {8, 52, 8530},  {10, 55, 90101}, {9, 57, 900450},
      {4, 26, 70021}, {10, 6, 700},
  };
  return stage;
}

// Keys come in 100-frame phases that cycle through four patterns: right; right with jump for 8 of
// every 30 frames; left with a shot every 20th frame; right with a shot every 25th frame. For
// example, i = 130 is phase 1 with 130 % 30 = 10, so only right is held.
unsigned KeysOf(int i) {
  int phase = (i / 100) % 4;
  if (phase == 0) return KeyRightBit;
  if (phase == 1) return KeyRightBit | (i % 30 < 8 ? KeyJumpBit : 0u);
  if (phase == 2) return KeyLeftBit | (i % 20 == 0 ? KeyShotBit : 0u);
  return KeyRightBit | (i % 25 == 0 ? KeyShotBit : 0u);
}

TEST_F(StageCastReplayTest, ASixHundredFrameRunReplaysFrameForFrame) {
  std::vector<unsigned> keys;
  for (int i = 0; i < 600; i++) keys.push_back(KeysOf(i));
  auto run = [&]() {
    Start(CastStage());
    // The draw counters run on across runs: count from the run's start.
    TraceFrame start = CaptureTraceFrame();
    std::vector<TraceFrame> frames = RunTrace(keys);
    for (TraceFrame &f : frames) {
      f.RandomDraws -= start.RandomDraws;
      f.RandDraws -= start.RandDraws;
    }
    StopTraceStage();
    return frames;
  };
  std::vector<TraceFrame> first = run();
  std::vector<TraceFrame> second = run();
  ASSERT_EQ(first.size(), second.size());
  int withEnemies = 0;
  for (size_t i = 0; i < first.size(); i++) {
    ASSERT_TRUE(first[i] == second[i]) << i << "\n" << FormatTraceFrame(first[i]) << "\n"
                                       << FormatTraceFrame(second[i]);
    // More than 300 frames must have over five live enemies, and the random draws must grow, so a
    // match cannot come from an idle stage.
    withEnemies += first[i].LiveEnemies > 5;
  }
  EXPECT_GT(withEnemies, 300);
  EXPECT_GT(first.back().RandomDraws, first.front().RandomDraws);
}

}  // namespace
