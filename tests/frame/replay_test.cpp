// Recording a run's input frames into "replay.cache", saving it as a slot
// replay, loading it back and playing it: the same buttons and the same
// random draws come out frame for frame.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frame/config.h"
#include "frame/input.h"
#include "frame/main_loop.h"
#include "frame/overlay.h"
#include "frame/pacing.h"
#include "frame/random.h"
#include "frame/replay.h"
#include "frame/replay_file.h"
#include "frame/replay_list.h"
#include "frame/version.h"
#include "platform/system.h"
#include "scene/progress.h"
#include "stage/player.h"
#include "stage/run_reset.h"
#include "support/headless.h"

namespace {

struct FrameTrace {
  int Buttons[12];
  int Draw;      // one GetRandom(1000) per frame, as gameplay would
  int RandDraw;  // one runtime rand per frame, as the screen shake would
  bool operator==(const FrameTrace &o) const {
    return std::memcmp(Buttons, o.Buttons, sizeof Buttons) == 0 && Draw == o.Draw && RandDraw == o.RandDraw;
  }
};

// The keys held on frame i of the scripted run (stored key codes).
std::vector<int> KeysOnFrame(int i) {
  std::vector<int> keys;
  if (i % 7 < 4) keys.push_back(205);          // right
  if (i % 11 == 3 || i % 11 == 4) keys.push_back(44);  // jump
  if (i % 5 == 0) keys.push_back(45);          // shot
  return keys;
}

void HoldKeys(const std::vector<int> &keys) {
  ReleaseAllKeys();
  for (int k : keys) SetKey(k, true);
}

// One input-reading frame: the stage block begins on blockFrame.
int RunInputFrame(int i, int blockFrame, FrameTrace *out) {
  if (i == blockFrame) {
    ReplayBlockIndex = 1;
    StageStartPending = 1;
  }
  int result = UpdateInput();
  std::memcpy(out->Buttons, FrameButtons, sizeof out->Buttons);
  out->Draw = GetRandom(1000);
  out->RandDraw = RuntimeRand();
  return result;
}

class ReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(StartHeadlessGame(), 0);
    ResetNewGame();
    ReplayState = -1;
    ReplayIoEnabled = 0;
    ReplayFrameCount = 0;
    ReplayBlockIndex = 0;
    StageStartPending = 0;
    std::memset(StageBlockTable, 0, sizeof StageBlockTable);
  }
  void TearDown() override {
    ReleaseAllKeys();
    CloseReplayCache();
    ReplayState = -1;
    ReplayIoEnabled = 0;
    FastForwardFlag = 0;
    StopHeadlessGame();
  }

  // Records frames 0..count-1 with a second block from blockFrame.
  std::vector<FrameTrace> Record(int count, int blockFrame) {
    BeginRecording();
    EXPECT_EQ(ReplayState, 1);
    std::vector<FrameTrace> trace(count);
    for (int i = 0; i < count; i++) {
      HoldKeys(KeysOnFrame(i));
      EXPECT_EQ(RunInputFrame(i, blockFrame, &trace[i]), 0);
    }
    ReleaseAllKeys();
    return trace;
  }

  void SaveToSlot0() {
    CloseReplayCache();
    std::memcpy(ReplaySaveName, "TESTER\0\0", 9);
    ReplayDateCode = 2026 * 100000 + 12 * 1000 + 12 * 10;
    ReplayTimeOfDay = 13 * 3600;
    ReplayState = -1;
    ReplayIoEnabled = 0;
    ASSERT_EQ(SaveReplay(0), 0);
    ASSERT_GE(ListReplayFiles(0), 1);
  }
};

TEST_F(ReplayTest, PlaybackReproducesButtonsAndRandomDrawsFrameForFrame) {
  const int frames = 90, blockFrame = 40;
  std::vector<FrameTrace> recorded = Record(frames, blockFrame);
  EXPECT_EQ(ReplayFrameCount, (uint32_t)frames);
  EXPECT_EQ(StageBlockTable[1].FrameIndex, (uint32_t)blockFrame);
  SaveToSlot0();
  EXPECT_TRUE(TestFileExists("replay/hvt001.rpy"));
  EXPECT_STREQ(ReplayPlayerName, "TESTER");

  ASSERT_EQ(StartReplayPlayback(0, 0), 0);
  EXPECT_EQ(ReplayState, 2);
  EXPECT_EQ(RunVersionCode, VersionCode);
  EXPECT_EQ(ReplayTotalFrames, (uint32_t)frames);
  for (int i = 0; i < frames; i++) {
    FrameTrace played;
    ASSERT_EQ(RunInputFrame(i, blockFrame, &played), 0) << i;
    EXPECT_TRUE(played == recorded[i]) << "frame " << i;
  }
  // The record after the last one cannot be read: playback ends.
  FrameTrace after;
  EXPECT_EQ(RunInputFrame(frames, blockFrame, &after), -1);
  EXPECT_EQ(ReplayState, 0);
  EXPECT_EQ(GetScene(), 16);
}

TEST_F(ReplayTest, PlaybackFromTheSecondBlockStartsAtItsFirstRecord) {
  const int frames = 60, blockFrame = 25;
  std::vector<FrameTrace> recorded = Record(frames, blockFrame);
  SaveToSlot0();
  ASSERT_EQ(StartReplayPlayback(0, 1), 0);
  EXPECT_EQ(ReplayFrameCount, (uint32_t)blockFrame);
  EXPECT_EQ(ReplayBlockIndex, 1);
  StageStartPending = 0;  // the block's seed is already in place
  for (int i = blockFrame; i < frames; i++) {
    FrameTrace played;
    ASSERT_EQ(RunInputFrame(i, -1, &played), 0) << i;
    EXPECT_TRUE(played == recorded[i]) << "frame " << i;
  }
}

TEST_F(ReplayTest, RecordingReseedsBothGeneratorsWithTheBlockStamp) {
  BeginRecording();
  uint32_t stamp = StageBlockTable[0].TimeStamp;
  int kit = GetRandom(1 << 30);
  int runtime = RuntimeRand();
  SeedRandom(stamp);
  RuntimeSrand(stamp);
  EXPECT_EQ(GetRandom(1 << 30), kit);
  EXPECT_EQ(RuntimeRand(), runtime);
  // The working file starts with a blank header and seventeen blank blocks.
  CloseReplayCache();
  EXPECT_EQ(ReadTestFile("replay.cache"), std::string(ReplayFirstFrameOffset, '\0'));
}

TEST_F(ReplayTest, AWorkingFileThatCannotBeCreatedLeavesTheRunUnrecordedAndUnseeded) {
  ASSERT_EQ(system("mkdir replay.cache"), 0);  // a folder in the way
  SeedRandom(99);
  int expected = DrawRandomInt(999);
  SeedRandom(99);
  BeginRecording();
  EXPECT_EQ(ReplayState, 4);
  EXPECT_EQ(ReplayIoEnabled, 0);
  EXPECT_EQ(NoticeText.Frames, 50);
  EXPECT_STREQ(NoticeText.Text, "ファイルが作成できないため、リプレイの保存はできません。");
  EXPECT_EQ(DrawRandomInt(999), expected);
  FrameTrace frame;
  EXPECT_EQ(RunInputFrame(0, -1, &frame), 0);
  EXPECT_EQ(ReplayFrameCount, 0u);
}

TEST_F(ReplayTest, AWriteFailureStopsRecordingAndTheRunGoesOn) {
  Record(5, -1);
  // The working file becomes unwritable under the recorder.
  fclose(ReplayCacheFile);
  ReplayCacheFile = fopen("replay.cache", "rb");
  FrameTrace frame;
  EXPECT_EQ(RunInputFrame(5, -1, &frame), 0);
  EXPECT_EQ(ReplayState, 3);
  EXPECT_EQ(ReplayIoEnabled, 0);
  EXPECT_EQ(NoticeText.Frames, 300);
  EXPECT_EQ(ReplayFrameCount, 5u);
  EXPECT_EQ(RunInputFrame(6, -1, &frame), 0);
  EXPECT_EQ(ReplayFrameCount, 5u);
}

TEST_F(ReplayTest, PlaybackKeysToggleInformationFastForwardAndEndIt) {
  Record(30, -1);
  SaveToSlot0();
  ASSERT_EQ(StartReplayPlayback(0, 0), 0);
  FrameTrace frame;
  int hidden = PlaybackInfoHidden;
  HoldKeys({57});  // PAUSE: information lines toggle, no pause menu
  RunInputFrame(0, -1, &frame);
  EXPECT_EQ(PlaybackInfoHidden, 1 - hidden);
  EXPECT_EQ(ReplayState, 2);
  HoldKeys({31});  // WEAPON RIGHT held: fast-forward with the display off
  RunInputFrame(1, -1, &frame);
  EXPECT_EQ(FastForwardFlag, 1);
  RunInputFrame(2, -1, &frame);
  EXPECT_EQ(FastForwardFlag, 1);
  HoldKeys({});
  RunInputFrame(3, -1, &frame);
  EXPECT_EQ(FastForwardFlag, 0);
  HoldKeys({28});  // START ends playback
  EXPECT_EQ(RunInputFrame(4, -1, &frame), -1);
  EXPECT_EQ(ReplayState, 0);
  EXPECT_EQ(GetScene(), 16);
}

// A saved replay made by hand: header fields, blocks and frames as given.
void WriteCraftedReplay(const char *path, const std::string &cache) {
  uLongf size = compressBound(cache.size());
  std::string packed(size, '\0');
  compress((Bytef *)packed.data(), &size, (const Bytef *)cache.data(), cache.size());
  packed.resize(size);
  WriteTestFile(path, packed);
}

std::string CacheWith(uint32_t lastBlock, uint32_t characterMode, size_t truncateTo) {
  std::string cache(ReplayFirstFrameOffset + 12 * 4, '\0');
  unsigned char header[ReplayHeaderSize];
  ReplayHeader h = {};
  h.Version = 10502;
  h.FrameCount = 4000000000u;  // lies about the frames that follow
  std::memcpy(h.PlayerName, "ABCDEFGH", 8);  // no terminator
  h.LastBlock = lastBlock;
  h.CharacterMode = characterMode;
  EncodeReplayHeader(h, header);
  std::memcpy(&cache[0], header, sizeof header);
  if (truncateTo < cache.size()) cache.resize(truncateTo);
  return cache;
}

TEST_F(ReplayTest, CraftedReplaysAreRefusedWithANoticeAndNothingIsOverwritten) {
  struct Case {
    uint32_t lastBlock, characterMode;
    size_t truncateTo;
    bool loads;
  };
  const Case cases[] = {
      {3, 0, 100000, true},   // a lying frame count and a name without terminator still load
      {17, 0, 100000, true},          // the last-block field is skipped, whatever it holds
      {0xFFFFFFFFu, 0, 100000, true},
      {0, 2, 100000, false},   // the extra character is not replayed
      {0, 7, 100000, false},   // no such character
      {0, 0, 500, false},      // blocks cut short
      {0, 0, 10, false},       // header cut short
  };
  ASSERT_EQ(system("mkdir -p replay"), 0);
  for (const Case &c : cases) {
    std::string packed;
    WriteCraftedReplay("replay/hvt001.rpy", CacheWith(c.lastBlock, c.characterMode, c.truncateTo));
    std::string before = ReadTestFile("replay/hvt001.rpy");
    ASSERT_GE(ListReplayFiles(0), 1);
    NoticeText.Frames = 0;
    int result = StartReplayPlayback(0, 0);
    EXPECT_EQ(result == 0, c.loads) << c.lastBlock << " " << c.characterMode << " " << c.truncateTo;
    if (result == 0) {
      EXPECT_STREQ(ReplaySaveName, "ABCDEFGH");
      EXPECT_EQ(RunVersionCode, 10502);
    } else {
      EXPECT_EQ(ReplayState, -1);
      EXPECT_EQ(NoticeText.Frames, 100);
      EXPECT_EQ(ReplayCacheOpen, 0);
    }
    CloseReplayCache();
    EXPECT_EQ(ReadTestFile("replay/hvt001.rpy"), before);
  }
  // Not zlib at all: the inflate notice.
  WriteTestFile("replay/hvt001.rpy", "this is not a replay");
  ListReplayFiles(0);
  EXPECT_EQ(StartReplayPlayback(0, 0), -1);
  EXPECT_STREQ(NoticeText.Text, "リプレイファイルの展開に失敗しました。再生をキャンセルします。");
  EXPECT_EQ(ReadTestFile("replay/hvt001.rpy"), "this is not a replay");
  // The block that playback starts from still has to be one of the seventeen.
  WriteCraftedReplay("replay/hvt001.rpy", CacheWith(3, 0, 100000));
  ListReplayFiles(0);
  EXPECT_EQ(StartReplayPlayback(0, 17), -1);
  EXPECT_EQ(StartReplayPlayback(0, -1), -1);
  // With no weapon owned, block 16 would start on stage 18, past the castle:
  // refused as well; block 15 starts on stage 17.
  EXPECT_EQ(StartReplayPlayback(0, 16), -1);
  EXPECT_EQ(StartReplayPlayback(0, 15), 0);
  CloseReplayCache();
}

TEST_F(ReplayTest, SavingWritesTheLastBlockFieldAsTheRunLeftIt) {
  Record(3, 100);
  ReplayBlockIndex = 19;  // two stages past the last block that is kept
  SaveToSlot0();
  ASSERT_TRUE(InflateSlotReplay(0, "check.cache"));
  ReplayHeader header;
  DecodeReplayHeader((const unsigned char *)ReadTestFile("check.cache").data(), &header);
  EXPECT_EQ(header.LastBlock, 19u);
  ASSERT_EQ(StartReplayPlayback(0, 0), 0);
  EXPECT_EQ(ReplayBlockIndex, 0);
}

TEST_F(ReplayTest, SavedReplayHoldsTheHeaderAndTheStageBlocksOfTheRun) {
  // What a run has gathered, set by hand: any values do, the blocks must
  // hold them as they are; weapon 2 owned as a password restores it.
  PlayerRecord.Lives = 4;
  PlayerRecord.Tanks = 2;
  WeaponTable[3].Energy = 14.333333;
  WeaponTable[11].Energy = 0.333333;
  UnpackProgressFlags(1 << 1);
  const int frames = 12, blockFrame = 5;
  Record(frames, blockFrame);
  const ReplayStageBlock &block = StageBlockTable[1];
  EXPECT_EQ(block.FrameIndex, (uint32_t)blockFrame);  // the first record of the new block
  EXPECT_EQ(block.Progress, (uint32_t)PackProgressFlags());
  EXPECT_EQ(block.Energies[2], 14.333333);
  EXPECT_EQ(block.Energies[10], 0.333333);
  EXPECT_EQ(block.Lives, 4);
  EXPECT_EQ(block.Tanks, 2);
  uint32_t elapsed = ReplayElapsedMs;
  SaveToSlot0();

  ASSERT_TRUE(InflateSlotReplay(0, "check.cache"));
  std::string cache = ReadTestFile("check.cache");
  ASSERT_EQ(cache.size(), (size_t)ReplayFirstFrameOffset + ReplayFrameRecordSize * frames);
  ReplayHeader header;
  DecodeReplayHeader((const unsigned char *)cache.data(), &header);
  EXPECT_EQ(header.Version, (uint32_t)VersionCode);
  EXPECT_EQ(header.FrameCount, (uint32_t)frames);
  EXPECT_EQ(std::string(header.PlayerName, 8), std::string("TESTER\0\0", 8));
  EXPECT_EQ(header.DateCode, 202612120u);
  EXPECT_EQ(header.TimeOfDay, 13u * 3600u);
  EXPECT_EQ(header.PlayTimeMs, elapsed);
  EXPECT_EQ(header.LastBlock, 1u);
  EXPECT_EQ(header.CharacterMode, 0u);
  ReplayStageBlock saved;
  DecodeReplayStageBlock((const unsigned char *)cache.data() + ReplayHeaderSize + ReplayStageBlockSize, &saved);
  EXPECT_EQ(saved.FrameIndex, block.FrameIndex);
  EXPECT_EQ(saved.TimeStamp, block.TimeStamp);
  EXPECT_EQ(saved.Progress, block.Progress);
  for (int w = 0; w < 11; w++) EXPECT_EQ(saved.Energies[w], block.Energies[w]) << w;
  EXPECT_EQ(saved.Lives, 4);
  EXPECT_EQ(saved.Tanks, 2);
  // The settings file keeps the save name for the next save.
  std::string config = ReadTestFile("config.dat");
  ASSERT_EQ(config.size(), 137u);
  EXPECT_EQ(config.substr(128, 9), std::string("TESTER\0\0\0", 9));
}

TEST_F(ReplayTest, FailuresShowTheirNotices) {
  // Saving with no working file.
  std::remove("replay.cache");
  NoticeText.Frames = 0;
  EXPECT_EQ(SaveReplay(0), -1);
  EXPECT_EQ(NoticeText.Frames, 100);
  EXPECT_STREQ(NoticeText.Text, "リプレイファイルの書き込みに失敗しました。");
  // A replay of the extra character.
  ASSERT_EQ(system("mkdir -p replay"), 0);
  std::string cache(ReplayFirstFrameOffset, '\0');
  cache[32] = 2;
  uLongf size = compressBound(cache.size());
  std::string packed(size, '\0');
  compress((Bytef *)packed.data(), &size, (const Bytef *)cache.data(), cache.size());
  packed.resize(size);
  WriteTestFile("replay/hvt001.rpy", packed);
  ListReplayFiles(0);
  NoticeText.Frames = 0;
  EXPECT_EQ(StartReplayPlayback(0, 0), -1);
  EXPECT_EQ(NoticeText.Frames, 100);
  EXPECT_STREQ(NoticeText.Text, "このモードには対応していません。再生をキャンセルします。");
  EXPECT_EQ(ReplayState, -1);
  EXPECT_EQ(ReplayIoEnabled, 0);
}

}  // namespace
