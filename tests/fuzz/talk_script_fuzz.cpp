// Fuzzes the talk engine: the input is split at zero bytes into the talk
// script, the speaker table, and a last part whose first byte picks the talk
// id and whose other bytes are the OK and CANCEL states of each frame (bits
// 0-1 OK, 2-3 CANCEL; bit 4 sets every waited-on flag to its value). The
// speaker table and the block are loaded and the talk runs up to 3000 frames
// of the driver and the window, as a host runs it.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frame/draw.h"
#include "frame/input.h"
#include "frame/main_loop.h"
#include "frame/pacing.h"
#include "platform/system.h"
#include "scene/talk.h"

namespace {

const int TalkIds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 23, 101, 1020, 1130, 3010, 3121, 4030, 10011, 20001, 25};

void WriteFile(const char *path, const std::string &bytes) {
  FILE *file = std::fopen(path, "wb");
  if (file == nullptr) std::abort();
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

std::vector<std::string> SplitAtZero(const uint8_t *data, size_t size) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < size; i++) {
    if (data[i] == 0 && parts.size() < 3) {
      parts.emplace_back();
    } else {
      parts.back() += (char)data[i];
    }
  }
  while (parts.size() < 3) parts.emplace_back();
  return parts;
}

void ResetEngine() {
  RequestTalk(-1);
  TalkState = 0;
  TalkCounter = 0;
  PortraitsSettledFlag = 1;
  TalkImageReady = 0;
  for (int side = 0; side < 2; side++) {
    PortraitRequest[side] = 0;
    PortraitShown[side] = 0;
    PortraitAlpha[side] = 0;
    PortraitFadeDone[side] = 0;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  char pattern[] = "/tmp/hvt_talk_fuzz_XXXXXX";
  if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) std::abort();
  mkdir("data", 0755);
  mkdir("data/scenario", 0755);
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  SetPacingDisabledForTests(1);
  if (StartGame() != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::vector<std::string> parts = SplitAtZero(data, size);
  WriteFile("data/scenario/talk.txt", parts[0]);
  WriteFile("data/scenario/talk.ini", parts[1]);
  const std::string &keys = parts[2];
  int id = TalkIds[keys.empty() ? 0 : (uint8_t)keys[0] % (sizeof TalkIds / sizeof TalkIds[0])];
  LoadTalkSpeakers();
  StoryMode = 1;
  DrawSkipFlag = 0;
  ResetEngine();
  RequestTalk(id);
  for (int frame = 0; frame < 3000; frame++) {
    uint8_t k = keys.size() > 1 ? (uint8_t)keys[1 + frame % (keys.size() - 1)] : 0;
    FrameButtons[ButtonOk] = k & 3;
    FrameButtons[ButtonCancel] = (k >> 2) & 3;
    if (k & 16) {
      for (int i = 0; i < 100; i++) TalkFlags[i] = TalkStopValue[i];
    }
    uint8_t over = UpdateTalk(0, 0);
    if (TalkActiveFlag == 1 || TalkState == 3 || TalkState == 103) DrawTalkWindow();
    if (over) break;
    if (TalkState < 0 || TalkState > 107) std::abort();
    if (RevealPosition < 0 || RevealPosition > TalkLayoutSize) std::abort();
  }
  ResetEngine();
  return 0;
}
