// Saved replays made by the tests: a working-file image built from a header,
// stage blocks and a number of blank frame records, compressed by the game's
// own CompressToSlot into a slot file or copied under a user name.
#pragma once
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frame/replay_file.h"
#include "support/headless.h"

struct ReplayFixture {
  ReplayHeader Header = {};
  ReplayStageBlock Blocks[ReplayStageBlockCount] = {};
  int Frames = 0;           // blank frame records after the blocks
  size_t CutTo = 0;         // non-zero: the image is cut to this many bytes
};

inline ReplayFixture MakeReplayFixture(const char *name, int frames, uint32_t playMs) {
  ReplayFixture f;
  f.Header.Version = 10502;
  f.Header.FrameCount = (uint32_t)frames;
  std::memcpy(f.Header.PlayerName, name, std::strlen(name) < 8 ? std::strlen(name) : 8);
  for (size_t i = std::strlen(name); i < 8; i++) f.Header.PlayerName[i] = ' ';
  f.Header.DateCode = 2026 * 100000 + 12 * 1000 + 12 * 10;
  f.Header.TimeOfDay = 13 * 3600;
  f.Header.PlayTimeMs = playMs;
  f.Frames = frames;
  return f;
}

inline std::string ReplayImage(const ReplayFixture &f) {
  std::string image(ReplayFirstFrameOffset + ReplayFrameRecordSize * (size_t)f.Frames, '\0');
  unsigned char header[ReplayHeaderSize];
  EncodeReplayHeader(f.Header, header);
  std::memcpy(&image[0], header, sizeof header);
  for (int k = 0; k < ReplayStageBlockCount; k++) {
    unsigned char block[ReplayStageBlockSize];
    EncodeReplayStageBlock(f.Blocks[k], block);
    std::memcpy(&image[ReplayHeaderSize + ReplayStageBlockSize * k], block, sizeof block);
  }
  if (f.CutTo != 0 && f.CutTo < image.size()) image.resize(f.CutTo);
  return image;
}

// Slot index 0..14 ("replay/hvt001.rpy" .. "hvt015.rpy").
inline bool WriteSlotReplay(int slotIndex, const ReplayFixture &f) {
  WriteTestFile("fixture.cache", ReplayImage(f));
  bool ok = CompressToSlot(slotIndex, "fixture.cache");
  std::remove("fixture.cache");
  return ok;
}

// A user file "replay/<name>" with the same content as a slot file would have.
inline bool WriteUserReplay(const std::string &name, const ReplayFixture &f) {
  char slotPath[32];
  std::snprintf(slotPath, sizeof slotPath, "replay/hvt%03d.rpy", 15);
  std::string kept = TestFileExists(slotPath) ? ReadTestFile(slotPath) : std::string();
  bool hadSlot = TestFileExists(slotPath);
  if (!WriteSlotReplay(14, f)) return false;
  std::string bytes = ReadTestFile(slotPath);
  if (hadSlot) {
    WriteTestFile(slotPath, kept);
  } else {
    std::remove(slotPath);
  }
  WriteTestFile("replay/" + name, bytes);
  return true;
}
