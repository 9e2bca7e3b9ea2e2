// The wall boss met through the real main loop: it creeps in behind the
// forced scroll and knocks a loose block away, holds the view's left edge
// when the scroll stops, talks (story mode) or goes straight to its
// appearance, fades in with its eye, fights (the eye spits, the wall hatches
// creatures) and is beaten through its eye. A recorded fight replays to the
// same per-frame trace.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "boss/boss_assets.h"
#include "enemy/enemy_dispatch.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/random.h"
#include "frame/replay.h"
#include "frame/version.h"
#include "scene/talk.h"
#include "shots/shot_slot.h"
#include "stage/boss_event.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "support/trace.h"
#include "enemy/enemy_test_util.h"
#include "scene/talk_fixture.h"
#include "support/headless.h"
#include "boss_fight_harness.h"
#include "tools/bmp_writer.h"
#include "tools/sound_fixtures.h"
#include "frame/sound.h"
#include "stage/stage_load.h"
#include "support/play_tables.h"

namespace {

using boss_harness::FindType;
using boss_harness::RunUntil;

const uint32_t WallRed = 0xFF0000u, CoverBlue = 0x0000FFu;

void WriteWallPictures() {
  WriteSolidPicture("data/graphic/enemy/e11000.bmp", 256, 512, WallRed);
  WriteSolidPicture("data/graphic/enemy/e11000_wall.bmp", 256, 512, CoverBlue);
}

void WriteWallFixtures() {
  WriteTalkFixtures();
  WriteWallPictures();
  std::filesystem::create_directories("data/sound");
  WriteWavFixture("data/sound/wall_shot_1.wav", 22050, 1, 16, MakeLevelSamples(4410, 0.1f));  // 0.2 s
}

// A strip of 80 columns: the wall at column 12, a loose block standing at
// column 20 and a camera stop in row 0 at column 40.
StageDescription WallStrip() {
  StageDescription stage = FlatStage(80);
  SetCell(stage, 0, 40, '+');
  stage.ObjectCells = {{9, 12, 11000}, {11, 20, 11010}};
  return stage;
}


class FortressWallTest : public ::testing::Test {
 protected:
  void TearDown() override { boss_harness::EndBossRoom(); }
  void Start(int story) {
    SetTraceFixtureWriter(WriteWallFixtures);
    StoryMode = (uint8_t)story;
    ASSERT_GT(StartTraceStage(WallStrip(), 1), 0);
    StoryMode = (uint8_t)story;
    ASSERT_TRUE(RunUntil([] { return FindType(11000) >= 0 && EnemyTable[FindType(11000)].State != 0; }, 50, 0));
    wall = FindType(11000);
  }
  int wall = -1;
};

TEST_F(FortressWallTest, SetUpStartsTheForcedScrollWithTheEyeAndTheCover) {
  Start(0);
  const EnemySlot &e = EnemyTable[wall];
  EXPECT_EQ(e.State, 6);
  EXPECT_EQ(e.HitPoints, 28);
  EXPECT_EQ(e.PinchHitPoints, 14);
  EXPECT_EQ(e.Width, 256);
  EXPECT_EQ(e.BoxTop, -480);
  EXPECT_EQ(e.BoxBottom, 960);
  EXPECT_EQ(e.CrushesPlayer, 1);
  EXPECT_EQ(e.NoContactDamage, 1);
  EXPECT_EQ(e.Facing, 1);
  EXPECT_EQ(e.DrawLayer, 11);
  EXPECT_EQ(BossSlotIndex, wall);
  EXPECT_EQ(CameraLock, 1);
  EXPECT_EQ(AutoScrollSpeedX, 2);
  ASSERT_TRUE(e.Parent >= 0 && e.Parent < EnemyShotTableSize);
  EXPECT_EQ(EnemyShotTable[e.Parent].Kind, 1000);
  EXPECT_GE(FindLiveEnemyShot(1010), 0);
  // The wall gains one pixel a frame on the view while it advances.
  int before = (int)(e.X + Camera.X);
  RunTraceFrame(KeyRightBit);
  RunTraceFrame(KeyRightBit);
  EXPECT_EQ((int)(e.X + Camera.X), before + 2);
  // The eye is pinned to the wall (105, 125) and still invisible.
  const ShotSlot &eye = EnemyShotTable[e.Parent];
  EXPECT_EQ(eye.Phase, 3);
  EXPECT_EQ(eye.Alpha, 0.0f);
}

TEST_F(FortressWallTest, WithoutTheTalkTheWallKnocksABlockAwayHoldsTheEdgeAndFights) {
  Start(0);
  const EnemySlot &e = EnemyTable[wall];
  int block = FindType(11010);
  ASSERT_GE(block, 0);
  std::vector<int> states{e.State}, phases{GamePhase};
  bool knocked = false;
  int stillTimer = -1;
  for (int frame = 0; frame < 3000 && e.State != 1; frame++) {
    RunTraceFrame(KeyRightBit);
    if (EnemyTable[block].TypeId == 11010 && EnemyTable[block].State == 2 && !knocked) {
      knocked = true;
      EXPECT_EQ(EnemyTable[block].Facing, 1);
      EXPECT_EQ(EnemyTable[block].SolidBlock, 0);
      EXPECT_EQ(EnemyTable[block].Flying, 0);
    }
    if (e.State == 22 && AutoScrollSpeedX == 0) {
      stillTimer = e.StateTimer;
      EXPECT_EQ(e.X, (int)-Camera.X);  // the left edge on the view's
    }
    if (e.State != states.back()) states.push_back(e.State);
    if (GamePhase != phases.back()) phases.push_back(GamePhase);
  }
  EXPECT_TRUE(knocked);
  EXPECT_EQ(states, (std::vector<int>{6, 22, 400, 3, 1}));
  // No talk: the phase jumps straight to 30 at the 80th still frame.
  ASSERT_GE(phases.size(), 2u);
  EXPECT_EQ(phases[1], 30);
  EXPECT_EQ(phases.back(), 50);
  EXPECT_EQ(stillTimer, 79);  // counted 1..79, the 80th still frame leaves state 22
  EXPECT_EQ(e.SubCounter, 100);
  EXPECT_GE(FindType(11050), 0);
  EXPECT_EQ(e.SolidBlock, 0);
  EXPECT_EQ(EnemyShotTable[e.Parent].Phase, 1);
  EXPECT_FLOAT_EQ(e.BlendParam, 1.0f);
  // The fight: the sweep rises by one a frame (101 in the first fight frame),
  // a creature hatches at timer 0 and every 60 frames, the cover is flagged,
  // box 2 lies on the eye.
  RunTraceFrame(0);
  EXPECT_EQ(e.SubCounter, 101);
  EXPECT_EQ(FindLiveEnemyShot(1010), -1);
  const ShotSlot &eye = EnemyShotTable[e.Parent];
  EXPECT_EQ(e.Box2Left, eye.X + 0 - e.X);
  EXPECT_EQ(e.Box2Top, eye.Y + 24 - e.Y);
  EXPECT_EQ(e.Box2Bottom - e.Box2Top, 16);
  int creature = FindType(11020);
  ASSERT_GE(creature, 0);
  EXPECT_EQ(EnemyTable[creature].X, e.X + 256 - 101);
  EXPECT_EQ(EnemyTable[creature].Y, e.Y + 150 - 6);
  // The eye spits at its timer 10 (mod 100); the spit flies right at 3
  // pixels a frame and splits once it reaches the player's column: the
  // halves fly up and down at 3, the spit shrinks by 2 a frame and ends
  // after 32 frames.
  int spit = -1;
  ASSERT_TRUE(RunUntil([&] { return (spit = FindLiveEnemyShot(1002)) >= 0; }, 120, 0));
  EXPECT_EQ(EnemyShotTable[e.Parent].Timer % 100, 11);  // fired at 10, counted since
  const ShotSlot &s = EnemyShotTable[spit];
  EXPECT_EQ(s.SpeedX, 3.0);
  ASSERT_TRUE(RunUntil([&] { return s.Phase == 2; }, 400, 0));
  EXPECT_LE(PlayerRecord.X + PlayerRecord.Width / 2, s.X + 32 + 3);
  int up = FindLiveEnemyShot(1003), down = FindLiveEnemyShot(1004);
  ASSERT_GE(up, 0);
  ASSERT_GE(down, 0);
  EXPECT_EQ(EnemyShotTable[up].SpeedY, -3.0);
  EXPECT_EQ(EnemyShotTable[down].SpeedY, 3.0);
  int phase2Frames = 1;
  while (s.FreeFlag == 0 && s.Kind == 1002 && phase2Frames < 100) {
    RunTraceFrame(0);
    phase2Frames++;
  }
  EXPECT_EQ(phase2Frames, 33);  // the split frame and 32 frames of shrinking
}

TEST_F(FortressWallTest, StoryModeTalksThenTheEyeIsShotAndTheFightEnds) {
  Start(1);
  ASSERT_EQ(IntroTalkFlag, 1);
  const EnemySlot &e = EnemyTable[wall];
  std::vector<int> phases{GamePhase};
  bool talked = false;
  for (int frame = 0; frame < 4000 && !(e.State == 1 && GamePhase == 50); frame++) {
    unsigned keys = e.State == 400 ? (frame % 8 == 0 ? KeyJumpBit | KeyShotBit : 0) : KeyRightBit;
    RunTraceFrame(keys);
    if (GamePhase != phases.back()) phases.push_back(GamePhase);
    if (e.State == 400 && GetPendingTalk() == 10) talked = true;
  }
  ASSERT_EQ(e.State, 1);
  EXPECT_TRUE(talked);
  EXPECT_EQ(IntroTalkFlag, 0);
  ASSERT_GE(phases.size(), 3u);
  EXPECT_EQ(phases[1], 20);
  EXPECT_EQ(phases[2], 30);
  EXPECT_EQ(PlayerRecord.BossKeepControl, 1);
  // The player's shots wear the wall down through its eye to the end.
  ASSERT_TRUE(boss_harness::WearDownTo(wall, 0, 3000));
  bool silhouette = false, debris = false;
  for (int frame = 0; frame < 2000 && PlayerRecord.PlayState != 4; frame++) {
    RunTraceFrame(0);
    if (FindLiveEnemyShot(1099) >= 0) silhouette = true;
    if (FindType(11030) >= 0) debris = true;
  }
  EXPECT_TRUE(silhouette);
  EXPECT_TRUE(debris);
  EXPECT_EQ(PlayerRecord.PlayState, 4);
}

}  // namespace

namespace {

// While the wall appears its opacity rises by 0.02 a frame over the blue
// cover; the wall is drawn at that alpha over it.
TEST_F(FortressWallTest, TheAppearingWallIsDrawnAtItsAlpha) {
  Start(0);
  const EnemySlot &e = EnemyTable[wall];
  ASSERT_TRUE(RunUntil([&] { return e.State == 3 && e.BlendParam >= 0.4f; }, 3000, KeyRightBit));
  float a = e.BlendParam;
  EXPECT_NEAR(a, 0.4f, 1e-5);
  // Red at 0.4 over blue: (255 × 0.4, 0, 255 × 0.6) = (102, 0, 153).
  uint32_t pixel = BackBufferPixel(100, 200);
  EXPECT_NEAR((int)(pixel >> 16 & 0xFF), 102, 1);
  EXPECT_EQ((int)(pixel >> 8 & 0xFF), 0);
  EXPECT_NEAR((int)(pixel & 0xFF), 153, 1);
}

// Only the wall spawns its solid copy, with itself as the parent. A copy
// without one is bad map data: a map naming the copy as an object, in a
// slot whose last occupant left a parent outside the table (-1 for one
// spawned with none, as the opening scene's actors are). Such a copy takes
// nothing from a parent: it stays where it was placed, with no size and no
// box, and is otherwise set up as the copy is (hidden, solid, 1 hit point,
// flying, no attack, every shot passing through, state 1); the player walks
// through its place.
TEST_F(FortressWallTest, ACopyWithoutItsWallStaysAnEmptyHiddenSolid) {
  ASSERT_GT(StartTraceStage(FlatStage(20), 1), 0);
  const int x = (int)PlayerRecord.X + 100, y = StandingY;
  int c = SpawnEnemy(-1, 11050, x, y, 0, 5);
  ASSERT_GE(c, 0);
  const EnemySlot &e = EnemyTable[c];
  RunTraceFrame(0);
  EXPECT_EQ(e.State, 1);
  EXPECT_EQ(e.X, x);
  EXPECT_EQ(e.Y, y);
  EXPECT_EQ(e.Width, 0);
  EXPECT_EQ(e.Height, 0);
  EXPECT_EQ(e.BoxLeft, 0);
  EXPECT_EQ(e.BoxRight, 0);
  EXPECT_EQ(e.BoxTop, 0);
  EXPECT_EQ(e.BoxBottom, 0);
  EXPECT_EQ(e.Hidden, 1);
  EXPECT_EQ(e.SolidBlock, 1);
  EXPECT_EQ(e.UpdateGroup, 7);
  EXPECT_EQ(e.HitPoints, 1);
  EXPECT_EQ(e.Flying, 1);
  EXPECT_EQ(e.AttackPower, 0);
  EXPECT_EQ(e.ReactionsA[0], -1000);
  ASSERT_TRUE(RunUntil([&] { return PlayerRecord.X > x + 64; }, 120, KeyRightBit));
  EXPECT_EQ(e.State, 1);
  EXPECT_EQ(e.X, x);
  EXPECT_EQ(e.Y, y);
}

// A recorded meeting replays to the same trace.
TEST_F(FortressWallTest, RecordedFightReplaysFrameForFrame) {
  auto record = [this] {
    Start(0);
    std::vector<unsigned> keys;
    for (int i = 0; i < 900; i++) keys.push_back(i < 450 ? KeyRightBit : (i % 30 < 5 ? KeyShotBit : (i % 90 < 40 ? KeyRightBit : KeyLeftBit)));
    std::vector<TraceFrame> trace = RunTrace(keys);
    StopTraceStage();
    boss_harness::RebaseDrawCounts(trace);
    return trace;
  };
  std::vector<TraceFrame> first = record();
  std::vector<TraceFrame> second = record();
  ASSERT_NO_FATAL_FAILURE(boss_harness::ExpectSameTrace(first, second));
  EXPECT_GT(first.back().LiveEnemies, 1);
}

}  // namespace

namespace {

// The debris creature draws its direction (360) then its speed (10) at its
// set-up, nothing while it hatches, and its delay (80) at the hatch's end;
// it slows by 0.5 a frame along its direction.
TEST_F(FortressWallTest, DebrisCreatureDrawsInOrderAndComesToRest) {
  Start(0);
  int s = SpawnEnemy(wall, 11030, 300, 200, 1, 5);
  ASSERT_GE(s, 0);
  uint32_t before = RandomDrawCount;
  UpdateFortressBosses(s, 11030, 0, 0);
  EXPECT_EQ(RandomDrawCount - before, 2u);
  const EnemySlot &d = EnemyTable[s];
  EXPECT_EQ(d.State, 1);
  EXPECT_EQ(d.DrawLayer, 16);
  double speed = std::hypot(d.SpeedX, d.SpeedY);
  EXPECT_GE(speed, 9.99);
  EXPECT_LE(speed, 19.01);
  before = RandomDrawCount;
  for (int i = 0; i < 19; i++) UpdateFortressBosses(s, 11030, 0, 0);
  EXPECT_EQ(RandomDrawCount - before, 0u);
  EXPECT_EQ(d.State, 1);
  UpdateFortressBosses(s, 11030, 0, 0);  // the 20th frame (timer 19): the hatch ends
  EXPECT_EQ(RandomDrawCount - before, 1u);
  EXPECT_EQ(d.State, 4);
  EXPECT_GE(d.Parent, 0);
  EXPECT_LT(d.Parent, 80);
  // 21 frames of slowing by 0.5 from at most 19: at rest.
  for (int i = 0; i < 40; i++) UpdateFortressBosses(s, 11030, 0, 0);
  EXPECT_EQ(d.SpeedX, 0);
  EXPECT_EQ(d.SpeedY, 0);
  // Outside the clear sequence the wait does not count.
  EXPECT_EQ(d.StateTimer, 0);
  FreeEnemy(s);
}

// In the pinch the wall hatches a creature every 30 frames instead of 60.
// The player does not fire.
TEST_F(FortressWallTest, ThePinchDoublesTheHatchingRate) {
  Start(0);
  EnemySlot &e = EnemyTable[wall];
  ASSERT_TRUE(RunUntil([&] { return e.State == 1; }, 3000, KeyRightBit));
  for (int pinch : {0, 1}) {
    // The pinch by hand: the fight never sets it. The wall stays in state 1,
    // whose timer never returns to 0, and the pinch is noticed only on the
    // first frame of a state (worn down to 12 hit points by the fight keys,
    // the wall is still out of its pinch 100 frames later).
    if (pinch == 1) e.PinchReached = 1;
    ASSERT_EQ(e.PinchReached, pinch);
    ASSERT_TRUE(RunUntil([&] { return e.StateTimer % 60 == 1; }, 60, 0));
    int hatched = 0;
    for (int i = 0; i < 120; i++) {
      bool was[EnemyTableSize];
      for (int k = 0; k < EnemyTableSize; k++) was[k] = EnemyTable[k].FreeFlag == 0 && EnemyTable[k].TypeId == 11020;
      RunTraceFrame(0);
      for (int k = 0; k < EnemyTableSize; k++)
        hatched += !was[k] && EnemyTable[k].FreeFlag == 0 && EnemyTable[k].TypeId == 11020;
    }
    // Timers t..t+119 with t = 1 mod 60: two multiples of 60, four of 30.
    EXPECT_EQ(hatched, pinch ? 4 : 2) << pinch;
  }
}

}  // namespace

namespace {

// In the fight the eye follows the player's box centre at half a pixel a
// frame (down while its centre is above it) and pulses: 0.1 less alpha while
// its timer mod 10 is below 5, 0.1 more otherwise. It spits every 100 frames
// with "wall_shot_1.wav", and the sound plays even when the shot table is
// full and no spit is made. The player does not fire.
TEST_F(FortressWallTest, TheEyeFollowsThePlayerPulsesAndSoundsItsSpitEvenWithAFullTable) {
  Start(0);
  const EnemySlot &e = EnemyTable[wall];
  ASSERT_TRUE(RunUntil([&] { return e.State == 1 && GamePhase == 50; }, 3000, KeyRightBit));
  const ShotSlot &eye = EnemyShotTable[e.Parent];
  ASSERT_EQ(eye.Kind, 1000);
  ASSERT_EQ(eye.Phase, 1);
  int ups = 0, downs = 0;
  for (int i = 0; i < 120; i++) {
    int timer = eye.Timer, y = eye.Y;
    float alpha = eye.Alpha;
    int playerCentre = (int)PlayerRecord.Y + PlayerRecord.BoxTop + (PlayerRecord.BoxBottom - PlayerRecord.BoxTop) / 2;
    RunTraceFrame(0);
    ASSERT_EQ(e.State, 1);
    double speed = y + 32 > playerCentre ? (y + Camera.Y < 32 ? 0.0 : -0.5) : (y + Camera.Y > 400 ? 0.0 : 0.5);
    EXPECT_EQ(eye.SpeedY, speed) << i;
    ups += speed < 0;
    downs += speed > 0;
    float expected = timer % 10 < 5 ? std::max(alpha - 0.1f, 0.0f) : std::min(alpha + 0.1f, 1.0f);
    EXPECT_EQ(eye.Alpha, expected) << i;
  }
  EXPECT_GT(ups + downs, 0);
  // The next spit falls on a full table.
  ASSERT_TRUE(RunUntil([&] { return eye.Timer % 100 == 10; }, 100, 0));
  int *sound = StageSound("wall_shot_1.wav");
  ASSERT_NE(*sound, -1);
  StopSound(*sound);
  std::vector<int> fillers;
  for (int i = 0; i < EnemyShotTableSize; i++) {
    if (EnemyShotTable[i].FreeFlag == 0) continue;
    ShotSlot &f = EnemyShotTable[i];
    f = ShotSlot{};
    f.FreeFlag = 0;
    f.Kind = 9999;
    f.Phase = 1;
    f.StaysOffScreen = 1;
    fillers.push_back(i);
  }
  int spits = 0;
  for (const ShotSlot &t : EnemyShotTable) spits += t.FreeFlag == 0 && t.Kind == 1002;
  RunTraceFrame(0);
  int after = 0;
  for (const ShotSlot &t : EnemyShotTable) after += t.FreeFlag == 0 && t.Kind == 1002;
  EXPECT_EQ(after, spits);
  EXPECT_TRUE(IsSoundPlayingNow(*sound));
  for (int i : fillers) EnemyShotTable[i].FreeFlag = 1;
}

}  // namespace
