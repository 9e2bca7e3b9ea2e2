// A damaged WAV file whose chunk sizes claim far more than the file holds:
// the decoder never asks for memory in proportion to the claim, and the
// samples that are there still play.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/sound.h"
#include "support/headless.h"
#include "tools/sound_fixtures.h"

namespace {

SDL_malloc_func RealMalloc;
SDL_calloc_func RealCalloc;
SDL_realloc_func RealRealloc;
SDL_free_func RealFree;
size_t LargestRequest = 0;

void *CountingMalloc(size_t size) {
  LargestRequest = std::max(LargestRequest, size);
  return RealMalloc(size);
}
void *CountingCalloc(size_t count, size_t size) {
  LargestRequest = std::max(LargestRequest, count * size);
  return RealCalloc(count, size);
}
void *CountingRealloc(void *memory, size_t size) {
  LargestRequest = std::max(LargestRequest, size);
  return RealRealloc(memory, size);
}

void PutLe32(std::vector<uint8_t> &bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; i++) bytes[at + i] = uint8_t(value >> (8 * i));
}

TEST(SoundDecodeLimits, OversizedChunkClaimsAreCutToTheFile) {
  PrepareHeadless();
  SetSoundManualMixForTests(1);
  // 8-bit mono, 64 samples; header: RIFF(4) size(4) WAVE(4) fmt (4) 16(4) fields(16) data(4) size(4).
  std::vector<uint8_t> wav = MakeWavBytes(8000, 1, 8, MakeToneSamples(64, 8000, 440, 0.5f, 1));
  ASSERT_EQ(wav.size(), 44u + 64u);
  struct Case {
    const char *What;
    uint32_t RiffSize, DataSize;
    bool NoRiffHeader;  // the file starts at "WAVE", which SDL reads too
  } cases[] = {{"data chunk claims 2.7 GB", 100, 0xA2B20040u, false},
               {"RIFF size claims 4 GB", 0xFFFFFFF0u, 64, false},
               {"both", 0xFFFFFFF0u, 0x7FFFFFF0u, false},
               {"no RIFF header, data chunk claims 3.8 GB", 100, 0xE6E60040u, true}};
  SDL_GetMemoryFunctions(&RealMalloc, &RealCalloc, &RealRealloc, &RealFree);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.What);
    std::vector<uint8_t> damaged = wav;
    PutLe32(damaged, 4, c.RiffSize);
    PutLe32(damaged, 40, c.DataSize);
    if (c.NoRiffHeader) damaged.erase(damaged.begin(), damaged.begin() + 8);
    WriteTestFile("damaged.wav", std::string(damaged.begin(), damaged.end()));
    LargestRequest = 0;
    SDL_SetMemoryFunctions(CountingMalloc, CountingCalloc, CountingRealloc, RealFree);
    int handle = LoadSoundFile("damaged.wav", 1);
    SDL_SetMemoryFunctions(RealMalloc, RealCalloc, RealRealloc, RealFree);
    EXPECT_LT(LargestRequest, size_t(1) << 20);
    ASSERT_NE(handle, -1);
    EXPECT_EQ(GetSoundFrameCountForTests(handle), 64);
    DeleteSound(handle, 0);
  }
  ShutdownSoundDevice();
}

}  // namespace
