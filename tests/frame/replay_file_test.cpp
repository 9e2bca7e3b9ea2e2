// Replay files: the working-file layout, button packing, version codes, and
// moving the working file into and out of saved replays.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frame/pacing.h"
#include "frame/replay_file.h"
#include "frame/replay_list.h"
#include "frame/version.h"
#include "platform/system.h"
#include "whole_file.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Reads four bytes as a little-endian unsigned value, least significant byte first.
uint32_t U32At(const Bytes &bytes, size_t offset) {
  uint32_t value = 0;
  for (int i = 0; i < 4; i++) value |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
  return value;
}

double F64At(const Bytes &bytes, size_t offset) {
  // A double is rebuilt from two little-endian halves and copied bit for bit.
  uint64_t bits = U32At(bytes, offset) | static_cast<uint64_t>(U32At(bytes, offset + 4)) << 32;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Turns a UTF-8 literal into std::string so it can be searched for in the log.
std::string Utf8(const char8_t *text) { return reinterpret_cast<const char *>(text); }

// The log is written in UTF-8.
int CountLogLines(const std::string &line) {
  Bytes log = ReadWholeFile("Log.txt");
  std::string text(log.begin(), log.end());
  int count = 0;
  // Each search starts one byte after the last hit, so overlapping matches would each count.
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) count++;
  return count;
}

// A working file with a header, seventeen blocks and `frames` records whose
// contents follow from their index.
Bytes MakeReplayCacheImage(int frames) {
  // tmpfile gives a scratch file that is removed on fclose, so only the returned bytes remain.
  std::FILE *file = std::tmpfile();
  WriteBlankReplayPrologue(file);
  for (int n = 0; n < frames; n++) {
    // Buttons are masked to 24 bits, the width of twelve two-bit button fields; the elapsed time
    // grows by 17 ms per frame and the rate steps down by 0.5 in a cycle of seven.
    ReplayFrameRecord record{static_cast<uint32_t>(n * 2654435761u) & 0xFFFFFFu, static_cast<uint32_t>(n * 17),
                             60.0f - (n % 7) * 0.5f};
    WriteReplayFrameRecord(file, record);
  }
  // The size comes from seeking to the end, then the whole file is read back from the start.
  std::fseek(file, 0, SEEK_END);
  long size = std::ftell(file);
  std::rewind(file);
  Bytes bytes(static_cast<size_t>(size));
  std::fread(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  return bytes;
}

Bytes Deflate(const Bytes &bytes) {
  // compressBound gives the worst-case size, and the vector is cut to what compress wrote.
  uLongf size = compressBound(bytes.size());
  Bytes out(size);
  compress(out.data(), &size, bytes.data(), bytes.size());
  out.resize(size);
  return out;
}

// Each test runs in a fresh folder of its own with an empty "replay" folder.
class ReplayFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    // mkdtemp replaces the X's with a new folder name, so runs do not share files; relative paths
    // then resolve inside it.
    char pattern[] = "/tmp/hvt_replay_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    std::filesystem::current_path(folder_);
    std::filesystem::create_directory("replay");
    // The list page is reset because listing and inflating listed replays read it.
    CurrentReplayPage = 0;
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
  }
  std::filesystem::path previous_, folder_;
};

TEST(ReplayButtons, PackAndUnpackEachState) {
  // State 0 sets nothing, 1 the low bit, 2 both bits and 3 only the high bit; states outside 0 to
  // 3 leave the word as it was.
  EXPECT_EQ(PackButtonState(0, 0, 10, 11), 0u);
  EXPECT_EQ(PackButtonState(0, 1, 10, 11), 1u << 10);
  EXPECT_EQ(PackButtonState(0, 2, 10, 11), 3u << 10);
  EXPECT_EQ(PackButtonState(0, 3, 10, 11), 1u << 11);
  EXPECT_EQ(PackButtonState(0x5, 4, 10, 11), 0x5u);
  EXPECT_EQ(PackButtonState(0x5, -1, 10, 11), 0x5u);
  for (int state = 0; state < 4; state++) {
    EXPECT_EQ(UnpackButtonState(PackButtonState(0, state, 22, 23), 22, 23), state);
  }
}

TEST(ReplayButtons, FrameButtonsUseTwoBitsEach) {
  // Button i uses bits 2i and 2i+1, so Shot at index 5 is bits 10 and 11, and Cancel at 11 is bits
  // 22 and 23.
  int buttons[12] = {};
  buttons[5] = 2;   // Shot held
  EXPECT_EQ(PackFrameButtons(buttons), (1u << 10) | (1u << 11));
  buttons[5] = 0;
  buttons[11] = 3;  // Cancel released
  EXPECT_EQ(PackFrameButtons(buttons), 1u << 23);

  const int all[12] = {1, 2, 3, 0, 1, 2, 3, 0, 3, 2, 1, 2};
  uint32_t word = PackFrameButtons(all);
  EXPECT_EQ(word >> 24, 0u);
  int back[12];
  UnpackFrameButtons(word, back);
  for (int i = 0; i < 12; i++) EXPECT_EQ(back[i], all[i]) << i;
}

TEST(ReplayVersion, MakeAndSplit) {
  // The code is major x 10000 + minor x 100 + the letter's distance from 'a': 1, 5, 'c' gives
  // 10000 + 500 + 2.
  EXPECT_EQ(MakeVersionCode(1, 5, 'a'), 10500);
  EXPECT_EQ(MakeVersionCode(1, 5, 'c'), 10502);
  VersionParts parts{};
  EXPECT_EQ(SplitVersionCode(10502, &parts), 0);
  EXPECT_EQ(parts.Major, 1);
  EXPECT_EQ(parts.Minor, 5);
  EXPECT_STREQ(parts.Letter, "c");
  // A letter outside 'a'..'z' leaves the letter as it was.
  EXPECT_EQ(SplitVersionCode(20730, &parts), 0);
  EXPECT_EQ(parts.Major, 2);
  EXPECT_EQ(parts.Minor, 7);
  EXPECT_STREQ(parts.Letter, "c");
}

TEST_F(ReplayFiles, WorkingFileLayoutByteForByte) {
  std::FILE *file = std::fopen("replay.cache", "wb");
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(WriteBlankReplayPrologue(file));
  std::fclose(file);
  // An empty run is the 36-byte header plus seventeen 108-byte blocks: 36 + 1836 = 1872.
  EXPECT_EQ(ReadWholeFile("replay.cache").size(), 1872u);  // a run with no frames

  int buttons[12] = {};
  buttons[0] = 1;   // Left pressed
  buttons[5] = 2;   // Shot held
  buttons[11] = 3;  // Cancel released
  file = std::fopen("replay.cache", "ab");
  // Records are appended after the prologue; the first packs Left as 1, Shot as 2 and Cancel as 3.
  ASSERT_TRUE(WriteReplayFrameRecord(file, {PackFrameButtons(buttons), 1234, 59.5f}));
  ASSERT_TRUE(WriteReplayFrameRecord(file, {0, 1251, 60.0f}));
  std::fclose(file);

  ReplayHeader header{10502, 2, {'P', 'L', 'A', 'Y', 'E', 'R', ' ', '1'}, 202612120, 3661, 17, 16, 1};
  ReplayStageBlock first{0, 0xA1B2C3D4u, 0x00FF00FFu, {}, 3, 2};
  ReplayStageBlock last{1, 0x11223344u, 7, {}, -1, 0};
  for (int i = 0; i < 11; i++) first.Energies[i] = 28.0 - i * 0.333333;
  last.Energies[10] = 0.333333;
  // r+b rewrites the header and blocks in place without touching the records after them.
  file = std::fopen("replay.cache", "r+b");
  ASSERT_TRUE(WriteReplayHeader(file, header));
  ASSERT_TRUE(WriteReplayStageBlock(file, first));
  // Block 16, the last of seventeen, starts at ReplayHeaderSize plus sixteen block sizes.
  std::fseek(file, ReplayHeaderSize + 16 * ReplayStageBlockSize, SEEK_SET);
  ASSERT_TRUE(WriteReplayStageBlock(file, last));
  std::fclose(file);

  Bytes bytes = ReadWholeFile("replay.cache");
  ASSERT_EQ(bytes.size(), 1872u + 24u);
  EXPECT_EQ(U32At(bytes, 0), 10502u);
  EXPECT_EQ(U32At(bytes, 4), 2u);
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "PLAYER 1");
  EXPECT_EQ(U32At(bytes, 16), 202612120u);
  EXPECT_EQ(U32At(bytes, 20), 3661u);
  EXPECT_EQ(U32At(bytes, 24), 17u);
  EXPECT_EQ(U32At(bytes, 28), 16u);
  EXPECT_EQ(U32At(bytes, 32), 1u);
  // Block 0 at 36.
  EXPECT_EQ(U32At(bytes, 36), 0u);
  EXPECT_EQ(U32At(bytes, 40), 0xA1B2C3D4u);
  EXPECT_EQ(U32At(bytes, 44), 0x00FF00FFu);
  // The eleven energies are doubles from 48 to 135, after the index, the timestamp and the third
  // word of the block.
  for (int i = 0; i < 11; i++) EXPECT_EQ(F64At(bytes, 48 + 8 * i), 28.0 - i * 0.333333);
  EXPECT_EQ(U32At(bytes, 136), 3u);
  EXPECT_EQ(U32At(bytes, 140), 2u);
  // Blocks 1 to 15 stay zero; block 16 at 36 + 16 x 108.
  for (size_t at = 144; at < 36 + 16 * 108; at++) ASSERT_EQ(bytes[at], 0) << at;
  // Block 16 begins at 36 + 16 x 108 = 1764, its energies at 1776, and its lives field at 1864
  // holds -1 as 0xFFFFFFFF.
  EXPECT_EQ(U32At(bytes, 1764), 1u);
  EXPECT_EQ(U32At(bytes, 1768), 0x11223344u);
  EXPECT_EQ(F64At(bytes, 1776 + 80), 0.333333);
  EXPECT_EQ(U32At(bytes, 1864), 0xFFFFFFFFu);
  // The records from 1872, twelve bytes each.
  const unsigned char record[12] = {0x01, 0x0C, 0x80, 0x00, 0xD2, 0x04, 0, 0, 0x00, 0x00, 0x6E, 0x42};
  // The expected record is the button word 0x800C01 (bit 0 for Left, bits 10 and 11 for Shot, bit
  // 23 for Cancel), then 1234 and 59.5f, each as four little-endian bytes.
  EXPECT_EQ(Bytes(bytes.begin() + 1872, bytes.begin() + 1884), Bytes(record, record + 12));
  // The second record starts at 1872 + 12 = 1884, so its elapsed time sits at 1888.
  EXPECT_EQ(U32At(bytes, 1888), 1251u);

  // Reading gives the same records back.
  file = std::fopen("replay.cache", "rb");
  ReplayHeader readHeader;
  ReplayStageBlock readBlock;
  ReplayFrameRecord readRecord;
  ASSERT_TRUE(ReadReplayHeader(file, &readHeader));
  ASSERT_TRUE(ReadReplayStageBlock(file, &readBlock));
  EXPECT_EQ(std::memcmp(&readHeader, &header, sizeof header), 0);
  EXPECT_EQ(readBlock.TimeStamp, first.TimeStamp);
  EXPECT_EQ(readBlock.Energies[3], first.Energies[3]);
  EXPECT_EQ(readBlock.Lives, 3);
  std::fseek(file, ReplayFirstFrameOffset, SEEK_SET);
  ASSERT_TRUE(ReadReplayFrameRecord(file, &readRecord));
  EXPECT_EQ(readRecord.Buttons, PackFrameButtons(buttons));
  EXPECT_EQ(readRecord.ElapsedMs, 1234u);
  EXPECT_EQ(readRecord.FrameRate, 59.5f);
  ASSERT_TRUE(ReadReplayFrameRecord(file, &readRecord));
  // A read past the last record fails, which marks the end of the run.
  EXPECT_FALSE(ReadReplayFrameRecord(file, &readRecord));  // the end of the run
  std::fclose(file);
}

TEST_F(ReplayFiles, CompressAndInflateRoundTrip) {
  // The folder is removed so that saving has to create it.
  std::filesystem::remove("replay");  // saving makes the folder
  for (int frames : {0, 1, 600}) {
    Bytes cache = MakeReplayCacheImage(frames);
    WriteWholeFile("replay.cache", cache);
    // Slot 2 is saved as hvt003.rpy: the index counts from 0, the file name from 1 with three
    // digits.
    ASSERT_TRUE(CompressToSlot(2, "replay.cache")) << frames;
    Bytes saved = ReadWholeFile("replay/hvt003.rpy");
    // One zlib stream of the whole working file, nothing before or after it.
    Bytes inflated(cache.size() + 1);
    uLongf size = inflated.size();
    ASSERT_EQ(uncompress(inflated.data(), &size, saved.data(), saved.size()), Z_OK);
    inflated.resize(size);
    EXPECT_EQ(inflated, cache);

    ASSERT_TRUE(InflateSlotReplay(2, "temp_"));
    EXPECT_EQ(ReadWholeFile("temp_"), cache);
    RemoveTempFile();
    EXPECT_FALSE(std::filesystem::exists("temp_"));
  }
  // The .part file written while saving is gone after every save.
  EXPECT_FALSE(std::filesystem::exists("replay/hvt003.rpy.part"));
}

TEST_F(ReplayFiles, ListedReplaysInflateSlotFilesFirst) {
  Bytes slotOne = MakeReplayCacheImage(3);
  Bytes slotThree = MakeReplayCacheImage(5);
  Bytes user = MakeReplayCacheImage(7);
  WriteWholeFile("replay/hvt001.rpy", Deflate(slotOne));
  WriteWholeFile("replay/hvt003.rpy", Deflate(slotThree));
  WriteWholeFile("replay/mine.rpy", Deflate(user));
  // notes.txt is not listed, so three entries are counted.
  WriteWholeFile("replay/notes.txt", {1, 2, 3});

  // Page 0 returns the entries on it, -1 the total and -2 the page size of 15.
  EXPECT_EQ(ListReplayFiles(0), 3);
  EXPECT_EQ(ListReplayFiles(-1), 3);
  EXPECT_EQ(ListReplayFiles(-2), 15);
  // Slot files come first in slot order, then the other files with SlotNumber 0.
  EXPECT_STREQ(ReplayListEntries[0].Path, "replay/hvt001.rpy");
  EXPECT_EQ(ReplayListEntries[1].SlotNumber, 3);
  EXPECT_STREQ(ReplayListEntries[2].Path, "replay/mine.rpy");
  EXPECT_EQ(ReplayListEntries[2].SlotNumber, 0);

  ASSERT_TRUE(InflateListedReplay(1, "replay.cache"));
  EXPECT_EQ(ReadWholeFile("replay.cache"), slotThree);
  ASSERT_TRUE(InflateListedReplay(2, "replay.cache"));
  EXPECT_EQ(ReadWholeFile("replay.cache"), user);
  EXPECT_FALSE(InflateListedReplay(3, "replay.cache"));  // an empty entry
  EXPECT_EQ(ReadWholeFile("replay.cache"), user);
}

TEST_F(ReplayFiles, PagesHoldFifteenReplaysAndSayWhenMoreFollow) {
  // Slots 1, 3, ..., 15 give eight slot files; with twelve user files and hvt016.rpy there are 21
  // in all.
  for (int slot = 1; slot <= 15; slot += 2) {
    char path[32];
    std::snprintf(path, sizeof path, "replay/hvt%03d.rpy", slot);
    WriteWholeFile(path, {1});
  }
  for (int i = 0; i < 12; i++) WriteWholeFile(("replay/user" + std::to_string(i) + ".rpy").c_str(), {1});
  WriteWholeFile("replay/hvt016.rpy", {1});  // not a slot name: a user file
  struct Case { int page, result, firstSlot; };
  // Page 0 shows 15 and returns 16 to say more follow; page 1 holds the remaining 6; page 2 is
  // empty.
  const Case cases[] = {{0, 16, 1}, {1, 6, 0}, {2, 0, -1}};
  for (const Case &c : cases) {
    ResetReplayListEntries(false);
    EXPECT_EQ(ListReplayFiles(c.page), c.result) << c.page;
    if (c.firstSlot >= 0) {
      EXPECT_EQ(ReplayListEntries[0].SlotNumber, c.firstSlot) << c.page;
    }
  }
  ResetReplayListEntries(false);
  ListReplayFiles(0);
  // The eight slot entries fill indexes 0 to 7, so index 8 is the first user file.
  EXPECT_STREQ(ReplayListEntries[7].Path, "replay/hvt015.rpy");
  EXPECT_EQ(ReplayListEntries[8].SlotNumber, 0);
  EXPECT_EQ(ListReplayFiles(-1), 21);
  EXPECT_EQ(ListReplayFiles(-2), 15);
  char path[256];
  EXPECT_EQ(GetListedReplayPath(7, path, sizeof path), 0);
  EXPECT_STREQ(path, "replay/hvt015.rpy");
  // Index 15 lies past the fifteen entries of a page and fails.
  EXPECT_EQ(GetListedReplayPath(15, path, sizeof path), -1);
  // No "replay" folder: nothing listed.
  std::filesystem::remove_all("replay");
  EXPECT_EQ(ListReplayFiles(0), 0);
  EXPECT_EQ(ListReplayFiles(-1), 0);
}

TEST_F(ReplayFiles, BadSavedReplaysFailWithTheLogLineAndOverwriteNothing) {
  Bytes good = Deflate(MakeReplayCacheImage(400));
  struct Case { const char *what; Bytes file; };
  // XOR with 0x55 flips bits in one byte of a copy, leaving the original untouched.
  auto damaged = [&](size_t at) {
    Bytes bytes = good;
    bytes[at] ^= 0x55;
    return bytes;
  };
  const Case cases[] = {
      {"truncated", Bytes(good.begin(), good.begin() + good.size() / 2)},
      {"cut before its checksum", Bytes(good.begin(), good.end() - 2)},
      {"not zlib", Bytes(3000, 0x5A)},
      {"wrong checksum", damaged(good.size() - 1)},
      {"damaged inside", damaged(good.size() / 3)},
      {"asks for a preset dictionary", Bytes{0x78, 0x20, 0x00, 0x00, 0x00, 0x01, 0x03, 0x00}},
      {"plain replay", MakeReplayCacheImage(2)},
      {"empty", Bytes()},
  };
  const std::string line = Utf8(u8"解凍に失敗しました\n");
  int expectedLines = 0;
  for (const Case &c : cases) {
    WriteWholeFile("replay/hvt004.rpy", c.file);
    WriteWholeFile("temp_", {'K', 'E', 'E', 'P'});
    // Every bad file must fail, add exactly one log line, leave both the destination and the saved
    // file as they were and leave no .part file behind.
    EXPECT_FALSE(InflateSlotReplay(3, "temp_")) << c.what;
    EXPECT_EQ(CountLogLines(line), ++expectedLines) << c.what;
    EXPECT_EQ(ReadWholeFile("temp_"), (Bytes{'K', 'E', 'E', 'P'})) << c.what;
    EXPECT_EQ(ReadWholeFile("replay/hvt004.rpy"), c.file) << c.what;
    EXPECT_FALSE(std::filesystem::exists("temp_.part")) << c.what;

    CurrentReplayPage = 0;
    WriteWholeFile("replay.cache", {'O', 'L', 'D'});
    // Inflating the same file through the list must fail the same way and keep the old
    // replay.cache.
    EXPECT_FALSE(InflateListedReplay(0, "replay.cache")) << c.what;
    EXPECT_EQ(CountLogLines(line), ++expectedLines) << c.what;
    EXPECT_EQ(ReadWholeFile("replay.cache"), (Bytes{'O', 'L', 'D'})) << c.what;
  }
}

TEST_F(ReplayFiles, MissingSlotFailsWithoutALogLine) {
  EXPECT_FALSE(InflateSlotReplay(7, "temp_"));
  EXPECT_FALSE(InflateSlotReplay(15, "temp_"));
  EXPECT_FALSE(std::filesystem::exists("temp_"));
  EXPECT_FALSE(std::filesystem::exists("Log.txt"));
  // The list entries are reset to the fifteen slots.
  EXPECT_EQ(ReplayListEntries[14].SlotNumber, 15);
  EXPECT_STREQ(ReplayListEntries[0].Path, "");
}

TEST_F(ReplayFiles, CompressionFailuresKeepTheSavedSlot) {
  // Without a replay.cache the save fails and logs its own line.
  EXPECT_FALSE(CompressToSlot(0, "replay.cache"));
  EXPECT_EQ(CountLogLines(Utf8(u8"リプレイキャッシュファイルがありません\n")), 1);

  Bytes old = Deflate(MakeReplayCacheImage(10));
  WriteWholeFile("replay/hvt001.rpy", old);
  WriteWholeFile("replay.cache", MakeReplayCacheImage(20));
  // A folder at the .part path keeps the new file from being opened, so the old slot file stays as
  // it was.
  std::filesystem::create_directory("replay/hvt001.rpy.part");  // the slot cannot be written
  EXPECT_FALSE(CompressToSlot(0, "replay.cache"));
  EXPECT_EQ(CountLogLines(Utf8(u8"書き込み先ファイルが開けません\n")), 1);
  EXPECT_EQ(ReadWholeFile("replay/hvt001.rpy"), old);

  // Valid slots are 0 to 14.
  EXPECT_FALSE(CompressToSlot(15, "replay.cache"));  // there are fifteen slots
  EXPECT_FALSE(CompressToSlot(-1, "replay.cache"));
}

TEST_F(ReplayFiles, UncreatableDestinationIsLogged) {
  WriteWholeFile("replay/hvt002.rpy", Deflate(MakeReplayCacheImage(1)));
  // The same folder trick on temp_.part makes inflating fail with its own log line.
  std::filesystem::create_directory("temp_.part");
  EXPECT_FALSE(InflateSlotReplay(1, "temp_"));
  EXPECT_EQ(CountLogLines(Utf8(u8"書き込み先キャッシュファイルが開けません\n")), 1);
}

TEST(ReplaySaving, ProgressFramesComeAtMostEvery40Ms) {
  // No fake clock runs here: the 45 ms sleep puts more than 40 ms of real time after any earlier
  // progress frame.
  usleep(45000);
  NextFpsUpdate = GetTimeMs() + 60000;  // keep the frame count from restarting meanwhile
  int frames = FpsFrameCount;
  DrawSavingProgress(GetTimeMs());
  // A drawn progress frame is counted in FpsFrameCount, which is how the test sees it.
  EXPECT_EQ(FpsFrameCount, frames + 1);
  // A second call at the same time comes less than 40 ms later and draws nothing.
  DrawSavingProgress(GetTimeMs());
  EXPECT_EQ(FpsFrameCount, frames + 1);
  usleep(45000);
  DrawSavingProgress(GetTimeMs());
  EXPECT_EQ(FpsFrameCount, frames + 2);
}

}  // namespace
