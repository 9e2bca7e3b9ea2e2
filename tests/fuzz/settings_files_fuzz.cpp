// Fuzzes the two files a user may hand the game damaged: the settings file
// "config.dat" and a saved replay "replay/hvt001.rpy". The first input byte
// picks the file; the rest is its content. Reading either must never crash
// and never write over a file that was there: the settings file stays as it
// was (and its volumes come out in the volume range), and a replay that does
// not inflate leaves the scratch file alone. The replay list then reads,
// formats and draws what inflated.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "frame/config.h"
#include "frame/music.h"
#include "frame/sound.h"
#include "frame/replay_file.h"
#include "frame/replay_list.h"

namespace {

void WriteFile(const char *path, const uint8_t *data, size_t size) {
  FILE *file = std::fopen(path, "wb");
  if (file == nullptr) std::abort();
  if (size > 0) std::fwrite(data, 1, size, file);
  std::fclose(file);
}

std::vector<uint8_t> ReadFile(const char *path) {
  std::vector<uint8_t> bytes;
  FILE *file = std::fopen(path, "rb");
  if (file == nullptr) return bytes;
  uint8_t buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
  std::fclose(file);
  return bytes;
}

void FuzzSettings(const uint8_t *data, size_t size) {
  WriteFile("config.dat", data, size);
  LoadConfig();
  if (ReadFile("config.dat") != std::vector<uint8_t>(data, data + size)) std::abort();
  // The masters as the sounds get them, whatever percent the file held.
  for (float master : MasterVolumes) {
    int volume = CalcVolumeByRule(master, 1.0f);
    if (volume < 0 || volume > 255) std::abort();
  }
  if (std::strlen(ReplayPlayerName) > 8) std::abort();
}

void FuzzReplay(const uint8_t *data, size_t size) {
  static const uint8_t kKeep[] = {'K', 'E', 'E', 'P'};
  WriteFile("replay/hvt001.rpy", data, size);
  WriteFile("temp_", kKeep, sizeof kKeep);
  bool ok = InflateSlotReplay(0, "temp_");
  if (!ok && ReadFile("temp_") != std::vector<uint8_t>(kKeep, kKeep + sizeof kKeep)) std::abort();
  if (ReadFile("replay/hvt001.rpy") != std::vector<uint8_t>(data, data + size)) std::abort();
  // The list reads whatever inflated: header and blocks, its texts, the
  // splits and gauges of every block it names.
  if (ok) {
    ReadReplayListInfo(0, 1);
    ReadReplayListInfo(1, 0);
    for (const ReplayListRowRecord &row : ReplayListRow) {
      if (row.Name[8] != 0) std::abort();
    }
    if (ReplayListLastBlock(0) < 0 || ReplayListLastBlock(0) > 16) std::abort();
    DrawReplayList();
    DrawStageSplits(0);
    DrawStageSplits(1);
  }
  LoadReplayListPage(-2, -1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  char pattern[] = "/tmp/hvt_settings_fuzz_XXXXXX";
  if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) std::abort();
  mkdir("replay", 0755);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  if (data[0] & 1) {
    FuzzReplay(data + 1, size - 1);
  } else {
    FuzzSettings(data + 1, size - 1);
  }
  std::remove("Log.txt");
  return 0;
}
