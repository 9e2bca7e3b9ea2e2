// The player's life cycle as a player meets it: the ready drop, dying and
// respawning, the game over, the stage clear, the doors and the intro
// scroll, through headless main-loop frames with scripted keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "enemy/boss_fight.h"
#include "enemy/enemy_slot.h"
#include "frame/main_loop.h"
#include "frame/random.h"
#include "frame/replay.h"
#include "frame/sound.h"
#include "tools/sound_fixtures.h"
#include "platform/system.h"
#include "scene/progress.h"
#include "scene/talk.h"
#include "shots/effect.h"
#include "shots/effect_spawn.h"
#include "shots/shot_slot.h"
#include "stage/stage_globals.h"
#include "stage/life_cycle.h"
#include "stage/map.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"
#include "support/headless.h"
#include "support/trace.h"
#include "tools/bmp_writer.h"
#include "support/walk.h"
#include "support/play_tables.h"

namespace {

// A flat stage with spikes in row 11, columns 20 to 23 (x 640 to 767).
StageDescription SpikeStage() {
  StageDescription stage = FlatStage();
  for (int c = 20; c < 24; c++) SetCell(stage, 11, c, 'X');
  return stage;
}

class LifeCycleTest : public ::testing::Test {
 protected:
  void TearDown() override {
    StoryMode = 0;
    StopTraceStage();
    SetTraceFixtureWriter(nullptr);
  }

  // The stage entered as StartTraceStage does, but no frame run yet.
  void Enter(const StageDescription &stage, int number = 1) {
    ASSERT_EQ(PrepareTraceStage(stage, number), 0);
    SetScene(SceneStagePlay);
    SeedRandom(1);
    RuntimeSrand(1);
  }

  void StartStanding(int x, const StageDescription &stage = FlatStage(), int number = 1) {
    ASSERT_GT(StartTraceStage(stage, number), 0);
    ASSERT_TRUE(WalkPlayerTo(x, 1));
    RunTraceFrame(0);
  }

  // Walks right into the spikes of SpikeStage (held Right, at most 300
  // frames) and returns the frame of the death, the first with play state 1;
  // *drawsBefore gets the draws made before it.
  TraceFrame DieOnSpikes(uint32_t *drawsBefore = nullptr) {
    uint32_t before = RandomDrawCount;
    for (int i = 0; i < 300; i++) {
      TraceFrame f = RunTraceFrame(KeyRightBit);
      if (f.PlayState == 1) {
        if (drawsBefore != nullptr) *drawsBefore = before;
        return f;
      }
      before = f.RandomDraws;
    }
    ADD_FAILURE() << "no death on the spikes";
    return TraceFrame{};
  }
};

// Effects of a kind placed so far (the effect slots keep their kind after
// the effect update frees them).
std::vector<int> EffectParams(int kind) {
  std::vector<int> params;
  for (const EffectSlot &e : EffectTable) {
    if (e.Kind == kind) params.push_back(e.Param);
  }
  return params;
}

void ClearEffectSlots() {
  for (EffectSlot &e : EffectTable) {
    e.Kind = 0;
    e.FreeFlag = 1;
  }
}

// ---- the ready drop ------------------------------------------------------------

// The flat stage's start: x 272, the camera at (0, -16); the player waits
// at y 0 (kept inside the map), drops 16 px a frame, is 16 px short of the
// floor at y 288, steps the last pixel to 289, lands, and warps in.
TEST_F(LifeCycleTest, TheReadyDropWaitsEightyFramesFallsSixteenAFrameAndWarpsIn) {
  Enter(FlatStage());
  std::vector<TraceFrame> frames = RunTraceHeld(0, 110);
  for (int i = 0; i < 80; i++) {
    EXPECT_EQ(frames[i].PlayState, 2) << i;
    EXPECT_EQ(frames[i].PlayStateTimer, i + 1) << i;
    EXPECT_EQ(frames[i].Y, 0) << i;
  }
  for (int k = 1; k <= 18; k++) {
    const TraceFrame &f = frames[79 + k];
    EXPECT_EQ(f.Y, 16 * k) << k;
    EXPECT_EQ(f.PlayStateTimer, -3);
    EXPECT_EQ(f.SpeedY, 16);
  }
  EXPECT_EQ(frames[98].Y, StandingY);  // the largest free step: 1 px
  EXPECT_EQ(frames[99].Y, StandingY);  // landed: the beam starts
  EXPECT_EQ(frames[99].PlayStateTimer, -2);
  EXPECT_EQ(frames[99].WarpBeamStep, 4);
  for (int i = 100; i < 107; i++) EXPECT_EQ(frames[i].WarpBeamStep, i - 95) << i;
  const TraceFrame &end = frames[107];
  EXPECT_EQ(end.PlayState, 0);
  EXPECT_EQ(end.PlayStateTimer, 0);
  EXPECT_EQ(end.WarpBeamStep, 0);
  EXPECT_EQ(end.MoveMode, MoveModeGround);
  EXPECT_EQ(end.Y, StandingY);
  EXPECT_EQ(P.BoxTop, 50);
  EXPECT_EQ(P.BoxBottom, 95);
  EXPECT_EQ(P.CurrentGravity, 0.65);
  EXPECT_EQ(DropReachedAir, 0);
  // One warp flash (effect 7, param 1) at the player's centre when landing.
  std::vector<int> flashes = EffectParams(7);
  ASSERT_EQ(flashes.size(), 1u);
  EXPECT_EQ(flashes[0], 1);
  // No random draws at all in the ready state.
  EXPECT_EQ(end.RandomDraws, frames[0].RandomDraws);
}

// The warp sound (a second long), for the game to load at start-up.
void WriteWarpSound() {
  std::filesystem::create_directories("data/sound");
  WriteWavFixture("data/sound/warp.wav", 22050, 1, 16, MakeLevelSamples(22050, 0.1f));
}

TEST_F(LifeCycleTest, TheEndOfTheDropPlaysTheWarpSound) {
  SetTraceFixtureWriter(WriteWarpSound);
  Enter(FlatStage());
  SetTraceFixtureWriter(nullptr);
  ASSERT_GE(SoundWarp, 0);
  RunTraceHeld(0, 107);
  EXPECT_EQ(P.PlayState, 2);
  EXPECT_EQ(IsSoundPlayingNow(SoundWarp), 0);
  RunTraceFrame(0);
  EXPECT_EQ(P.PlayState, 0);
  EXPECT_EQ(IsSoundPlayingNow(SoundWarp), 1);
}

TEST_F(LifeCycleTest, ADropEndingInWaterTakesTheWaterGravity) {
  StageDescription stage = FlatStage();
  for (int r = 6; r < 12; r++) stage.Rows[r] = std::string(40, 'W');
  ASSERT_GT(StartTraceStage(stage), 0);
  EXPECT_EQ(P.CurrentGravity, 0.23);
}

// No ground under the start point: the drop leaves the view at y 512
// (camera -16 + 512 > 480), starts over and then lands on row 0's rule:
// y = 0 * 32 + 16 - 47, kept inside the map at 0.
TEST_F(LifeCycleTest, ADropOutOfTheViewStartsOverOnRowZero) {
  StageDescription stage = FlatStage();
  for (int r = 16; r < 20; r++) stage.Rows.push_back(std::string(40, '.'));
  for (int r = 12; r < 20; r++)
    for (int c = 6; c < 14; c++) SetCell(stage, r, c, '.');
  Enter(stage);
  std::vector<TraceFrame> frames = RunTraceHeld(0, 112);
  EXPECT_EQ(frames[110].Y, 496);
  EXPECT_EQ(frames[110].PlayStateTimer, -3);
  EXPECT_EQ(frames[111].Y, 512);
  EXPECT_EQ(frames[111].PlayStateTimer, 0);
  EXPECT_EQ(StageMap.LandingRow, 0);
  // The banner counts the ready's frames as well: the ready's start makes it
  // 1 on frame 1, the banner adds 1 on each of frames 1 to 111, and frame 112
  // (the start over, with the timer back at 0) draws nothing.
  EXPECT_EQ(ReadySlideCounter, 1 + 111);
  // The ready's start runs again on the next frame: its 1 and the banner's.
  frames = {RunTraceFrame(0)};
  EXPECT_EQ(ReadySlideCounter, 112 + 1 + 1);
  for (const TraceFrame &f : RunTraceHeld(0, 88)) frames.push_back(f);
  EXPECT_EQ(frames[79].PlayStateTimer, 80);
  EXPECT_EQ(frames[80].WarpBeamStep, 4);
  EXPECT_EQ(frames[80].Y, 0);
  EXPECT_EQ(frames[87].PlayState, 2);
  EXPECT_EQ(frames[88].PlayState, 0);
}

TEST_F(LifeCycleTest, TheFirstReadyShowsTheStagesOwnPictureAndARespawnThePlainOne) {
  struct Case {
    const char *What;
    bool Write, Garbage;
    int Width, Height;
  };
  const Case cases[] = {
      {"own picture", true, false, 120, 40},
      {"no picture", false, false, 320, 64},
      {"undecodable picture", true, true, 0, 0},
  };
  for (const Case &c : cases) {
    Enter(SpikeStage());
    if (c.Write) {
      if (c.Garbage) {
        ASSERT_EQ(WriteBmpFile("data/graphic/ready/ready001.bmp", MakePicture(8, 8)), 0);
        WriteTestFile("data/graphic/ready/ready001.bmp", "BM not a picture at all");
      } else {
        ASSERT_EQ(WriteBmpFile("data/graphic/ready/ready001.bmp", MakePicture(120, 40, 0xff0000)), 0);
      }
    }
    ReadyPictureWidth = ReadyPictureHeight = 77;  // stale values must not survive
    RunTraceFrame(0);
    EXPECT_EQ(ReadyPictureShown, 1) << c.What;
    EXPECT_EQ(ReadyLongSlide, 1) << c.What;
    EXPECT_EQ(ReadyPictureWidth, c.Width) << c.What;
    EXPECT_EQ(ReadyPictureHeight, c.Height) << c.What;
    // A death: the respawn's ready uses the plain picture.
    RunTraceHeld(0, 120);
    ASSERT_EQ(DieOnSpikes().PlayState, 1) << c.What;
    RunTraceHeld(0, 241);
    EXPECT_EQ(P.PlayState, 2) << c.What;
    EXPECT_EQ(ReadyPictureWidth, 320) << c.What;
    EXPECT_EQ(ReadyPictureHeight, 64) << c.What;
    EXPECT_EQ(ReadyLongSlide, 0) << c.What;
    StopTraceStage();
  }
}

// ---- dying ---------------------------------------------------------------------------

TEST_F(LifeCycleTest, SpikesKillAndTheRespawnComesOnTheTwoHundredFortyFirstFrame) {
  StageDescription stage = FlatStage();
  for (int c = 20; c < 24; c++) SetCell(stage, 11, c, 'X');
  StartStanding(560, stage);  // box 594..622: columns 18, 19
  uint32_t draws = RandomDrawCount;
  ClearEffectSlots();
  int lives = P.Lives;
  std::vector<TraceFrame> frames = RunTraceHeld(KeyRightBit, 400);
  int first = -1;
  for (int i = 0; i < (int)frames.size(); i++) {
    if (frames[i].PlayState == 1) {
      first = i;
      break;
    }
  }
  ASSERT_GE(first, 0);
  // The frame of the death: voice 7 + GetRandom(3), the only draw.
  uint32_t before = first > 0 ? frames[first - 1].RandomDraws : draws;
  EXPECT_EQ(frames[first].RandomDraws, before + 1);
  for (int i = first; i < first + 239; i++) EXPECT_EQ(frames[i].PlayState, 1) << i - first;
  EXPECT_EQ(frames[first + 238].StageRunState, 2);
  EXPECT_NE(frames[first + 239].StageRunState, 2);  // the death fade-out on frame 240
  EXPECT_EQ(frames[first + 239].PlayState, 1);
  EXPECT_EQ(frames[first + 240].PlayState, 2);  // the 241st frame respawns
  EXPECT_EQ(frames[first + 240].Lives, lives - 1);
  EXPECT_EQ(frames[first + 240].Life, 28);
  EXPECT_EQ(frames[first + 240].PlayStateTimer, 0);  // the ready state runs from the next frame
  EXPECT_EQ(frames[first + 241].PlayStateTimer, 1);
}

TEST_F(LifeCycleTest, TheDeathRingsComeAtFrameFortyWithTheWeaponsVariant) {
  SetTraceProgress(1 << 2);  // weapon 3 owned, as a password restores it
  StartStanding(560, SpikeStage());  // box 594..622: columns 18, 19
  SetTraceProgress(-1);
  RunTraceFrame(KeyWeaponRightBit);  // chosen with the weapon button
  RunTraceFrame(0);
  ASSERT_EQ(P.WeaponIndex, 3);
  ClearEffectSlots();
  ASSERT_EQ(DieOnSpikes().PlayState, 1);
  RunTraceHeld(0, 39);
  EXPECT_TRUE(EffectParams(12).empty());
  RunTraceFrame(0);
  std::vector<int> params = EffectParams(12);
  std::vector<int> expected;
  for (int k = 0; k < 8; k++) expected.push_back(30 + k);
  for (int k = 0; k < 8; k++) expected.push_back(130 + k);
  EXPECT_EQ(params, expected);
}

TEST_F(LifeCycleTest, DyingOnStageSeventeenInTheBossFightTakesTwoHundredEightyFrames) {
  StartStanding(560, SpikeStage(), 17);
  GamePhase = 50;
  std::vector<TraceFrame> frames = {DieOnSpikes()};
  for (const TraceFrame &f : RunTraceHeld(0, 280)) frames.push_back(f);
  EXPECT_EQ(frames[278].StageRunState, 2);
  EXPECT_EQ(frames[279].PlayState, 1);
  EXPECT_EQ(frames[280].PlayState, 2);
}

TEST_F(LifeCycleTest, TheLastLifeLeavesMinusOneAndTheGameOverSceneFollows) {
  StartStanding(560, SpikeStage());
  P.Lives = 0;  // the last life, without the deaths before it
  std::vector<TraceFrame> frames = {DieOnSpikes()};
  for (const TraceFrame &f : RunTraceHeld(0, 241)) frames.push_back(f);
  EXPECT_EQ(frames[240].PlayState, 5);
  EXPECT_EQ(frames[240].Lives, -1);
  EXPECT_EQ(frames[240].Scene, SceneStagePlay);
  EXPECT_EQ(frames[241].Scene, SceneGameOver);
}

TEST_F(LifeCycleTest, TheDyingStateWaitsAtItsLastFrameWhileATalkIsPending) {
  StartStanding(200);
  StoryMode = 1;
  P.PlayState = 1;
  P.DyingFlag = 239;
  RequestTalk(3010);
  RunPlayStateStep(1);
  EXPECT_EQ(P.DyingFlag, 239);
  EXPECT_EQ(StageRunState, 2);
  RequestTalk(-1);
  RunPlayStateStep(1);
  EXPECT_EQ(P.DyingFlag, 240);
  EXPECT_EQ(StageRunState, 3);
}

TEST_F(LifeCycleTest, TheGameOverTalkDependsOnTheStageTheWeaponsAndTheBoss) {
  struct Case {
    int Stage;
    int OwnedWeapon;   // -1 none
    int BossType;      // 0 no boss
    int Pinch;
    int Talk;          // -1 none
  };
  const Case cases[] = {
      {1, -1, 0, 0, 3010}, {3, -1, 0, 0, 3030}, {3, 3, 0, 0, 4030},    {4, 2, 0, 0, 4040},
      {6, 6, 0, 0, 4060},  {7, 5, 0, 0, 4070},  {12, -1, 0, 0, 3121},  {12, -1, 5000, 0, 3120},
      {12, -1, 5000, 1, 3121}, {13, -1, 0, 0, -1}, {13, -1, 5000, 0, 3130}, {16, -1, 12110, 0, 3160},
      {16, -1, 12120, 0, 3161}, {16, -1, 0, 0, -1}, {17, -1, 0, 0, 3171}, {10, -1, 0, 0, -1},
  };
  // One play-state step per row on one stage, not a game over run for each:
  // the stage, the fight and the boss are set for the step by hand (sixteen
  // stages and bosses played to a game over are out of a unit test's reach);
  // the weapons owned come through the progress flags, as a password
  // restores them.
  StartStanding(200);
  for (const Case &c : cases) {
    UnpackProgressFlags(c.OwnedWeapon > 0 ? 1 << (c.OwnedWeapon - 1) : 0);
    StoryMode = 1;
    StageNumber = c.Stage;
    GamePhase = 50;
    P.Lives = 0;
    BossSlotIndex = -1;
    if (c.BossType != 0) {
      BossSlotIndex = 7;
      EnemyTable[7].TypeId = c.BossType;
      EnemyTable[7].PinchReached = (uint8_t)c.Pinch;
    }
    RequestTalk(-1);
    StoryMode = 1;
    P.DyingFlag = 40;
    RunPlayStateStep(1);
    EXPECT_EQ(GetPendingTalk(), c.Talk) << "stage " << c.Stage << " boss " << c.BossType;
  }
  BossSlotIndex = -1;
  EnemyTable[7].TypeId = 0;
}

TEST_F(LifeCycleTest, ACoverGridDeathSpeaksOnTheSecondFrame) {
  StartStanding(560, SpikeStage());
  CoverGridOn = 1;
  CoverGridTimer = -1;
  uint32_t before = 0;
  TraceFrame first = DieOnSpikes(&before);
  TraceFrame second = RunTraceFrame(0);
  CoverGridOn = 0;
  CoverGridTimer = 0;
  EXPECT_EQ(first.RandomDraws, before);
  EXPECT_EQ(second.RandomDraws, before + 1);
}

// ---- the boss test and the death rings ---------------------------------------------

TEST(BossPresenceTest, OnlySlotsZeroToOneNinetyNineAreABoss) {
  const int values[] = {-1, 0, 199, 200, -200, 100000};
  const int present[] = {0, 1, 1, 0, 0, 0};
  for (int i = 0; i < 6; i++) {
    BossSlotIndex = values[i];
    EXPECT_EQ(IsBossPresent(), present[i]) << values[i];
  }
  BossSlotIndex = -1;
}

TEST(DeathRingsTest, TwoRingsOfEightAroundThePlayerOrAnEnemy) {
  for (EffectSlot &e : EffectTable) e.FreeFlag = 1;
  // Placed by hand: the spawn is called directly with no stage running, at
  // sub-pixel x 100.7 and y 50.2, which no walk or fall reaches exactly.
  P.X = 100.7;
  P.Y = 50.2;
  P.Width = 96;
  P.BoxTop = 50;
  P.BoxBottom = 95;
  SpawnDeathRings(-1, 4);
  for (int k = 0; k < 16; k++) {
    const EffectSlot &e = EffectTable[k];
    EXPECT_EQ(e.Kind, 12);
    EXPECT_EQ(e.Param, (k < 8 ? 0 : 100) + 40 + k % 8);
    EXPECT_EQ(e.X, 100 + 48);
    EXPECT_EQ(e.Y, 50 + 50 + 22);
    EXPECT_EQ(e.SecondHalf, 1);  // one call per effect
  }
  EXPECT_EQ(EffectTable[16].FreeFlag, 1);
  for (EffectSlot &e : EffectTable) e.FreeFlag = 1;
  EnemySlot &enemy = EnemyTable[3];
  enemy.X = 300;
  enemy.Y = 40;
  enemy.Width = 64;
  enemy.BoxTop = 10;
  enemy.BoxBottom = 41;
  SpawnDeathRings(3, 2);
  EXPECT_EQ(EffectTable[0].X, 332);
  EXPECT_EQ(EffectTable[0].Y, 40 + 10 + 15);
  EXPECT_EQ(EffectTable[0].Param, 20);
  EXPECT_EQ(EffectTable[15].Param, 127);
  for (EffectSlot &e : EffectTable) e.FreeFlag = 1;
}

}  // namespace
