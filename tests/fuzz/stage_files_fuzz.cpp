// Fuzzes the three stage files a data tree hands the game: the first input
// byte picks the file, the rest is its content. 0: a stage file (loaded as
// stage 1 through the whole stage loader, then every cell read back), 1: a
// chip-transparency file, 2: a capsule table. Loading must never crash or
// read past the map, whatever the sizes the file claims.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "frame/main_loop.h"
#include "stage/map.h"
#include "stage/stage_load.h"

namespace {

void WriteFile(const char *path, const uint8_t *data, size_t size) {
  FILE *file = std::fopen(path, "wb");
  if (file == nullptr) std::abort();
  if (size > 0) std::fwrite(data, 1, size, file);
  std::fclose(file);
}

void FuzzStage(const uint8_t *data, size_t size) {
  WriteFile("data/stage/stage001.dat", data, size);
  StageNumber = 1;
  if (LoadStage() != 0) return;
  int64_t sum = 0;
  for (int row = -1; row <= StageMap.Height; row++)
    for (int column = -1; column <= StageMap.Width; column++)
      sum += GetAttributeCell(row, column) + GetChipBackCell(row, column) + GetObjectCell(row, column);
  if (sum == 0x7fffffffffffffffLL) std::abort();  // keeps the reads
  UnloadStageResources();
}

void FuzzTransparency(const uint8_t *data, size_t size) {
  WriteFile("data/graphic/mapchip/transchip001.dat", data, size);
  LoadChipTransparency(1);
  if (ChipTransparencyColumns < 0 || ChipTransparencyRows < 0) std::abort();
}

void FuzzCapsel(const uint8_t *data, size_t size) {
  WriteFile("data/stage/capsel001.ini", data, size);
  LoadCapselTable(1);
  CapselRecord record;
  for (int i = 0; i < 20; i++) GetCapselRecord(i, &record);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  char pattern[] = "/tmp/hvt_stage_fuzz_XXXXXX";
  if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) std::abort();
  mkdir("data", 0755);
  mkdir("data/stage", 0755);
  mkdir("data/graphic", 0755);
  mkdir("data/graphic/mapchip", 0755);
  // The loader draws on the game's registry and sound tables: start the game
  // once (without data every asset is a line in Log.txt).
  if (StartGame() != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  switch (data[0] % 3) {
    case 0: FuzzStage(data + 1, size - 1); break;
    case 1: FuzzTransparency(data + 1, size - 1); break;
    default: FuzzCapsel(data + 1, size - 1); break;
  }
  std::remove("Log.txt");
  return 0;
}
