// Fuzzes the platform's sound decoders: the input is a sound file (WAV, or
// Ogg Vorbis when it starts with "OggS"), loaded whole and streamed, and a
// little of each is mixed. The mixer runs on this thread (manual mixing).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/sound.h"
#include "platform/sound_internal.h"

namespace {

// The stream decoder runs on its own thread: give it a few milliseconds (a
// damaged stream may never fill its ring, and a full second per input would
// starve the fuzzer).
void WaitBriefly() {
  WakeStreamDecoder();
  for (int waited = 0; waited < 20 && !AreStreamsFilled(); waited++) usleep(500);
}

void Mix(int handle) {
  if (handle == -1) return;
  PlaySoundHandle(handle, SOUND_PLAY_LOOP, 1);
  WaitBriefly();
  MixSoundForTests(2048, nullptr);
  SetSoundLoopStartMs(1, handle);
  MixSoundForTests(2048, nullptr);
  DeleteSound(handle, 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  char pattern[] = "/tmp/hvt_sound_fuzz_XXXXXX";
  if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) std::abort();
  SetSoundManualMixForTests(1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FILE *file = std::fopen("fuzz.snd", "wb");
  if (file == nullptr) std::abort();
  if (size > 0) std::fwrite(data, 1, size, file);
  std::fclose(file);
  SetSoundLoadMode(0);
  Mix(LoadSoundFile("fuzz.snd", 1));
  SetSoundLoadMode(2);
  Mix(LoadSoundFileBuffered("fuzz.snd", 3, -1));
  SetSoundLoadMode(0);
  return 0;
}
