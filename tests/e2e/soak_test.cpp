// Soak: stage play on the sample tree for many frames with pseudo-random
// buttons (a fixed seed), recording a replay as a new game does. Deaths
// respawn the player through the life cycle; whenever the run leaves stage
// play (a game over, a stage end), the next stage is entered, so that every
// sample stage is played. Afterwards the run's reset leaves no object slot in use and the
// stage's pictures are all released; in the ordinary build resident memory
// at the end is within 10% of what it was after the first 1,000 frames.
//
// The suite runs 5,000 frames; the long soak sets HVT_SOAK_FRAMES=100000
// (run it under the sanitizer build and the ordinary build once before a
// release).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "enemy/enemy_slot.h"
#include "frame/registry.h"
#include "frame/replay.h"
#include "sample_game.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "stage/item.h"

#if defined(__SANITIZE_ADDRESS__)
#define HVT_SOAK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HVT_SOAK_SANITIZED 1
#endif
#endif

namespace {

long ResidentKilobytes() {
  FILE *file = std::fopen("/proc/self/statm", "r");
  if (file == nullptr) return -1;
  long pages = 0, resident = 0;
  int got = std::fscanf(file, "%ld %ld", &pages, &resident);
  std::fclose(file);
  return got == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

int SoakFrames() {
  const char *text = std::getenv("HVT_SOAK_FRAMES");
  int frames = text != nullptr ? std::atoi(text) : 0;
  return frames > 0 ? frames : 5000;
}

// The buttons a player may press in stage play (START and pause open menus
// that would hold the run; Esc leaves to the title).
const int SoakKeys[] = {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_Z, KEY_X, KEY_A, KEY_S};

template <typename Slot, int N>
int UsedSlots(const Slot (&table)[N]) {
  int used = 0;
  for (const Slot &slot : table) used += slot.FreeFlag != 1;
  return used;
}

TEST(SoakTest, StagePlayWithRandomButtonsStaysSound) {
  const int frames = SoakFrames();
  ASSERT_EQ(StartSampleGame(false), 0);
  std::mt19937 random(20261212u);
  int stage = 1, entries = 0, restarts = 0, deaths = 0, lastPlayState = 0;
  double furthestX = 0;
  EnterStagePlay(stage);
  BeginRecording();
  long residentAfterWarmUp = -1;
  for (int frame = 0; frame < frames; frame++) {
    if (frame % 8 == 0) {
      // Mostly onward to the right, as a player goes; now and then back.
      unsigned bits = random();
      std::vector<int> held = {bits % 10 < 7 ? KEY_RIGHT : KEY_LEFT};
      for (int k = 2; k < 8; k++)
        if ((bits >> (4 + k)) % 3 == 0) held.push_back(SoakKeys[k]);
      SetHeldKeys(held);
    }
    ASSERT_EQ(RunPasses(1), 1) << "a quit at frame " << frame;
    if (PlayerRecord.PlayState == 1 && lastPlayState != 1) deaths++;
    lastPlayState = PlayerRecord.PlayState;
    if (CurrentScene != SceneStagePlay) {
      stage = (stage + 1) % (SampleLastStage + 1);
      EnterStagePlay(stage);
      entries++;
    }
    if (PlayerRecord.X > furthestX) furthestX = PlayerRecord.X;
    if (StageRunState == 0) restarts++;
    if (frame == 999) residentAfterWarmUp = ResidentKilobytes();
  }
  ReleaseAllKeys();
  long residentAtEnd = ResidentKilobytes();
  std::printf("soak: furthest x %.0f, %d frames in stage loading, %d deaths, play state %d\n", furthestX, restarts,
              deaths, PlayerRecord.PlayState);
  std::printf("soak: %d frames, %d stage entries, resident %ld kB after 1,000 frames, %ld kB at the end\n", frames,
              entries, residentAfterWarmUp, residentAtEnd);

  // The run's reset leaves nothing in use, and the stage's pictures go.
  ResetObjectTables();
  ResetStageRun();
  UnloadStageResources();
  EXPECT_EQ(UsedSlots(EnemyTable), 0);
  EXPECT_EQ(UsedSlots(PlayerShotTable), 0);
  EXPECT_EQ(UsedSlots(EnemyShotTable), 0);
  EXPECT_EQ(UsedSlots(HazardTable), 0);
  EXPECT_EQ(UsedSlots(ItemTable), 0);
  EXPECT_EQ(UsedSlots(EffectTable), 0);
  int scenePictures = 0;
  for (int i = 0; i < RegistrySize; i++) scenePictures += GraphicRegistry[i][SceneScope].Variable != nullptr;
  EXPECT_EQ(scenePictures, 0);
  EXPECT_EQ(JoinLines(LoadFailures()), "");
#ifndef HVT_SOAK_SANITIZED
  // ASan's quarantine holds freed memory, so memory is measured only here.
  if (frames > 1000) {
    EXPECT_LE(residentAtEnd, residentAfterWarmUp + residentAfterWarmUp / 10);
  }
#endif
  StopHeadlessGame();
}

}  // namespace
