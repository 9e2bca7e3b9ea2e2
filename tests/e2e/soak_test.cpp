// Soak: stage play on the sample tree for many frames with pseudo-random
// buttons (a fixed seed), recording a replay as a new game does, on the
// routes' clock, so that a seed always plays the same run. Deaths respawn
// the player through the life cycle; whenever the run leaves stage play (a
// game over, a stage end), the next stage is entered, so that every sample
// stage is played.
//
// After every pass it fails on what a player would meet: a live enemy, shot
// or effect holding a picture that no load of the stage reached (it would
// draw nothing), a screen scroll that lasts longer than one scroll can
// (play stuck), and a live player who stays outside the map's rows longer
// than a fall takes or does not move for thousands of passes in control
// (play stuck too). Afterwards the run's reset leaves no object slot in use and
// the stage's pictures are all released; in the ordinary build resident
// memory at the end is within 10% of what it was after the first 1,000
// frames.
//
// The suite runs 5,000 frames with the first character on the loose files;
// the long soak sets HVT_SOAK_FRAMES=100000, and HVT_SOAK_CHARACTER=1 plays
// the second character, HVT_SOAK_ARCHIVES=1 the archives, HVT_SOAK_SEED=n
// another run of buttons (run it under the sanitizer build and the ordinary
// build once before a release).
#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>

#include "enemy/enemy_slot.h"
#include "frame/registry.h"
#include "frame/replay.h"
#include "route_script.h"
#include "sample_game.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "stage/item.h"
#include "stage/map.h"
#include "stage/player.h"
#include "unloaded_pictures.h"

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

// Wall-clock seconds (the routes' clock moves only by the game's waits).
double WallSeconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec + now.tv_nsec / 1e9;
}

long EnvironmentNumber(const char *name, long fallback) {
  const char *text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::atol(text) : fallback;
}

struct SoakSettings {
  int Frames = 5000;
  int Character = 0;       // 0 the first character, 1 the second
  bool Archives = false;   // the tree as archives, or loose files
  uint32_t Seed = 20261212u;  // of the buttons
};

SoakSettings SoakSettingsFromEnvironment() {
  SoakSettings s;
  long frames = EnvironmentNumber("HVT_SOAK_FRAMES", 0);
  if (frames > 0) s.Frames = (int)frames;
  s.Character = EnvironmentNumber("HVT_SOAK_CHARACTER", 0) == 1 ? 1 : 0;
  s.Archives = EnvironmentNumber("HVT_SOAK_ARCHIVES", 0) == 1;
  s.Seed = (uint32_t)EnvironmentNumber("HVT_SOAK_SEED", (long)s.Seed);
  return s;
}

// A screen-to-screen scroll (play states 7 to 10) is set by the pass that
// starts it; the next passes step it, and the 50th step hands back to
// control (or to the door it crossed). So at most 50 passes in a row end in
// a scroll state: the starting one and the 49 steps before the last.
enum : int { ScrollPassesAtMost = 50 };

// A live player's box leaves the map's rows only on the way to a death: an
// edge below the view, the end of the map below or, upside down, above, ends
// it. Once the box starts to cross the map's bottom edge, the whole box (96
// pixels) is past it within 31 passes of a fall from rest at the slowest
// gravity (water's 0.23: the steps (int) 0.23 k sum to 98 at k 31), and
// there may be one screen scroll (50 passes) on the way; the death shows on
// the next pass. Longer than this bound is a player held outside for good.
enum : int { OutsideRowsPassesAtMost = 120 };
// The soak holds Left or Right on every pass; in control, with the random
// jumps, slides and turns, the player's position changes every few passes,
// and a talk or a boss's entrance holds him for a few hundred at most.
enum : int { UnmovedPassesAtMost = 3000 };

// Watches a run for play stuck with the player alive.
struct SoakStuckPlay {
  int OutsideRows = 0;  // passes in a row alive with the box outside the map's rows
  int Unmoved = 0;      // passes in a row in control at one position
  double LastX = 0, LastY = 0;
  int LastStage = -1;
  int LongestOutsideRows = 0, LongestUnmoved = 0;
};

bool SoakBoxLeftMapRows(const PlayerRecordData &p) {
  return p.Y + p.BoxTop < 0 || p.Y + p.BoxBottom > StageMap.Height * 32;
}

// After a pass in stage play: "" while play goes on, else where it stuck.
std::string NoteStuckPlay(SoakStuckPlay &watch, int frame) {
  const PlayerRecordData &p = PlayerRecord;
  bool running = StageRunState == 2 && watch.LastStage == StageNumber;
  bool alive = running && p.Life > 0 && (p.PlayState == 0 || (p.PlayState >= 7 && p.PlayState <= 13));
  watch.OutsideRows = alive && SoakBoxLeftMapRows(p) ? watch.OutsideRows + 1 : 0;
  bool still = running && p.X == watch.LastX && p.Y == watch.LastY;
  if (!still) watch.Unmoved = 0;
  else if (p.PlayState == 0) watch.Unmoved++;
  if (watch.OutsideRows > watch.LongestOutsideRows) watch.LongestOutsideRows = watch.OutsideRows;
  if (watch.Unmoved > watch.LongestUnmoved) watch.LongestUnmoved = watch.Unmoved;
  watch.LastX = p.X;
  watch.LastY = p.Y;
  watch.LastStage = StageNumber;
  std::string where = "stage " + std::to_string(StageNumber) + ", frame " + std::to_string(frame) + ": ";
  if (watch.OutsideRows > OutsideRowsPassesAtMost) {
    return where + "alive outside the map's " + std::to_string(StageMap.Height) + " rows at y " +
           std::to_string((int)p.Y) + " for " + std::to_string(watch.OutsideRows) + " passes";
  }
  if (watch.Unmoved > UnmovedPassesAtMost) {
    return where + "in control at (" + std::to_string((int)p.X) + ", " + std::to_string((int)p.Y) +
           ") for " + std::to_string(watch.Unmoved) + " passes";
  }
  return "";
}

// The buttons a player may press in stage play (START and pause open menus
// that would hold the run; Esc leaves to the title).
const int SoakKeys[] = {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_Z, KEY_X, KEY_A, KEY_S};

struct SoakRun {
  int Frames = 0;         // passes run
  int Entries = 0;        // stages entered after the first
  int Deaths = 0;
  int LoadingFrames = 0;  // passes that ended with the stage still to load
  double FurthestX = 0, FinalX = 0;
  uint32_t SeedStamp = 0;     // the new game's millisecond stamp, the generators' seed
  uint32_t RandomDraws = 0;   // GetRandom draws from the new game on
  int LongestScroll = 0;  // passes in a row in a scroll state
  std::string StuckScroll;             // where a scroll outlasted one scroll
  std::string StuckPlay;               // where a live player stuck outside the map or in place
  std::set<std::string> Unloaded;      // "stage n: enemy shot k", ...
  long ResidentAfterWarmUp = -1, ResidentAtEnd = -1;
  double Seconds = 0;
};

bool IsScrollState(int playState) { return playState >= 7 && playState <= 10; }

// The live objects' pictures that the stage never loaded, by stage.
void NoteUnloadedPicturesOfStage(std::set<std::string> &into) {
  UnloadedPictures.clear();
  NoteUnloadedPictures();
  for (const std::string &line : UnloadedPictures) into.insert("stage " + std::to_string(StageNumber) + ": " + line);
}

// Plays the soak from stage 1 on a game started on the sample tree. A stuck
// scroll ends the run at once.
void PlaySoak(const SoakSettings &settings, SoakRun &run) {
  double start = WallSeconds();
  ASSERT_EQ(StartSampleGame(settings.Archives), 0);
  std::mt19937 random(settings.Seed);
  int stage = 1, lastPlayState = 0, scroll = 0;
  SoakStuckPlay stuckPlay;
  EnterStagePlay(stage, settings.Character);
  BeginRecording();
  run.SeedStamp = StageBlockTable[0].TimeStamp;
  uint32_t drawsBefore = RandomDrawCount;
  for (int frame = 0; frame < settings.Frames; frame++) {
    if (frame % 8 == 0) {
      // Mostly onward to the right, as a player goes; now and then back.
      unsigned bits = random();
      std::vector<int> held = {bits % 10 < 7 ? KEY_RIGHT : KEY_LEFT};
      for (int k = 2; k < 8; k++)
        if ((bits >> (4 + k)) % 3 == 0) held.push_back(SoakKeys[k]);
      SetHeldKeys(held);
    }
    ASSERT_EQ(RunPasses(1), 1) << "a quit at frame " << frame;
    run.Frames++;
    const PlayerRecordData &p = PlayerRecord;
    if (p.PlayState == 1 && lastPlayState != 1) run.Deaths++;
    lastPlayState = p.PlayState;
    bool playing = CurrentScene == SceneStagePlay;
    if (playing) NoteUnloadedPicturesOfStage(run.Unloaded);
    scroll = playing && IsScrollState(p.PlayState) ? scroll + 1 : 0;
    if (scroll > run.LongestScroll) run.LongestScroll = scroll;
    if (scroll > ScrollPassesAtMost) {
      run.StuckScroll = "stage " + std::to_string(StageNumber) + ", frame " + std::to_string(frame) +
                        ": play state " + std::to_string(p.PlayState) + " for " + std::to_string(scroll) + " passes";
      break;
    }
    if (playing) run.StuckPlay = NoteStuckPlay(stuckPlay, frame);
    if (!run.StuckPlay.empty()) break;
    if (!playing) {
      stage = (stage + 1) % (SampleLastStage + 1);
      EnterStagePlay(stage, settings.Character);
      run.Entries++;
    }
    if (p.X > run.FurthestX) run.FurthestX = p.X;
    if (StageRunState == 0) run.LoadingFrames++;
    if (frame == 999) run.ResidentAfterWarmUp = ResidentKilobytes();
  }
  ReleaseAllKeys();
  run.FinalX = PlayerRecord.X;
  run.RandomDraws = RandomDrawCount - drawsBefore;
  run.ResidentAtEnd = ResidentKilobytes();
  run.Seconds = WallSeconds() - start;
  std::printf("soak: character %d, %s, seed %u: %d frames in %.1f s, %d stage entries, %d deaths, final x %.0f, "
              "furthest x %.0f, longest scroll %d passes, %d frames in stage loading\n",
              settings.Character, settings.Archives ? "archives" : "loose files", settings.Seed, run.Frames,
              run.Seconds, run.Entries, run.Deaths, run.FinalX, run.FurthestX, run.LongestScroll, run.LoadingFrames);
  std::printf("soak: longest alive outside the map's rows %d passes, longest in control unmoved %d passes\n",
              stuckPlay.LongestOutsideRows, stuckPlay.LongestUnmoved);
  std::printf("soak: resident %ld kB after 1,000 frames, %ld kB at the end\n", run.ResidentAfterWarmUp,
              run.ResidentAtEnd);
}

template <typename Slot, int N>
int UsedSlots(const Slot (&table)[N]) {
  int used = 0;
  for (const Slot &slot : table) used += slot.FreeFlag != 1;
  return used;
}

class SoakTest : public RouteTest<> {};

TEST_F(SoakTest, StagePlayWithRandomButtonsStaysSound) {
  const SoakSettings settings = SoakSettingsFromEnvironment();
  SoakRun run;
  PlaySoak(settings, run);
  if (HasFatalFailure()) return;
  EXPECT_EQ(run.StuckScroll, "");
  EXPECT_EQ(run.StuckPlay, "");
  EXPECT_LE(run.LongestScroll, (int)ScrollPassesAtMost);
  EXPECT_EQ(Joined(run.Unloaded), "");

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
  if (run.Frames > 1000) {
    EXPECT_LE(run.ResidentAtEnd, run.ResidentAfterWarmUp + run.ResidentAfterWarmUp / 10);
  }
#endif
}

// On the routes' clock the new game's millisecond stamp, which seeds both
// random generators, is the same in every run: one seed of buttons plays one
// run. Two runs of the second character end alike.
TEST_F(SoakTest, TwoRunsWithOneSeedEndEqual) {
  SoakSettings settings;
  settings.Frames = 2000;
  settings.Character = 1;
  SoakRun first, second;
  PlaySoak(settings, first);
  if (HasFatalFailure()) return;
  StopHeadlessGame();
  StartRouteClock();
  PlaySoak(settings, second);
  if (HasFatalFailure()) return;
  EXPECT_GT(first.Deaths, 0);
  EXPECT_EQ(second.SeedStamp, first.SeedStamp);
  EXPECT_EQ(second.RandomDraws, first.RandomDraws);
  EXPECT_EQ(second.Entries, first.Entries);
  EXPECT_EQ(second.Deaths, first.Deaths);
  EXPECT_EQ(second.FinalX, first.FinalX);
  EXPECT_EQ(second.FurthestX, first.FurthestX);
}

}  // namespace
